#include "grademerge/grade_rank.h"

namespace tally::grademerge {

bool any_text_total(const rt::Ref<app::Worksheet>& ws, rt::Int16 last, rt::Int16 total) {
  for (rt::Int16 i = 2; i <= last; ++i)
    if (ws->cells(i, total)->value().is_string()) return true;
  return false;
}

std::string grade_rank_formula(std::string_view sheet, bool absent) {
  const std::string totals = std::string(sheet) + "R2C[-2]:R4999C[-2]";
  // Only cells ordered below the empty text count as higher: numbers, as
  // empty cells equal it and texts are above it.
  if (absent) return "=SUMPRODUCT((" + totals + ">SUM(RC[-2]))*(" + totals + "<\"\"))+1";
  return "=SUMPRODUCT((" + totals + ">RC[-2])*1)+1";
}

}  // namespace tally::grademerge
