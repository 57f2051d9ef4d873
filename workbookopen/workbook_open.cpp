#include "common/edition.h"
#include "common/excel.h"
#include "common/server.h"
#include "platform/app/app.h"
#include "platform/runtime/error.h"
#include "workbookopen/tallyopen.h"

namespace tally::workbookopen {

namespace {

constexpr const char* kCaption = "欢迎使用ScorewellV1.7";
constexpr const char* kScoreSheetScrollArea = "A1:GH4998";

// The workbook whose first sheet gets the scroll area: the active one, or in
// the build against the older object library the host's own (ThisWorkbook of
// the application's global object, which is the application XLAPP holds).
rt::Ref<app::Workbook> scroll_area_workbook(app::Application& xl) {
  rt::Ref<app::Workbook> wb =
      common::kEdition == common::Edition::Two ? xl.this_workbook() : xl.active_workbook();
  if (!wb) throw rt::Error(rt::err::kObjectNotSet);
  return wb;
}

}  // namespace

void Tallyopen::Workbook_Open() {
  // 1. Bound into a local first: a failed binding leaves XLAPP as it was.
  rt::Ref<rt::Object> running = common::bind_running_excel();
  XLAPP_ = running;
  auto xl = common::application(XLAPP_);
  xl->set_caption(kCaption);  // 2.
  // 3. A workbook without sheets, or no workbook at all, fails here: the
  // caption stays and no highlight is applied.
  scroll_area_workbook(*xl)->sheets(int32_t{1})->set_scroll_area(kScoreSheetScrollArea);
  tiaoj();  // 4.
}

}  // namespace tally::workbookopen
