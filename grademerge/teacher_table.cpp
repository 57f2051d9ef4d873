// ji7: the teacher table. The finished statistics sheet is copied to
// "教师表" one row per class, the teacher put before the class, the classes of
// every block but the total's sorted by teacher and given a subtotal row per
// teacher, the collective teacher's rows marked, equal teachers merged, and
// the sheet framed and dated. Every working value lives in the scratch cells
// K2:P4999 of the teacher sheet, which are cleared before the end; a failing
// step leaves what was written, scratch cells included.
#include <array>
#include <string>
#include <string_view>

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

constexpr std::string_view kSubtotalLabel = "小计：";
constexpr std::string_view kCollective = "集体";
constexpr std::string_view kFiller = "▃▃";
constexpr int32_t kProbe = 4999;
// The last row the collective fillers look at.
constexpr int16_t kLastCollectiveRow = 1000;
// Texts of the row above that keep a subtotal row from being inserted: the
// whole-grade label, the header labels, every block title and the
// collective teacher.
constexpr std::array<std::string_view, 17> kSubtotalStopLabels = {
    "全年级", "班主任", "总分", "理综", "文综", "生物", "化学",     "物理", "地理",
    "历史",   "政治",   "英语", "数学", "语文", "听力", "任课教师", "集体"};

// The teacher sheet and what the steps work out about it.
struct Table {
  Ref<app::Application> app;
  Ref<app::Worksheet> t;  // the third sheet of ThisWorkbook
  Int16 nb;               // blocks
  Int16 n;                // classes, the class rows of every block
  Int16 last;             // last row of column A
};

Variant sheet_no(int16_t i) { return Variant(i); }

Ref<app::Range> cell(const Table& tb, int32_t row, int32_t col) { return tb.t->cells(row, col); }
Variant value(const Table& tb, int32_t row, int32_t col) { return cell(tb, row, col)->value(); }
Ref<app::Range> rect(const Table& tb, int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
  return tb.t->range(tb.t->cells(r1, c1), tb.t->cells(r2, c2));
}

void freeze(const Ref<app::Range>& r) { r->set_values(r->values()); }

// The language's "*" and "/" on two cell values: an empty cell counts 0, a
// numeric text its number, any other text or an error value is a type
// mismatch; dividing by 0 is error 11, and 0 / 0 an overflow.
double times(const Variant& a, const Variant& b) { return rt::to_double(a) * rt::to_double(b); }
double divided(double x, double y) {
  if (y == 0) throw rt::Error(x == 0 ? rt::err::kOverflow : rt::err::kDivisionByZero);
  return x / y;
}

bool is_stop_label(const Variant& v) {
  for (std::string_view label : kSubtotalStopLabels)
    if (rt::equals_text(v, label)) return true;
  return false;
}

// Block m (from 0): the first and the last of its class rows.
Int16 first_class_row(const Table& tb, int16_t m) { return (tb.n + 3) * Int16(m) + 4; }
Int16 last_class_row(const Table& tb, int16_t m) { return (tb.n + 3) * Int16(m) + tb.n + 3; }

// 1. to 4.
void copy_stats(Table& tb) {
  tb.t = tb.app->this_workbook()->sheets(sheet_no(3));
  tb.t->select();
  Ref<app::Worksheet> stats = tb.app->sheets(sheet_no(2));
  tb.t->range("A1")->set_value(
      Variant(rt::to_string(stats->range("A1")->value()) + "——教师明细表"));
  tb.t->range("a2:j4999")->set_values(stats->range("a2:j4999")->values());
  // The merged slots of the statistics sheet leave their lower rows empty:
  // two below every class and below the first whole-grade row.
  tb.t->range("a4:a4999")->special_cells(app::xlCellTypeBlanks)->entire_row()->delete_();
}

// 5. and 6.
void count_blocks(Table& tb) {
  Ref<app::Range> l2 = tb.t->range("L2");
  l2->set_formula_r1c1("=Countif(教师表!r2c1:r4999c1,\"全年级\")");
  tb.nb = rt::to_integer(l2->value());
  tb.last = common::last_used_row(tb.t, 1, kProbe);
  Int16 rows = tb.last - 1 - Int16(3) * tb.nb;
  tb.n = rt::to_integer(Variant(divided(rows, tb.nb)));
}

// Column `from` of rows r1 to r2 copied to column `to`, values only.
void copy_column(const Table& tb, int32_t r1, int32_t r2, int32_t from, int32_t to) {
  rect(tb, r1, to, r2, to)->set_values(rect(tb, r1, from, r2, from)->values());
}

// 7. and 8. The class rows, then the header rows, swap A and B through a
// scratch column, one pass per copy over all blocks.
void teacher_before_class(Table& tb) {
  constexpr std::array<std::pair<int32_t, int32_t>, 3> kClassSwap = {{{1, 12}, {2, 1}, {12, 2}}};
  for (auto [from, to] : kClassSwap)
    for (int16_t m = 0; m < tb.nb; ++m)
      copy_column(tb, first_class_row(tb, m), last_class_row(tb, m), from, to);
  constexpr std::array<std::pair<int32_t, int32_t>, 3> kHeaderSwap = {{{1, 13}, {2, 1}, {13, 2}}};
  for (auto [from, to] : kHeaderSwap) {
    for (Int16 m = 1; m <= tb.nb; ++m) {
      Int16 row = (tb.n + 3) * (m - 1) + 3;
      copy_column(tb, row, row, from, to);
    }
  }
  tb.app->sheets(sheet_no(3))->range("l3:m4999")->select();
  tb.app->selection()->clear_contents();
}

// 9. and 10.
void sort_by_teacher(Table& tb) {
  Int16 n = rt::to_integer(tb.app->sheets(sheet_no(1))->range("C5007")->value());
  for (Int16 o = 1; o < tb.nb; ++o) {
    Int16 s = (o - 1) * (n + 3) + 4;
    Int16 e = o * (n + 3);
    rect(tb, s, 1, e, 10)->select();
    app::SortArgs args;
    args.key1 = rect(tb, s, 1, e, 1);
    args.order1 = app::xlAscending;
    args.header = app::xlGuess;
    args.order_custom = 1;
    args.match_case = false;
    args.orientation = app::xlTopToBottom;
    args.sort_method = app::xlPinYin;
    args.data_option1 = app::xlSortNormal;
    tb.app->selection()->sort(args);
  }
}

// 11. and 12. Walking upward, a row inserted at o pushes only rows the walk
// has already passed.
void insert_subtotal_rows(Table& tb) {
  for (Int16 o = tb.last - tb.n - 3; o >= 4; --o) {
    Variant above = value(tb, o - 1, 1);
    if (rt::cells_equal(value(tb, o, 1), above) || is_stop_label(above)) continue;
    rect(tb, o, 1, o, 256)->select();
    tb.app->selection()->insert(Variant(app::xlShiftDown), Variant(app::xlFormatFromLeftOrAbove));
    cell(tb, o, 1)->set_value(Variant(kSubtotalLabel));
  }
  tb.last = common::last_used_row(tb.t, 1, kProbe);
}

// A subtotal row is known by its label, not by an empty figure: a class whose
// participants or average is 0 or empty, or a title row without full marks,
// keeps its own figures instead of being taken for a subtotal and overwritten
// with sums of the rows above it. The classes a subtotal adds up are the rows
// right above it with the teacher of the row directly above, which is the run
// the subtotal was inserted after.
bool is_subtotal_row(const Table& tb, int32_t row) {
  return rt::equals_text(value(tb, row, 1), kSubtotalLabel);
}
bool in_run(const Table& tb, int32_t row, const Variant& teacher) {
  if (row < 2) return false;
  Variant a = value(tb, row, 1);
  return rt::cells_equal(a, teacher) && !rt::equals_text(a, kSubtotalLabel);
}

// Sets a scratch or figure cell to the empty text, as the running sums do
// between additions.
void blank(const Table& tb, std::string_view address) {
  tb.t->range(address)->set_value(Variant(""));
}

// 13. The participants and pass counts of the run are added one class at a
// time through SUM, which leaves the fillers of a pass count out. The walk
// starts in the second-to-last block; with the total's block alone it starts
// above the first row, where there is nothing to total.
void sum_participants(Table& tb) {
  for (Int16 r = tb.last - tb.n - 4; r > 1;) {
    Int16 k = 1;
    if (is_subtotal_row(tb, r)) {
      const Variant teacher = value(tb, r - 1, 1);
      do {
        tb.t->range("M2")->set_value(value(tb, r, 3));
        tb.t->range("M3")->set_value(value(tb, r - k, 3));
        tb.t->range("O2")->set_value(value(tb, r, 5));
        tb.t->range("O3")->set_value(value(tb, r - k, 5));
        Ref<app::Range> c = cell(tb, r, 3), e = cell(tb, r, 5);
        c->set_value(Variant(""));
        e->set_value(Variant(""));
        c->set_formula_r1c1("=sum(r2c13:r3c13)");
        e->set_formula_r1c1("=sum(r2c15:r3c15)");
        freeze(c);
        freeze(e);
        ++k;
        for (std::string_view a : {"M2", "O2", "M3", "O3"}) blank(tb, a);
      } while (in_run(tb, r - k, teacher));
      Ref<app::Range> f = cell(tb, r, 6);
      f->set_formula_r1c1("=rc[-1]/rc[-3]");
      freeze(f);
    }
    r -= k;
  }
}

// 14. The average is kept as the participant-weighted sum so far over the
// participants of the whole run (step 13's total), one class added a pass.
void weighted_average(Table& tb) {
  for (Int16 r = tb.last - tb.n - 4; r > 1;) {
    Int16 k = 1;
    if (is_subtotal_row(tb, r)) {
      const Variant teacher = value(tb, r - 1, 1);
      do {
        tb.t->range("N2")->set_value(Variant(times(value(tb, r, 3), value(tb, r, 4))));
        tb.t->range("N3")->set_value(Variant(times(value(tb, r - k, 3), value(tb, r - k, 4))));
        Ref<app::Range> d = cell(tb, r, 4), n4 = tb.t->range("N4");
        d->set_value(Variant(""));
        n4->set_formula_r1c1("=sum(r2c14:r3c14)");
        d->set_value(Variant(divided(rt::to_double(n4->value()), rt::to_double(value(tb, r, 3)))));
        freeze(d);
        ++k;
        for (std::string_view a : {"N2", "N3", "N4"}) blank(tb, a);
      } while (in_run(tb, r - k, teacher));
    }
    r -= k;
  }
}

// 15. and 16.
void collective_and_merges(Table& tb) {
  for (Int16 t = kLastCollectiveRow; t >= 2; --t) {
    if (!rt::equals_text(value(tb, t, 1), kCollective)) continue;
    cell(tb, t + 1, 5)->set_value(Variant(kFiller));
    cell(tb, t + 1, 6)->set_value(Variant(kFiller));
  }
  for (Int16 q = tb.last - tb.n - 3; q >= 4; --q) {
    tb.app->set_display_alerts(false);
    if (rt::cells_equal(value(tb, q - 1, 1), value(tb, q, 1))) rect(tb, q - 1, 1, q, 1)->merge();
    tb.app->set_display_alerts(true);
  }
}

// 17. to 19.
void clear_and_frame(Table& tb) {
  tb.t->range("k2:p4999")->select();
  tb.app->selection()->clear_contents();
  tb.t->range("F:F")->set_number_format_local("0.00%");
  tb.t->range("A1")->font()->set_size(22);
  Ref<app::Worksheet> frame = tb.app->this_workbook()->sheets(sheet_no(3));
  common::box_borders(frame->range(frame->range("A2"), frame->cells(tb.last, 10)));
}

// 20. and 21. The new row 2 takes the format of the title row, and its date
// cells get their own font size.
void date_row(Table& tb) {
  tb.t->range("A1")->select();
  tb.t->rows(Variant("2:2"))->select();
  tb.app->selection()->insert(Variant(app::xlShiftDown), Variant(app::xlFormatFromLeftOrAbove));
  tb.t->range("A2")->set_value(Variant("考试日期："));
  tb.t->range("C2")->set_value(tb.app->sheets(sheet_no(1))->range("c5010")->value());
  tb.t->range("G2")->set_value(Variant("填表日期"));
  Ref<app::Range> h2 = tb.t->range("H2");
  h2->set_formula_r1c1("=today()");
  h2->set_value(Variant("：" + rt::to_string(h2->value())));
  tb.t->range("a2:j2")->font()->set_size(11);
}

}  // namespace

void Tallymerge::ji7() {
  Table tb;
  tb.app = common::application(XLAPP_);
  copy_stats(tb);
  count_blocks(tb);
  teacher_before_class(tb);
  sort_by_teacher(tb);
  insert_subtotal_rows(tb);
  sum_participants(tb);
  weighted_average(tb);
  collective_and_merges(tb);
  clear_and_frame(tb);
  date_row(tb);
}

}  // namespace tally::grademerge
