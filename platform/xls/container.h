#pragma once
// The OLE2 compound file around the workbook stream.
#include <cstdint>
#include <string>
#include <vector>

namespace tally::xls::detail {

// The "Workbook" stream of a compound file held in memory. A file that is no
// compound file, or one holding only a BIFF5 "Book" stream, is Damaged.
// `ctls`, when given, receives the "Ctls" stream of the sheets' controls and
// `has_ctls` whether the file holds one.
std::vector<uint8_t> workbook_stream(const uint8_t* data, size_t size,
                                     std::vector<uint8_t>* ctls = nullptr,
                                     bool* has_ctls = nullptr);

// Writes a compound file holding `stream` as its "Workbook" stream, and `ctls`
// as its "Ctls" stream unless empty; failures raise rt::Error 1004 naming `path`.
void write_compound_file(const std::string& path, const std::vector<uint8_t>& stream,
                         const std::vector<uint8_t>& ctls = {});

}  // namespace tally::xls::detail
