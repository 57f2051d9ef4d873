#pragma once
// LastUsedRow and LastUsedColumn: the last filled cell of a column or a row,
// found the way the macro code finds it, with End from a probe cell beyond
// the data. Results are 16-bit, as every row and column number the
// subsystems compute with: a row beyond 32767 is an overflow (error 6).
#include <cstdint>

#include "platform/app/worksheet.h"

namespace tally::common {

// Probes of the class-level sheets ("b65536", "gg1") and of the grade score
// sheet, class report and class sheets (row 4999, column Z).
inline constexpr int32_t kProbeRow = 65536;
inline constexpr int32_t kProbeColumn = 189;  // GG
inline constexpr int32_t kGradeProbeRow = 4999;
inline constexpr int32_t kGradeProbeColumn = 26;  // Z

// The row that End(xlUp) reaches from row `probe_row` of column `column`.
int16_t last_used_row(const rt::Ref<app::Worksheet>& ws, int32_t column,
                      int32_t probe_row = kProbeRow);

// The column that End(xlToLeft) reaches from column `probe_column` of `row`.
int16_t last_used_column(const rt::Ref<app::Worksheet>& ws, int32_t row,
                         int32_t probe_column = kProbeColumn);

}  // namespace tally::common
