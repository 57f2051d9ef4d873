#pragma once
// ExportReportWorkbook: the values-only report of the host workbook, saved
// beside it in the 97-2003 format under its statistics title. The class run
// ("保存到新表") and the grade import ("保存到新表2") both export through it;
// the class run switches screen updating off before calling it.
#include <string>
#include <string_view>

#include "platform/app/application.h"

namespace tally::common {

// Why `title` cannot be the report's file name, or "" when it can. The title
// is what the user typed at set-up, so it must never reach the file system
// as a path of its own: no folder separators, none of : * ? " < > |, not
// empty, not "." or "..".
std::string report_title_problem(std::string_view title);

// Exports the host workbook (the application's ThisWorkbook, which must be
// the active one with its score sheet active). A title or folder that cannot
// make a file name raises error 1004 before anything is grouped or copied.
// A failing step raises its error too, but only after the host's selection
// is restored, the copy or report it opened is closed without saving and
// events are switched back on, so a failed export leaves no trace in the
// host's state.
void export_report_workbook(app::Application& app);

}  // namespace tally::common
