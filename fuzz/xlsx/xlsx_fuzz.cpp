// libFuzzer entry for the .xlsx reader: any input either reads or raises
// rt::Error; anything else escaping (a crash, another exception) is a find.
// Mutated zips rarely pass their checksums, so the input is also fed as a
// bare part to the part readers, and as formula text to the relocation.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/runtime/error.h"
#include "platform/xlsx/detail.h"
#include "platform/xlsx/reader.h"

namespace {

void as_parts(const std::string& bytes) {
  using namespace tally::xlsx::detail;
  pugi::xml_document d;
  if (!d.load_buffer(bytes.data(), bytes.size())) return;
  pugi::xml_node root = d.document_element();
  const std::string file = "fuzz.xlsx";
  StylesRead styles = read_styles(root, file);
  std::vector<std::string> strings = read_shared_strings(root, file);
  size_t budget = 100000, text_budget = size_t(64) << 20;
  SheetContext ctx{&strings, &styles, &file, &budget, &text_budget};
  tally::doc::Sheet sheet;
  sheet.name = "S";
  read_sheet(root, ctx, sheet);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    tally::xlsx::detail::read_bytes(bytes, "fuzz.xlsx");
  } catch (const tally::rt::Error&) {
  }
  try {
    as_parts(bytes);
  } catch (const tally::rt::Error&) {
  }
  if (size < 4096) tally::xlsx::detail::relocate_formula(bytes, int32_t(size % 7) - 3, 2);
  return 0;
}
