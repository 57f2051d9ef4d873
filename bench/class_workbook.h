#pragma once
// A class workbook as the statistics run leaves it, built through the public
// object model only: a score sheet "登分表" of 4,998 students and a
// statistics sheet "统计表" with the blocks of the widest class layout.
#include <cstdint>

#include "platform/app/app.h"

namespace tally::bench {

inline constexpr int32_t kFirstStudent = 2;
inline constexpr int32_t kLastStudent = 4999;
inline constexpr int32_t kFirstScore = 3;                          // C
inline constexpr int32_t kScoreColumns = 15;                       // C..Q
inline constexpr int32_t kTotalCol = kFirstScore + kScoreColumns;  // R
inline constexpr int32_t kRankCol = kTotalCol + 1;                 // S

struct ClassWorkbook {
  ClassWorkbook();

  rt::Ref<app::Application> app;
  rt::Ref<app::Workbook> wb;
  rt::Ref<app::Worksheet> score;  // sheet 1
  rt::Ref<app::Worksheet> stats;  // sheet 2, the active sheet
};

// Student numbers, names, scores (a few absent marks among them), the total
// formulas and the configuration block below the students.
void fill_score_sheet(app::Worksheet& score);

// The rank formula down the rank column.
void write_ranks(app::Worksheet& score);

// The statistics sheet's title, then one block per subject column C..N and
// the block of the total (13 blocks), formulas as the statistics run writes
// them, each block boxed in borders.
void write_blocks(ClassWorkbook& book);

// The statistics sheet back to its title alone, for the next round.
void reset_stats_sheet(app::Worksheet& stats);

// Reads the rank column and every value of the statistics sheet, which
// computes every formula of both sheets.
double evaluate_all(ClassWorkbook& book);

// Range("a1:gg10000").Value read and written back.
void freeze(app::Worksheet& ws);

}  // namespace tally::bench
