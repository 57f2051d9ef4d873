#pragma once
// The texts a class statistics block writes: its formulas, built for a
// column of the statistics sheet from d = k - j (the relative column offset
// that reaches score column k from column j), its pass mark and its band
// headings. Numbers are written as the macro language turns them into text.
#include <cstdint>
#include <string>

namespace tally::classstats::detail {

// SCORES and scores: rows 2 to 4999 of the score column, upper- and
// lower-case forms.
std::string scores_upper(int32_t d);
std::string scores_lower(int32_t d);

std::string participants_formula(int32_t d);  // B(n+3)
std::string average_formula(int32_t d);       // C(n+3)
std::string pass_count_formula(int32_t d);    // D(n+3)
std::string best_formula(int32_t d);          // F(n+3)
std::string worst_formula(int32_t d);         // H(n+3)
std::string name_formula(int32_t d);          // G(n+3) and I(n+3), array formulas
// K(n+3) of a subject block: the scores equal to the full marks in K(n+2).
std::string full_count_formula(int32_t d);
// K(n+3) of the total block: the totals not below the BandBase in B1. Only
// numbers count: an absent student's "缺考" sorts above every number in a
// comparison and would otherwise be counted as a top total.
std::string top_count_formula(int32_t d);
// The count of band lo to hi, the bounds rounded to single precision.
std::string band_count_formula(int32_t d, double lo, double hi);

// "≥" and 0.6 × full in its shortest form.
std::string pass_mark_text(double full);
// The bounds of band i (from 1) under `top`, in double precision.
double band_low(double top, int32_t i);
double band_high(double top, int32_t i);
// lo, "—", hi.
std::string band_heading(double lo, double hi);

}  // namespace tally::classstats::detail
