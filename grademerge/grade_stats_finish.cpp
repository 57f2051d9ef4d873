// ji3 and ji6: the grade statistics sheet "统计表" turned from a working sheet
// into the finished table. ji3 removes the empty rows, merges the three rows
// of every class slot and of the whole-grade rows, sets the title font and
// the percent formats; ji6 frames every block and writes the date cells.
// Neither has an error handler: a failing step ends the method and what is
// done stays done (alerts included, which ji3 leaves off when it fails).
#include <string>

#include "common/borders.h"
#include "common/excel.h"
#include "common/last_used.h"
#include "grademerge/tallymerge.h"
#include "platform/app/app.h"
#include "platform/runtime/compare.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/error.h"
#include "platform/runtime/int16.h"

namespace tally::grademerge {

namespace {

using rt::Int16;
using rt::Ref;
using rt::Variant;

constexpr const char* kStatsSheet = "统计表";
constexpr const char* kPercent = "0.00%";
constexpr int32_t kMergedColumns = 10;  // A to J
constexpr int32_t kShareFirstRow = 6, kShareLastRow = 5000;
constexpr int32_t kProbeRowOfK = 6000;

Variant position(int16_t i) { return Variant(i); }

Ref<app::Worksheet> stats_sheet(const Ref<app::Application>& app) {
  return app->this_workbook()->sheets(Variant(kStatsSheet));
}

Ref<app::Range> rect(const Ref<app::Worksheet>& ws, int32_t r1, int32_t c1, int32_t r2,
                     int32_t c2) {
  return ws->range(ws->cells(r1, c1), ws->cells(r2, c2));
}

// Removing the empty rows only tidies what Excel counts in the used range
// below the last block. When it finds none, the sheet simply has no such
// rows: the finishing goes on instead of leaving the grade unfinished on the
// click that imported its last class. Any other refusal still ends ji3.
void delete_blank_rows_if_any(const Ref<app::Range>& column) {
  Ref<app::Range> blanks;
  try {
    blanks = column->special_cells(app::xlCellTypeBlanks);
  } catch (const rt::Error& e) {
    if (e.number() != rt::err::kApplication) throw;
    return;
  }
  blanks->entire_row()->delete_();
}

// MergeEqualRuns, grade form: column A decides for all ten columns, and each
// column is merged by itself, so a run of equal A values becomes one merged
// cell per column that keeps the run's first row.
void merge_equal_runs(const Ref<app::Worksheet>& stats, Int16 last) {
  for (Int16 m = last; m >= 3; --m) {
    const Int16 above = m - 1;
    if (!rt::cells_equal(stats->cells(above, 1)->value(), stats->cells(m, 1)->value())) continue;
    for (int32_t c = 1; c <= kMergedColumns; ++c) rect(stats, above, c, m, c)->merge();
  }
}

// PercentFormats, grade form: the pass rates in F, and the shares of every
// "此段占比" row, looked for from row 5000 up to row 6.
void percent_formats(const Ref<app::Worksheet>& stats) {
  stats->range("f:f")->set_number_format_local(kPercent);
  for (int32_t r = kShareLastRow; r >= kShareFirstRow; --r) {
    const std::string row = std::to_string(r);
    if (rt::equals_text(stats->range("k" + row)->value(), "此段占比")) {
      stats->range("l" + row + ":gg" + row)->set_number_format_local(kPercent);
    }
  }
}

}  // namespace

void Tallymerge::ji3() {
  Ref<app::Application> app = common::application(XLAPP_);
  // 1.
  app->set_display_alerts(false);
  // 2.
  delete_blank_rows_if_any(app->this_workbook()->sheets(position(2))->range("a:a"));
  // 3.
  const Int16 last = common::last_used_row(stats_sheet(app), 1, common::kProbeRow);
  // 4.
  merge_equal_runs(stats_sheet(app), last);
  // 5.
  app->set_display_alerts(true);
  // 6.
  Ref<app::Font> font = stats_sheet(app)->range("A1")->font();
  font->set_name("宋体");
  font->set_size(22);
  // 7.
  percent_formats(stats_sheet(app));
}

void Tallymerge::ji6() {
  Ref<app::Application> app = common::application(XLAPP_);
  // 1.
  stats_sheet(app)->select();
  // 2.
  const Int16 last_k = common::last_used_row(stats_sheet(app), 11, kProbeRowOfK);
  // 3.
  const Int16 n =
      rt::to_integer(app->this_workbook()->sheets(position(1))->range("C5007")->value());
  // 4. The first block is always boxed; the test comes after it.
  Int16 i = 3;
  do {
    const Int16 last_col = common::last_used_column(stats_sheet(app), i, common::kProbeColumn);
    const Int16 e = i + n * 3 + 3;
    Ref<app::Worksheet> second = app->this_workbook()->sheets(position(2));
    common::box_borders(rect(second, i, 1, e, last_col));
    i = e + 2;
  } while (i <= last_k);
  // 5. DateStampCells, grade form.
  Ref<app::Worksheet> stats = stats_sheet(app);
  stats->range("L2")->set_value(Variant("考试日期："));
  stats->range("M2")->set_value(app->sheets(position(1))->range("c5010")->value());
  stats->range("P2")->set_value(Variant("填表日期"));
  Ref<app::Range> q2 = stats->range("Q2");
  q2->set_formula_r1c1("=today()");
  q2->set_value(Variant("：" + rt::to_string(q2->value())));
}

}  // namespace tally::grademerge
