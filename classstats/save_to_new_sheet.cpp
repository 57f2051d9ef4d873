// "保存到新表": the export of the class report (ExportReportWorkbook), with
// screen updating switched off first; it stays off, the run switches it on.
#include "classstats/tallycalc.h"
#include "common/excel.h"
#include "common/export_report.h"

namespace tally::classstats {

void Tallycalc::save_to_new_sheet() {
  rt::Ref<app::Application> app = common::application(XLAPP_);
  // 1.
  app->set_screen_updating(false);
  // 2. to 18.
  common::export_report_workbook(*app);
}

}  // namespace tally::classstats
