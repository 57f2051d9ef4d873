// ji1: the grade rank of every student and the sort by total; ji2: the three
// whole-grade rows of every statistics block, then the freeze of the sheet.
#include <string>

#include "common/excel.h"
#include "common/last_used.h"
#include "grademerge/grade_rank.h"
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

constexpr const char* kCopyAbove = "=r[-1]c";
constexpr const char* kFiller = "▃▃";
constexpr int32_t kColA = 1, kColB = 2, kColC = 3, kColD = 4, kColE = 5, kColF = 6, kColG = 7,
                  kColH = 8, kColI = 9, kColJ = 10, kColL = 12;

rt::Variant position(int16_t i) { return rt::Variant(i); }
rt::Variant named(const char* name) { return rt::Variant(name); }

// The participant-weighted average of step c: the products are added into a
// 32-bit float, as the running sum has always been held. Each factor is
// converted as the language's `*` converts a cell value: Empty counts 0, a
// text that is not a number or an error value is a type mismatch.
double weighted_average(const Ref<app::Worksheet>& s, Int16 p, Int16 d) {
  float sum = 0;
  for (Int16 x = p + d; x <= p - 1; ++x) {
    const double product =
        rt::to_double(s->cells(x, kColC)->value()) * rt::to_double(s->cells(x, kColD)->value());
    sum = static_cast<float>(static_cast<double>(sum) + product);
  }
  const double divisor = 3 * rt::to_double(s->cells(p, kColC)->value());
  // The language's "/" on zero: 0/0 overflows, anything else divides by zero.
  if (divisor == 0) throw rt::Error(sum == 0 ? rt::err::kOverflow : rt::err::kDivisionByZero);
  return static_cast<double>(sum) / divisor;
}

// A formula in row p of a column and "=r[-1]c" in the two rows below it.
void write_with_copies(const Ref<app::Worksheet>& s, Int16 p, int32_t col,
                       const std::string& formula) {
  s->cells(p, col)->set_formula_r1c1(formula);
  s->cells(p + 1, col)->set_formula_r1c1(kCopyAbove);
  s->cells(p + 2, col)->set_formula_r1c1(kCopyAbove);
}

std::string over_class_rows(const char* head, Int16 d, const char* tail) {
  return head + std::to_string(d.value()) + tail;
}

// One block's whole-grade rows P to P+2, steps a to m.
void whole_grade_rows(app::Application& app, const Ref<app::Worksheet>& s, Int16 n, Int16 p,
                      Int16 last) {
  const Int16 d = -3 * n;
  const std::string d_text = std::to_string(d.value());
  // a.
  for (int32_t row : {0, 1, 2}) s->cells(p + row, kColB)->set_value(rt::Variant(kFiller));
  // b.
  write_with_copies(s, p, kColC, over_class_rows("=SUM(统计表!r[", d, "]c:r[-1]c)/3"));
  // c.
  s->cells(p, kColD)->set_value(rt::Variant(weighted_average(s, p, d)));
  s->cells(p + 1, kColD)->set_formula_r1c1(kCopyAbove);
  s->cells(p + 2, kColD)->set_formula_r1c1(kCopyAbove);
  // d.
  write_with_copies(s, p, kColE, over_class_rows("=SUM(统计表!r[", d, "]c:r[-1]c)/3"));
  // e.
  write_with_copies(s, p, kColF, "=rc[-1]/rc[-3]");
  // f.
  s->cells(last - 2, kColE)->set_value(rt::Variant(kFiller));
  s->cells(last - 2, kColF)->set_value(rt::Variant(kFiller));
  for (Int16 row : {last - 1, last}) {
    s->cells(row, kColE)->set_formula_r1c1(kCopyAbove);
    s->cells(row, kColF)->set_formula_r1c1(kCopyAbove);
  }
  // g.
  write_with_copies(s, p, kColG, over_class_rows("=max(r[", d, "]c:r[-1]c)"));
  // h.
  const std::string name_of =
      "=INDEX(R[" + d_text + "]C:R[-1]C,MATCH(rc[-1],R[" + d_text + "]C[-1]:R[-1]C[-1],0))";
  s->cells(p, kColH)->set_formula_array(name_of);
  s->cells(p + 1, kColH)->set_formula_r1c1(kCopyAbove);
  s->cells(p + 2, kColH)->set_formula_r1c1(kCopyAbove);
  // i.
  write_with_copies(s, p, kColI, over_class_rows("=min(r[", d, "]c:r[-1]c)"));
  // j.
  s->cells(p, kColJ)->set_formula_array(name_of);
  s->cells(p + 1, kColJ)->set_formula_r1c1(kCopyAbove);
  s->cells(p + 2, kColJ)->set_formula_r1c1(kCopyAbove);
  // k.
  const app::Values titles = s->range("a5:a5000")->values();
  for (Int16 x = 5; x <= 5000; ++x) {
    const rt::Variant& a = titles.at(x - 4, 1);
    const bool arts = rt::equals_text(a, "文综");
    const bool science = rt::equals_text(a, "理综");
    if (!(arts || science)) continue;
    for (Int16 row = x + 3 * n + 2; row <= x + 3 * n + 4; ++row) {
      s->cells(row, kColE)->set_value(rt::Variant(kFiller));
      s->cells(row, kColF)->set_value(rt::Variant(kFiller));
    }
  }
  // l.
  const Int16 lastcol =
      common::last_used_column(app.sheets(position(2)), p + d - 1, common::kProbeColumn);
  // m.
  for (Int16 col = kColL; col <= lastcol; ++col) {
    const std::string k = std::to_string((11 - col).value());
    const std::string band_sum = "=sumif(r[" + d_text + "]c[" + k + "]:r[-1]c[" + k + "],r[" +
                                 d_text + "]c11,r[" + d_text + "]c:r[-1]c)";
    s->cells(p, col)->set_formula_r1c1(band_sum);
    s->cells(p + 1, col)->set_formula_r1c1(band_sum);
    s->cells(p + 2, col)
        ->set_formula_r1c1("=r[-2]c/r[-2]c[" + std::to_string((3 - col).value()) + "]");
  }
}

}  // namespace

void Tallymerge::ji1() {
  Ref<app::Application> app = common::application(XLAPP_);
  Ref<app::Worksheet> score = app->sheets(position(1));
  // 1.
  const Int16 c = common::last_used_column(score, 1, common::kGradeProbeColumn);
  const Int16 r = common::last_used_row(score, kColA, common::kGradeProbeRow);
  score->select();
  // Without student rows there is nothing to rank, and a rank written into
  // row 2 and a sort reaching up to row 1 would disturb the header row.
  if (r < 2) return;
  const Int16 total = c - 2;
  const bool absent = any_text_total(score, r, total);
  // 2.
  score->cells(2, c)->set_formula_r1c1(grade_rank_formula("", absent));
  // 3. One student: row 2 is already the whole column.
  score->cells(2, c)->select();
  if (r > 2)
    app->selection()->auto_fill(score->range(score->cells(2, c), score->cells(r, c)),
                                app::xlFillDefault);
  // 4.
  score->range(score->cells(2, 1), score->cells(r, c))->select();
  app::SortArgs args;
  args.key1 = score->range(score->cells(1, total), score->cells(r, total));
  args.order1 = app::xlDescending;
  if (absent) {
    // A descending sort puts every text above the numbers; ordered by the
    // rank instead, the absent students come last with the totals of 0.
    args.key1 = score->range(score->cells(1, c), score->cells(r, c));
    args.order1 = app::xlAscending;
  }
  args.header = app::xlNo;
  args.order_custom = 1;
  args.match_case = false;
  args.orientation = app::xlTopToBottom;
  args.sort_method = app::xlPinYin;
  args.data_option1 = app::xlSortNormal;
  app->selection()->sort(args);
}

void Tallymerge::ji2() {
  Ref<app::Application> app = common::application(XLAPP_);
  // 1.
  const Int16 n = rt::to_integer(app->sheets(position(1))->range("c5007")->value());
  // 2.
  Ref<app::Worksheet> active_stats = app->sheets(named("统计表"));
  const Int16 last = common::last_used_row(active_stats, kColA, common::kProbeRow);
  // 3.
  active_stats->range("c1")->set_formula_r1c1("=countif(r2c1:r6000c1,\"全年级\")");
  const Int16 blocks =
      rt::to_integer(rt::Variant(rt::to_double(active_stats->range("c1")->value()) / 3));
  // 4.
  Ref<app::Workbook> grade = app->this_workbook();
  if (!grade) throw rt::Error(rt::err::kObjectNotSet);
  Ref<app::Worksheet> s = grade->sheets(named("统计表"));
  // 5.
  for (Int16 i = 1; i <= blocks; ++i) whole_grade_rows(*app, s, n, (3 * n + 5) * i - 1, last);
  // 6.
  Ref<app::Range> all = s->range("a1:gg6000");
  all->set_values(all->values());
  s->range("c1")->set_value(rt::Variant(""));
}

}  // namespace tally::grademerge
