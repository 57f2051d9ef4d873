#pragma once
// The Excel 97-2003 workbook format (BIFF8 in an OLE2 compound file).
#include <string>

#include "platform/doc/workbook.h"

namespace tally::xls {

// Reads a workbook file; a damaged, truncated or foreign file raises
// rt::Error 1004 naming the file and what is wrong.
doc::Workbook read(const std::string& path);

// Writes the workbook; the old file stays whole when writing fails. A
// formula the format cannot encode stops the save with rt::Error 1004.
// Content beyond the format's limits (65,536 rows, 256 columns) is not
// written; `fits` tells beforehand whether the workbook fits.
void write(const doc::Workbook& book, const std::string& path);
bool fits(const doc::Workbook& book);

}  // namespace tally::xls
