#include "classstats/score_sheet.h"

#include "common/last_used.h"
#include "platform/runtime/compare.h"

namespace tally::classstats {

namespace {

// The comprehensive sums add their components from column C on, so that a
// component standing left of column F (when the first subjects are not
// taken) is not left out of the sum.
constexpr const char* kScienceSum =
    "=sum(sumif(r1c3:r1c[-1],{\"物理\",\"化学\",\"生物\"},rc3:rc[-1]))";
constexpr const char* kArtsSum =
    "=sum(sumif(r1c3:r1c[-1],{\"政治\",\"历史\",\"地理\"},rc3:rc[-1]))";
constexpr const char* kPlainTotal = "=sum(rc3:rc[-1])";
constexpr const char* kSubtractingTotal =
    "=sum(rc3:rc[-1])-SUM(sumif(r1c3:r1c[-1],{\"文综\" , \"理综\"} ,rc3:rc[-1]))";
constexpr const char* kRank = "=SUMPRODUCT((R2C[-1]:R4999C[-1]>RC[-1])*1)+1";
constexpr const char* kAbsent = "缺考";

}  // namespace

ScoreSheetRun::ScoreSheetRun(rt::Ref<app::Application> app) : app_(std::move(app)) {
  score_ = app_->sheets(rt::Variant(int16_t(1)));
  r_ = common::last_used_row(score_, 2);
  c_ = common::last_used_column(score_, 1);
}

bool ScoreSheetRun::header_is(rt::Int16 x, const char* text) const {
  return rt::equals_text(cell(1, x)->value(), text);
}

void ScoreSheetRun::fill_down(rt::Int16 x) {
  cell(2, x)->select();
  // A one-student class has nothing to fill: its row 2 is the whole column.
  if (r_ > 2)
    app_->selection()->auto_fill(app_->range(cell(2, x), cell(r_, x)), app::xlFillDefault);
}

void ScoreSheetRun::write_and_fill(rt::Int16 x, const char* formula) {
  cell(2, x)->set_formula_r1c1(formula);
  fill_down(x);
}

void ScoreSheetRun::comprehensive_sums() {
  const rt::Int16 x2 = rt::sub16(c_, 2), x3 = rt::sub16(c_, 3);
  if (header_is(x2, "理综")) write_and_fill(x2, kScienceSum);
  if (header_is(x2, "文综")) write_and_fill(x2, kArtsSum);
  if (header_is(x3, "理综")) write_and_fill(x3, kScienceSum);
  if (header_is(x3, "文综")) write_and_fill(x3, kArtsSum);
}

void ScoreSheetRun::total(bool plain) {
  write_and_fill(rt::sub16(c_, 1), plain ? kPlainTotal : kSubtractingTotal);
}

void ScoreSheetRun::rank() {
  cell(2, c_)->select();
  app_->active_cell()->set_formula_r1c1(kRank);
  fill_down(c_);
  rt::Ref<app::Range> ranks = score_->range(cell(2, c_), cell(r_, c_));
  ranks->set_values(ranks->values());
}

void ScoreSheetRun::select_student_rows() { app_->range(cell(2, 1), cell(r_, c_))->select(); }

void ScoreSheetRun::sort_by_total() {
  app::SortArgs args;
  args.key1 = app_->range(cell(2, rt::sub16(c_, 1)), cell(r_, rt::sub16(c_, 1)));
  args.order1 = app::xlDescending;
  args.header = app::xlGuess;
  args.order_custom = 1;
  args.match_case = false;
  args.orientation = app::xlTopToBottom;
  args.sort_method = app::xlPinYin;
  args.data_option1 = app::xlSortNormal;
  app_->selection()->sort(args);
}

void ScoreSheetRun::mark_column(rt::PassOver& run, rt::Int16 x) {
  for (rt::Int16 i = 2; i <= r_; ++i) {
    // Both tests are made before the decision: a failing one counts as met,
    // so a text or an error value in the column is marked whatever B holds.
    if (run.condition([&] {
          const bool zero = rt::equals_number(cell(i, x)->value(), 0);
          const bool named = !rt::equals_text(cell(i, 2)->value(), "");
          return zero && named;
        })) {
      run.step([&] { cell(i, x)->set_value(rt::Variant(kAbsent)); });
    }
  }
}

void ScoreSheetRun::mark_absent(rt::PassOver& run) {
  const rt::Int16 x2 = rt::sub16(c_, 2), x3 = rt::sub16(c_, 3), x1 = rt::sub16(c_, 1);
  // 1.
  if (run.condition([&] { return header_is(x2, "文综") | header_is(x2, "理综"); })) {
    mark_column(run, x2);
  }
  // 2.
  if (run.condition([&] { return header_is(x3, "文综") | header_is(x3, "理综"); })) {
    mark_column(run, x3);
  }
  // 3.
  mark_column(run, x1);
}

bool ScoreSheetRun::gets_block(rt::Int16 k) const {
  rt::Ref<app::Worksheet> first = app_->sheets(rt::Variant(int16_t(1)));
  auto header_not = [&](const char* text) {
    return !rt::equals_text(first->cells(1, k)->value(), text);
  };
  const bool left_of_total = c_ >= rt::add16(k, 2);
  const bool not_total = header_not("总分");
  const bool not_rank = header_not("名次");
  const bool not_level = header_not("水平分");
  const bool not_bonus = header_not("照顾分");
  return left_of_total && not_total && not_rank && not_level && not_bonus;
}

}  // namespace tally::classstats
