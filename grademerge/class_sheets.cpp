// ji4: every class sheet finished (grade ranks, a row of subject averages,
// frozen to values, empty rows removed, framed, title size); ji5: the grade
// score sheet frozen to values. Neither has an error handler: a failing step
// ends the method, and sheets already finished stay finished.
#include <string>

#include "common/borders.h"
#include "common/excel.h"
#include "common/last_used.h"
#include "grademerge/grade_rank.h"
#include "grademerge/tallymerge.h"
#include "platform/app/app.h"
#include "platform/runtime/int16.h"

namespace tally::grademerge {

namespace {

using rt::Int16;
using rt::Ref;
using rt::Variant;

// The class sheets follow the score sheet, the statistics sheet and the
// teacher sheet.
constexpr int16_t kFirstClassSheet = 4;
// The grade rank goes only this far down, not to the last student row.
constexpr int32_t kFirstStudentRow = 3, kLastRankedRow = 4891;
constexpr int32_t kAveragesRow = 5000;
constexpr const char* kAverage = "=average(r3c:r4999c)";

Variant position(int16_t i) { return Variant(i); }

Ref<app::Range> rect(const Ref<app::Worksheet>& ws, int32_t r1, int32_t c1, int32_t r2,
                     int32_t c2) {
  return ws->range(ws->cells(r1, c1), ws->cells(r2, c2));
}

void freeze(const Ref<app::Range>& r) { r->set_values(r->values()); }

// One class sheet, s being its position in ThisWorkbook. With `absent`
// students in the grade the rank counts them as the grade score sheet does.
void finish_class_sheet(const Ref<app::Application>& app, int16_t s, bool absent) {
  Ref<app::Worksheet> ws = app->this_workbook()->sheets(position(s));
  // 1. The grade rank column, "年级名次", is the last header.
  const Int16 g = common::last_used_column(ws, 2, common::kGradeProbeColumn);
  // 2.
  ws->select();
  // 3.
  rect(ws, kFirstStudentRow, g, kLastRankedRow, g)
      ->set_formula_r1c1(grade_rank_formula("登分表!", absent));
  // 4.
  ws->range("A5000")->set_value(Variant("各科平均分："));
  // 5. Every column from C to the total; the two rank columns get none.
  for (Int16 j = 3; j <= g - 2; ++j) ws->cells(kAveragesRow, j)->set_formula_r1c1(kAverage);
  // 6.
  freeze(ws->range("a1:q5000"));
  // 7. The rows below the last student and any student row without a number.
  app->sheets(position(s))
      ->range("a:a")
      ->special_cells(app::xlCellTypeBlanks)
      ->entire_row()
      ->delete_();
  // 8. The averages row, now right below the last student.
  const Int16 last = common::last_used_row(ws, 1, common::kProbeRow);
  // 9.
  common::box_borders(rect(ws, 2, 1, last, g));
  // 10. Size only: the title keeps its font name.
  ws->range("A1")->font()->set_size(22);
}

}  // namespace

void Tallymerge::ji4() {
  Ref<app::Application> app = common::application(XLAPP_);
  // 1.
  const Int16 count = app->this_workbook()->sheets()->count();
  // The class sheets share the score sheet's columns, so its total column
  // is found the same way.
  Ref<app::Worksheet> score = app->this_workbook()->sheets(Variant("登分表"));
  const bool absent =
      count >= kFirstClassSheet &&
      any_text_total(score, common::last_used_row(score, 1, common::kGradeProbeRow),
                     common::last_used_column(score, 1, common::kGradeProbeColumn) - 2);
  // 2.
  for (Int16 s = kFirstClassSheet; s <= count; ++s) finish_class_sheet(app, s, absent);
  // 3.
  app->this_workbook()->sheets(position(1))->select();
}

void Tallymerge::ji5() {
  Ref<app::Application> app = common::application(XLAPP_);
  Ref<app::Worksheet> score = app->this_workbook()->sheets(Variant("登分表"));
  // 1.
  score->select();
  // 2.
  freeze(score->range("a1:gg6000"));
}

}  // namespace tally::grademerge
