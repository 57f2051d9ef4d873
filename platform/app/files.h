#pragma once
// Workbook files: the live workbook to and from its file-neutral form, and
// the file formats chosen by extension or by SaveAs's FileFormat.
#include <string>

#include "platform/app/fwd.h"
#include "platform/doc/workbook.h"

namespace tally::app::detail {

enum class FileKind { Xlsx, Xls };

// The file's workbook; a missing file or one of another format is error 1004.
doc::Workbook read_file(const std::string& path);
void write_file(const doc::Workbook& book, const std::string& path, FileKind kind);
// Whether the workbook fits the 97-2003 format's limits.
bool fits_xls(const doc::Workbook& book);

doc::Workbook to_doc(Workbook& wb);
// Fills a new, sheetless workbook from the file's form.
void load_doc(Workbook& wb, const doc::Workbook& d);

}  // namespace tally::app::detail
