#include "common/edition.h"
#include "common/highlight.h"
#include "workbookopen/tallyopen.h"

namespace tally::workbookopen {

// The edition-2 form reaches the selection partly through the application's
// global object; here that object is the application XLAPP holds, so one
// routine serves all three editions.
void Tallyopen::tiaoj() {
  common::row_column_highlight(
      XLAPP_, common::by_edition(common::kWorkbookOpenHighlight, common::kWorkbookOpenHighlight2,
                                 common::kWorkbookOpenHighlight));
}

}  // namespace tally::workbookopen
