#pragma once
// The grade's competition rank, written on the grade score sheet and on every
// class sheet, and how absent students take part in it.
#include <string>
#include <string_view>

#include "platform/app/app.h"
#include "platform/runtime/int16.h"

namespace tally::grademerge {

// Whether a total in rows 2 to `last` of column `total` is a text: the
// "缺考" of an absent student, brought in from the class reports.
bool any_text_total(const rt::Ref<app::Worksheet>& ws, rt::Int16 last, rt::Int16 total);

// The rank of the total two columns to the left among the grade score
// sheet's rows 2 to 4999; `sheet` is "" on that sheet and "登分表!" on a class
// sheet. The plain competition rank counts every text as above all numbers,
// so with `absent` students an absent student's total counts as 0 for his
// own rank and no text counts as a higher total: absent students share the
// rank of a total of 0, at the bottom, as their class reports ranked them.
std::string grade_rank_formula(std::string_view sheet, bool absent);

}  // namespace tally::grademerge
