#pragma once
// Entry points below the file level, for the fuzz target and the tests.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/doc/workbook.h"

namespace tally::xls::detail {

// Reads a workbook file held in memory; `name` is the file's name for errors.
doc::Workbook read_bytes(const uint8_t* data, size_t size, const std::string& name);

// Reads a bare "Workbook" stream, without its compound file.
doc::Workbook read_stream(const uint8_t* data, size_t size, const std::string& name);

// The "Workbook" stream that write() puts in the compound file; `ctls`, when
// given, receives the "Ctls" stream of the sheets' controls (empty without).
std::vector<uint8_t> workbook_bytes(const doc::Workbook& book,
                                    std::vector<uint8_t>* ctls = nullptr);

}  // namespace tally::xls::detail
