#pragma once
// The OLE2 compound file around the workbook stream.
#include <cstdint>
#include <string>
#include <vector>

namespace tally::xls::detail {

// The "Workbook" stream of a compound file held in memory. A file that is no
// compound file, or one holding only a BIFF5 "Book" stream, is Damaged.
std::vector<uint8_t> workbook_stream(const uint8_t* data, size_t size);

// Writes a compound file holding `stream` as its "Workbook" stream; failures
// raise rt::Error 1004 naming `path`.
void write_compound_file(const std::string& path, const std::vector<uint8_t>& stream);

}  // namespace tally::xls::detail
