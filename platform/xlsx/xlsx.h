#pragma once
// The .xlsx (and .xlsm) workbook format.
#include <string>

#include "platform/doc/workbook.h"

namespace tally::xlsx {

// Reads a workbook file; a damaged, truncated or foreign file raises
// rt::Error 1004 naming the file and what is wrong.
doc::Workbook read(const std::string& path);

// Writes the workbook; the old file stays whole when writing fails.
void write(const doc::Workbook& book, const std::string& path);

}  // namespace tally::xlsx
