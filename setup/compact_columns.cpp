// CompactSubjectColumns.
#include "platform/app/constants.h"
#include "platform/app/range.h"
#include "platform/runtime/int16.h"
#include "setup/score_layout.h"

namespace tally::setup {

void compact_subject_columns(app::Worksheet& sheet, forms::Form& form) {
  for (int row : {1, 5005, 5006}) {
    // From the right, so a subject not yet examined still stands at i + 2.
    for (rt::Int16 i = 12; i >= 1; --i) {
      // Read again in every pass; the ticks cannot change in between.
      if (!form["CheckBox" + std::to_string(i)].checked())
        sheet.cells(row, rt::add16(i, 2))->delete_(rt::Variant(app::xlShiftToLeft));
    }
  }
}

}  // namespace tally::setup
