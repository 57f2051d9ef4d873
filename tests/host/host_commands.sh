#!/bin/sh
# The host's commands as a user runs them: register, list members, unregister,
# and the errors that reach the user. $1 is the tally program.
tally="$1"
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
export TALLY_REGISTRY="$dir/registry"
fail() { echo "FAIL: $*"; exit 1; }

"$tally" --help >"$dir/help" || fail "--help exits non-zero"
for c in new setup type calc import open show register unregister members selfcheck; do
  grep -q "^  $c" "$dir/help" || fail "--help does not explain $c"
done

"$tally" register >"$dir/out" 2>&1 || fail "register: $(cat "$dir/out")"
grep -q "registered Tallyopen2.Tallyopen22 from " "$dir/out" || fail "register output"

"$tally" members Tallymerge3.Tallymerge33 >"$dir/members" 2>&1 || fail "members: $(cat "$dir/members")"
for line in \
  "0x40030000 propget XLAPP" \
  "0x40030000 propputref XLAPP" \
  "0x60030000 method CommandButton1_Click" \
  "0x60030001 method fileexist(ByRef strpath As String) As Boolean" \
  "0x6003000A method 保存到新表2" \
  "0x6003000B method tiaoj"; do
  grep -qxF "$line" "$dir/members" || fail "members lacks: $line"
done
[ "$(grep -c '^0x' "$dir/members")" = 14 ] || fail "members lists $(grep -c '^0x' "$dir/members") lines"
grep -q "Tallymerge3 3.0 {BC749D6C-44CE-44A3-87A0-53127154EC16} locale 1033" "$dir/members" ||
  fail "members header: $(head -1 "$dir/members")"

"$tally" unregister >"$dir/out" 2>&1 || fail "unregister: $(cat "$dir/out")"
[ "$(grep -vc '^#' "$TALLY_REGISTRY")" = 0 ] || fail "unregister left keys"

"$tally" members Tallymerge3.Tallymerge33 >"$dir/out" 2>"$dir/err" && fail "members of an unregistered class succeeds"
grep -q "^tally: error 429: ActiveX component can't create object" "$dir/err" || fail "error text: $(cat "$dir/err")"

"$tally" nonsense >/dev/null 2>&1
[ $? = 2 ] || fail "an unknown command does not exit 2"
echo "host commands: ok"
