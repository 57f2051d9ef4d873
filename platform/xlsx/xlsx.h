#pragma once
// The .xlsx (and .xlsm) workbook format.
//
// What a file holds beyond doc::Workbook (charts, comments, pictures, other
// conditional format types, …) is not read. Of the parts the system does not
// use, the macro project (with its signatures), the theme and the core
// document properties are kept in Workbook::kept_parts and written back
// untouched; other kept_parts entries are not written.
#include <string>

#include "platform/doc/workbook.h"

namespace tally::xlsx {

// Reads a workbook file; a damaged, truncated or foreign file raises
// rt::Error 1004 naming the file and what is wrong. Numbers stay numbers
// whatever their format (a date is its serial day number).
doc::Workbook read(const std::string& path);

// Writes the workbook; the old file stays whole when writing fails. A path
// ending in ".xlsm" makes a macro-enabled workbook; one ending in ".xlsx"
// drops a kept macro project, which such a file cannot hold.
void write(const doc::Workbook& book, const std::string& path);

}  // namespace tally::xlsx
