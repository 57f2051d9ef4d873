// "保存到新表2": the export of the grade report (ExportReportWorkbook). Unlike
// the class run's "保存到新表" it leaves screen updating alone: the import
// driver has had it off for the whole call.
#include "common/excel.h"
#include "common/export_report.h"
#include "grademerge/tallymerge.h"

namespace tally::grademerge {

void Tallymerge::save_to_new_sheet2() {
  common::export_report_workbook(*common::application(XLAPP_));
}

}  // namespace tally::grademerge
