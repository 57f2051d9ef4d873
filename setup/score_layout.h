#pragma once
// The score-sheet builders bhanzh, hanzh and hanlzh of both set-up forms.
// The head-teacher form lays out a class workbook, the grade-group form a
// grade workbook; the two families write the same cells in the same order
// and differ only in what a LayoutPath names.
#include <array>
#include <string>
#include <vector>

#include "platform/app/worksheet.h"
#include "platform/forms/form.h"

namespace tally::setup {

struct LayoutPath {
  // Row-5006 box of subject i (index i - 1) on the builder's own form.
  std::array<const char*, 12> full_marks_boxes;
  // Row-5005 teacher box of subjects 1 to 10; empty on the grade path, whose
  // teachers arrive later with the class reports.
  std::vector<const char*> teacher_boxes;
  // Right of "总分": "名次", or "班级名次" and "年级名次".
  std::vector<const char*> rank_headers;
  // The arts and science full marks of the comprehensive columns.
  const char* arts_formula;
  const char* science_formula;
  // C5011 of bhanzh, hanzh and hanlzh.
  std::array<const char*, 3> total_link;
  // The class builders switch screen updating around themselves; on the
  // grade path the confirming handler does it.
  bool switches_screen;
};

extern const LayoutPath kClassPath;
extern const LayoutPath kGradePath;

// Each runs on the shown set-up form `form` (UserForm2 or UserForm3).
void bhanzh(forms::Form& form, const LayoutPath& path);
void hanzh(forms::Form& form, const LayoutPath& path);
void hanlzh(forms::Form& form, const LayoutPath& path);

// CompactSubjectColumns: the cells of every unticked subject are deleted from
// rows 1, 5005 and 5006 with shift left, so that the three rows stay aligned
// and contiguous from column C.
void compact_subject_columns(app::Worksheet& sheet, forms::Form& form);

}  // namespace tally::setup
