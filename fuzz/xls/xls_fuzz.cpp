// Feeds arbitrary bytes to the .xls reader: it may refuse them with error
// 1004, and must do nothing else (no crash, no leak, no undefined behaviour).
// Input that is not a compound file is read as a bare workbook stream, so
// that mutations reach the record parsing instead of stopping at the
// container.
#include <cstddef>
#include <cstdint>

#include "platform/runtime/error.h"
#include "platform/xls/internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bool compound = size >= 4 && data[0] == 0xD0 && data[1] == 0xCF && data[2] == 0x11;
  try {
    if (compound)
      tally::xls::detail::read_bytes(data, size, "fuzz.xls");
    else
      tally::xls::detail::read_stream(data, size, "fuzz.xls");
  } catch (const tally::rt::Error& e) {
    if (e.number() != 1004) __builtin_trap();
  }
  return 0;
}
