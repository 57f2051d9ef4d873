// How a rectangle anchored to cells follows a shift. The rules are those of
// formula ranges, so merged areas and conditional-format ranges end up where
// the formulas that point at them do.
#include <algorithm>
#include <utility>

#include "platform/cells/book.h"

namespace tally::cells {

namespace {

// The vertical case; the horizontal one runs through it transposed.
// `band` spans the deleted or inserted cells; `limit` is the last row.
bool shift_along(bool insert, const Rect& band, int32_t limit, Rect& r) {
  // Only a rectangle within the band's columns moves with it; one that
  // reaches outside them stays and the cells slide under it.
  if (r.col1 < band.col1 || r.col2 > band.col2) return true;
  const int32_t n = band.row2 - band.row1 + 1;
  if (r.row2 < band.row1) return true;
  if (insert) {
    if (r.row1 >= band.row1) {
      if (int64_t(r.row1) + n > limit) return false;
      r.row1 += n;
    }
    r.row2 = int32_t(std::min<int64_t>(int64_t(r.row2) + n, limit));
    return true;
  }
  if (r.row1 >= band.row1 && r.row2 <= band.row2) return false;
  int32_t row1 = r.row1 < band.row1 ? r.row1 : (r.row1 > band.row2 ? r.row1 - n : band.row1);
  int32_t row2 = r.row2 > band.row2 ? r.row2 - n : band.row1 - 1;
  r.row1 = row1;
  r.row2 = row2;
  return true;
}

Rect transposed(const Rect& r) { return Rect{r.col1, r.row1, r.col2, r.row2}; }

}  // namespace

bool Book::shift_rect(const formula::Shift& s, Rect& r) {
  using K = formula::Shift::Kind;
  const bool insert = s.kind == K::InsertDown || s.kind == K::InsertRight;
  if (s.kind == K::DeleteUp || s.kind == K::InsertDown)
    return shift_along(insert, s.rect, formula::kMaxRows, r);
  Rect t = transposed(r);
  if (!shift_along(insert, transposed(s.rect), formula::kMaxCols, t)) return false;
  r = transposed(t);
  return true;
}

}  // namespace tally::cells
