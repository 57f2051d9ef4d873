#include "classstats/tallycalc.h"
#include "common/edition.h"
#include "common/highlight.h"

namespace tally::classstats {

// Works on the active sheet: the statistics run has selected the score sheet.
void Tallycalc::tiaoj() {
  common::row_column_highlight(
      XLAPP_, common::by_edition(common::kClassStatsHighlight, common::kClassStatsHighlight2,
                                 common::kClassStatsHighlight));
}

}  // namespace tally::classstats
