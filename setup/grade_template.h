#pragma once
// The grade statistics side that the grade-group form writes after its
// score sheet: shanb (every sheet after the first deleted), xinb ("统计表"
// and "教师表" appended), tongjib (the title and one block per qualifying
// header column, by tjkongb) and tjkongb (one empty GradeStatsBlock).
#include "platform/forms/form.h"

namespace tally::setup {

// Each runs on UserForm3; tjkongb writes the block of the column held in the
// form's variable "subjectColumn".
void shanb(forms::Form& form);
void xinb(forms::Form& form);
void tongjib(forms::Form& form);
void tjkongb(forms::Form& form);

}  // namespace tally::setup
