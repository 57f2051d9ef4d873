#pragma once
// The statistics run's work on the score sheet (sheet 1 of the active
// workbook): the comprehensive sums, the total, the rank, the sort and the
// absent marks, over the student rows 2 to r; column c is the rank column.
#include "platform/app/app.h"
#include "platform/runtime/int16.h"
#include "platform/runtime/passover.h"

namespace tally::classstats {

class ScoreSheetRun {
 public:
  // Takes the score sheet and reads r (LastUsedRow of the names in column B)
  // and c (LastUsedColumn of the header row).
  explicit ScoreSheetRun(rt::Ref<app::Application> app);

  const rt::Ref<app::Worksheet>& score() const { return score_; }
  rt::Int16 r() const { return r_; }
  rt::Int16 c() const { return c_; }

  // Step 4: the four header checks of columns c - 2 and c - 3.
  void comprehensive_sums();
  // Step 5: the plain total when the comprehensive subject is typed as one
  // score, else the subtracting total.
  void total(bool plain);
  // Step 6: the rank, frozen to values before the rows move.
  void rank();
  // Step 7.
  void select_student_rows();
  // Step 9.
  void sort_by_total();
  // Step 10: the three passes, each row's test and mark passed over alone.
  void mark_absent(rt::PassOver& run);
  // Step 12's test of column k: left of the total and none of "总分",
  // "名次", "水平分", "照顾分"; all five tests are made before the decision.
  bool gets_block(rt::Int16 k) const;

 private:
  rt::Ref<app::Range> cell(int32_t row, int32_t col) const { return score_->cells(row, col); }
  // Sets the formula of row 2 of column x, selects it and fills it down.
  void write_and_fill(rt::Int16 x, const char* formula);
  void fill_down(rt::Int16 x);
  bool header_is(rt::Int16 x, const char* text) const;
  void mark_column(rt::PassOver& run, rt::Int16 x);

  rt::Ref<app::Application> app_;
  rt::Ref<app::Worksheet> score_;
  rt::Int16 r_, c_;
};

}  // namespace tally::classstats
