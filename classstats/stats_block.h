#pragma once
// The steps that kmx and km12 share while they append one ClassStatsBlock
// to the statistics sheet: the block takes rows n+1 to n+5 below the anchor
// row n, and shows score column k of the score sheet.
#include <initializer_list>
#include <string>

#include "platform/app/app.h"
#include "platform/runtime/int16.h"

namespace tally::classstats::detail {

// Column numbers of the block.
inline constexpr int32_t kColA = 1, kColB = 2, kColC = 3, kColD = 4, kColE = 5, kColF = 6,
                         kColG = 7, kColH = 8, kColI = 9, kColJ = 10, kColK = 11;

inline constexpr const char* kFiller = "▃▃";
inline constexpr const char* kSeparator = "‖";
inline constexpr const char* kRepeatAbove = "=r[-1]c";

class BlockWriter {
 public:
  // Takes sheet 2 of the active workbook as the statistics sheet and sheet 1
  // as the score sheet, and finds n (LastUsedRow of column A).
  BlockWriter(rt::Ref<app::Application> app, rt::Int16 k);

  rt::Ref<app::Worksheet> stats() const { return stats_; }
  rt::Ref<app::Worksheet> score() const { return score_; }
  rt::Int16 k() const { return k_; }
  // The statistics sheet's cell in row n + `offset`.
  rt::Ref<app::Range> at(int32_t offset, int32_t col) const;
  // d = k - j.
  int32_t d(int32_t j) const { return rt::sub16(k_, j); }

  // Whether the column's header in A(n+1) is one of `texts`; every
  // comparison is made, and one that fails raises.
  bool title_is_one_of(std::initializer_list<const char*> texts) const;
  double title_full_marks() const;  // the value C(n+1) shows

  void header_row(const char* teacher_label);  // A(n+2) to J(n+2)
  void row_kind_labels();                      // J(n+3) to J(n+5)
  void participants_and_average();             // B and C of rows n+3 to n+5
  void best_and_worst();                       // F to I of rows n+3 to n+5
  void band_headings(double top, int32_t nb);  // (n+2, 12) on
  void band_counts(double top, int32_t nb);    // (n+3, 12) on
  void accumulations(int32_t nb);              // K(n+4) and (n+4, 12) on
  void shares(int32_t nb);                     // K(n+5) to (n+5, 11+nb)
  void borders();                              // BoxBorders on the block

 private:
  rt::Ref<app::Application> app_;
  rt::Ref<app::Worksheet> stats_, score_;
  rt::Int16 k_, n_;
};

// nb: `top` / 10 as a 16-bit integer, rounded half to even.
int16_t band_count(double top);

}  // namespace tally::classstats::detail
