// The grade statistics sheets and their template. The grade import relies on
// what is written here: 3N + 5 rows per block, "班级" and three "全年级" in
// column A of each block, column K filled to the last row of every block,
// and "班主任" in B of the last block's header row.
#include "setup/grade_template.h"

#include <cstdint>
#include <string>

#include "platform/app/constants.h"
#include "platform/app/range.h"
#include "platform/app/sheets.h"
#include "platform/app/worksheet.h"
#include "platform/runtime/compare.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/error.h"
#include "platform/runtime/int16.h"
#include "platform/runtime/number_text.h"
#include "setup/setup_forms.h"

namespace tally::setup {

namespace {

using rt::Int16;
using rt::Variant;

constexpr const char* kScoreSheet = "登分表";
constexpr const char* kStatsSheet = "统计表";
constexpr const char* kTeacherSheet = "教师表";

Variant at(int32_t position) { return Variant(position); }

// Whether a header of row 1 gets a block: every filled header but the two
// bonus columns and the two rank columns.
bool gets_block(const Variant& header) {
  if (rt::equals_text(header, "")) return false;
  for (const char* skipped : {"水平分", "照顾分", "班级名次", "年级名次"})
    if (rt::equals_text(header, skipped)) return false;
  return true;
}

// The number of classes as typed, as the 16-bit integer the template sizes
// its blocks by. A count of 0 or below, or one whose blocks would reach past
// row 32767, makes no usable template: it is refused here, before anything is
// written, as a count that does not convert is.
Int16 usable_class_count(forms::Form& form, app::Worksheet& score) {
  Int16 n = rt::to_integer(form["TextBox1"].value());
  if (n < 1)
    throw rt::Error(rt::err::kInvalidCall,
                    "the number of classes must be 1 or more, not " + std::to_string(n), {});
  int64_t blocks = 0;
  for (int32_t k = 3; k <= 17; ++k)
    if (gets_block(score.cells(1, k)->value())) ++blocks;
  const int64_t last_row = 1 + blocks * (3 * int64_t{n} + 5);
  if (last_row > INT16_MAX)
    throw rt::Error(rt::err::kOverflow,
                    "with " + std::to_string(n) +
                        " classes the statistics blocks would end at row " +
                        std::to_string(last_row) + ", past row 32767",
                    {});
  return n;
}

// The grade StatsTitle: ExamTitlePrefix and "成绩统计表", an empty cell
// contributing nothing.
std::string stats_title(app::Worksheet& first) {
  auto text = [&](const char* address) { return rt::to_string(first.range(address)->value()); };
  return text("C5000") + text("C5001") + "年" + text("C5003") + text("C5004") + "年级" +
         text("C5002") + "成绩统计表";
}

}  // namespace

void shanb(forms::Form& form) {
  rt::Ref<app::Application> xl = bind_excel(form);    // 1.
  Int16 n = active_workbook(*xl)->sheets()->count();  // 2.
  if (n <= 1) return;                                 // 3.
  xl->set_display_alerts(false);                      // 4.
  for (Int16 i = n; i >= 2; --i)                      // 5.
    active_workbook(*xl)->sheets(at(i))->delete_();
  xl->set_display_alerts(true);  // 6.
}

void xinb(forms::Form& form) {
  rt::Ref<app::Application> xl = bind_excel(form);  // 1.
  rt::Ref<app::Workbook> host = host_workbook(*xl);
  auto append = [&](const char* name) {
    Variant last(host->sheets(at(host->sheets()->count())));
    host->worksheets()->add({}, last)->set_name(name);
  };
  append(kStatsSheet);    // 2.
  append(kTeacherSheet);  // 3.
}

void tongjib(forms::Form& form) {
  rt::Ref<app::Application> xl = bind_excel(form);  // 1.
  rt::Ref<app::Workbook> wb = active_workbook(*xl);
  rt::Ref<app::Worksheet> score = wb->sheets(Variant(kScoreSheet));
  usable_class_count(form, *score);                          // 2.
  Int16 n = rt::to_integer(score->range("C5007")->value());  // 3.
  rt::Ref<app::Worksheet> stats = wb->sheets(Variant(kStatsSheet));
  stats->select();                                                 // 4.
  stats->range("A1")->set_value(stats_title(*wb->sheets(at(1))));  // 5.
  for (Int16 k = 3; k <= 17; ++k) {                                // 6.
    if (!gets_block(score->cells(1, k)->value())) continue;
    form.var("subjectColumn") = Variant(k.value());
    form.call("tjkongb");
  }
  // 7. The last filled K cell ends the total's block, which comes last.
  Int16 p = wb->sheets(at(2))->range("K65536")->end(app::xlUp)->row();
  stats->cells(p - 3 * n - 3, 2)->set_value("班主任");
}

void tjkongb(forms::Form& form) {
  rt::Ref<app::Application> xl = bind_excel(form);     // 1.
  Int16 n = rt::to_integer(form["TextBox1"].value());  // 2.
  rt::Ref<app::Workbook> wb = active_workbook(*xl);
  rt::Ref<app::Worksheet> stats = wb->sheets(Variant(kStatsSheet));
  rt::Ref<app::Worksheet> score = wb->sheets(Variant(kScoreSheet));
  Int16 k = rt::to_integer(form.var("subjectColumn"));
  Int16 t = Int16(stats->range("A65536")->end(app::xlUp)->row()) + 1;  // 3.
  auto cell = [&](Int16 row, int32_t col) { return stats->cells(row, col); };
  // Every test reads the title back from the sheet.
  auto title_is = [&](std::initializer_list<const char*> texts) {
    Variant a = cell(t, 1)->value();
    for (const char* s : texts)
      if (rt::equals_text(a, s)) return true;
    return false;
  };

  // 4. The title row.
  cell(t, 1)->set_value(score->cells(1, k)->value());
  cell(t, 2)->set_value(title_is({"总分"}) ? "最高可到：" : "满分：");
  if (title_is({"文综", "理综"})) cell(t, 3)->set_value(300.0);
  if (title_is({"总分"})) cell(t, 3)->set_formula_r1c1("=登分表!r5011c3");
  if (!title_is({"总分", "理综", "文综"}))
    cell(t, 3)->set_formula_r1c1("=(登分表!r5006c[" + std::to_string(k - 3) + "])");
  cell(t, 4)->set_value("‖");
  if (title_is({"总分", "听力", "文综", "理综"})) {
    cell(t, 5)->set_value("‖");
    cell(t, 6)->set_value("‖");
  } else {
    cell(t, 5)->set_value("及格分：");
    const double pass = rt::to_double(cell(t, 3)->value()) * 0.6;
    cell(t, 6)->set_value("≥" + rt::number_text(pass));
  }
  for (int32_t col = 7; col <= 10; ++col) cell(t, col)->set_value("‖");

  // 5. The header row.
  int32_t col = 1;
  for (const char* label : {"班级", "任课教师", "实考人数", "平均分", "及格人数", "及格率",
                            "最高分", "最高姓名", "最低分", "最低姓名", "分数段"})
    cell(t + 1, col++)->set_value(label);

  // 6. and 7. The row kinds of the first slot, repeated by one fill down the
  // class slots and the whole-grade rows.
  cell(t + 2, 11)->set_value("人数");
  cell(t + 3, 11)->set_value("向上累计");
  cell(t + 4, 11)->set_value("此段占比");
  rt::Ref<app::Worksheet> active = xl->active_sheet();
  active->range(active->cells(t + 2, 11), active->cells(t + 4, 11))->select();
  xl->selection()->auto_fill(
      active->range(active->cells(t + 2, 11), active->cells(t + 3 * n + 4, 11)),
      app::xlFillDefault);

  // 8. The whole-grade rows.
  for (int32_t i = 2; i <= 4; ++i) cell(t + 3 * n + i, 1)->set_value("全年级");
}

}  // namespace tally::setup
