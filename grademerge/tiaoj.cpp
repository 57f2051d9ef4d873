#include "common/edition.h"
#include "common/highlight.h"
#include "grademerge/tallymerge.h"

namespace tally::grademerge {

// Keeps the conditions already on the score sheet: the new one goes first.
void Tallymerge::tiaoj() {
  common::row_column_highlight(
      XLAPP_, common::by_edition(common::kGradeMergeHighlight, common::kGradeMergeHighlight2,
                                 common::kGradeMergeHighlight));
}

}  // namespace tally::grademerge
