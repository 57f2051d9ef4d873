// Range.End: how the application moves from a cell to the edge of a region.
#include <algorithm>
#include <vector>

#include "platform/app/app.h"
#include "platform/app/range.h"
#include "platform/app/worksheet.h"
#include "platform/runtime/error.h"

namespace tally::app {

namespace {

// Along one line of cells: `filled` holds the filled positions in ascending
// order; from `p` towards `d` (+1 or -1), stopping at `edge`.
int32_t end_on_line(const std::vector<int32_t>& filled, int32_t p, int d, int32_t edge) {
  if (p == edge) return p;
  auto has = [&](int32_t x) { return std::binary_search(filled.begin(), filled.end(), x); };
  if (has(p) && has(p + d)) {
    // To the last cell of the run that starts here.
    auto it = std::lower_bound(filled.begin(), filled.end(), p);
    if (d > 0) {
      while (it + 1 != filled.end() && *(it + 1) == *it + 1) ++it;
    } else {
      while (it != filled.begin() && *(it - 1) == *it - 1) --it;
    }
    return *it;
  }
  // To the next filled cell beyond, or to the edge.
  if (d > 0) {
    auto it = std::upper_bound(filled.begin(), filled.end(), p);
    return it == filled.end() ? edge : *it;
  }
  auto it = std::lower_bound(filled.begin(), filled.end(), p);
  return it == filled.begin() ? edge : *(it - 1);
}

}  // namespace

Ref<Range> Range::end(int32_t direction) const {
  int32_t r = row(), c = column();
  cells::Book& b = ws_->book();
  std::vector<int32_t> filled;
  auto collect = [&](const Rect& line, bool by_row) {
    b.for_each_cell(ws_->id(), line, [&](int32_t row, int32_t col, const cells::Cell& cell) {
      if (cell.has_content()) filled.push_back(by_row ? row : col);
    });
    std::sort(filled.begin(), filled.end());
  };
  switch (direction) {
    case xlUp:
      collect(Rect{1, c, r, c}, true);
      r = end_on_line(filled, r, -1, 1);
      break;
    case xlDown:
      collect(Rect{r, c, kMaxRows, c}, true);
      r = end_on_line(filled, r, +1, kMaxRows);
      break;
    case xlToLeft:
      collect(Rect{r, 1, r, c}, false);
      c = end_on_line(filled, c, -1, 1);
      break;
    case xlToRight:
      collect(Rect{r, c, r, kMaxCols}, false);
      c = end_on_line(filled, c, +1, kMaxCols);
      break;
    default:
      rt::raise_app("Application-defined or object-defined error");
  }
  return rt::make_ref<Range>(ws_, std::vector<Rect>{Rect{r, c, r, c}});
}

}  // namespace tally::app
