#!/bin/sh
# Every deliverable exports exactly its four entry points and nothing else.
# $1 is the folder of the libraries.
expected="DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer"
n=0
for lib in Tallyform3 Tallyform Tallyform2 Tallycalc3 Tallycalc Tallycalc2 \
           Tallymerge3 Tallymerge Tallymerge2 Tallyopen3 Tallyopen Tallyopen2; do
  file="$1/$lib.so"
  [ -f "$file" ] || { echo "FAIL: $file missing"; exit 1; }
  got=$(nm -D --defined-only "$file" | awk '{print $3}' | sort | tr '\n' ' ' | sed 's/ $//')
  [ "$got" = "$expected" ] || { echo "FAIL: $lib exports: $got"; exit 1; }
  n=$((n + 1))
done
echo "exports: $n libraries ok"
