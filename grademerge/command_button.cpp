// CommandButton1_Click: the grade import driver. One class report a click;
// the click that fills the last class slot also finishes the grade workbook.
#include <string>

#include "common/excel.h"
#include "common/last_used.h"
#include "common/server.h"
#include "grademerge/tallymerge.h"
#include "platform/app/app.h"
#include "platform/app/constants.h"
#include "platform/runtime/compare.h"
#include "platform/runtime/error.h"
#include "platform/runtime/int16.h"

namespace tally::grademerge {

namespace {

using rt::Ref;

constexpr const char* kAllImported =
    "您已经全部导入所有班级成绩，计算机将自动为您导出新工作簿，在与本工作簿同一文件夹下";

rt::Variant first() { return rt::Variant(int16_t(1)); }

}  // namespace

void Tallymerge::CommandButton1_Click() {
  // 1.
  XLAPP_ = rt::Variant(common::bind_running_excel());
  Ref<app::Application> app = common::application(XLAPP_);
  Ref<app::Workbook> grade = app->this_workbook();
  if (!grade) throw rt::Error(rt::err::kObjectNotSet);
  // 2.
  const rt::Int16 n =
      common::last_used_row(grade->sheets(rt::Variant("统计表")), 11, common::kProbeRow);
  // 3.
  app->set_screen_updating(false);
  // 4.
  const int32_t sheets_before = grade->sheets()->count();
  fuzhi();
  // Every import adds a class sheet; none was added when the user cancelled
  // the open-file dialog. Then there is nothing to refresh: the call ends
  // with the workbook as it was and the screen updating again.
  if (grade->sheets()->count() == sheets_before) {
    app->set_screen_updating(true);
    return;
  }
  // 5.
  ji1();
  ji2();
  // 6.
  const std::string share_cell = "l" + std::to_string((n - 3).value());
  if (!rt::equals_text(app->sheets(rt::Variant("统计表"))->range(share_cell)->value(), "")) {
    // a.
    grade->sheets(first())->ole_objects("CommandButton1")->set_visible(false);
    // b.
    ji4();
    ji3();
    ji6();
    ji7();
    ji5();
    // c.
    grade->sheets(first())
        ->range("b2:b6000")
        ->special_cells(app::xlCellTypeBlanks)
        ->entire_row()
        ->delete_();
    // d.
    app->msg_box(kAllImported);
    // e.
    save_to_new_sheet2();
    // f.
    grade->sheets(first())->select();
    tiaoj();
  }
  // 7.
  grade->sheets(first())->select();
  app->sheets(first())->range("g9")->select();
  // 8.
  app->set_screen_updating(true);
}

}  // namespace tally::grademerge
