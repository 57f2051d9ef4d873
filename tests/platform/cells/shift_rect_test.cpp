// Rectangles anchored to cells (merged areas, formatted ranges) following a shift.
#include <gtest/gtest.h>

#include "platform/cells/book.h"

namespace tally::cells {
namespace {

using formula::kMaxCols;
using formula::kMaxRows;
using formula::Shift;

struct Case {
  const char* what;
  Shift::Kind kind;
  Rect band;
  Rect before;
  bool kept;
  Rect after;
};

const Rect kB2{2, 2, 2, 2};
const Rect kRows3to4{3, 1, 4, kMaxCols};

const Case kCases[] = {
    // Deleting the single cell B2, neighbours shifted left.
    {"B2:E2 shrinks", Shift::DeleteLeft, kB2, {2, 2, 2, 5}, true, {2, 2, 2, 4}},
    {"C2:E2 moves left", Shift::DeleteLeft, kB2, {2, 3, 2, 5}, true, {2, 2, 2, 4}},
    {"A2:C2 shrinks at its end", Shift::DeleteLeft, kB2, {2, 1, 2, 3}, true, {2, 1, 2, 2}},
    {"C2 follows its cell", Shift::DeleteLeft, kB2, {2, 3, 2, 3}, true, {2, 2, 2, 2}},
    {"A2 left of the band stays", Shift::DeleteLeft, kB2, {2, 1, 2, 1}, true, {2, 1, 2, 1}},
    {"C1:C3 reaches outside the row", Shift::DeleteLeft, kB2, {1, 3, 3, 3}, true, {1, 3, 3, 3}},
    {"C2:E4 reaches outside the row", Shift::DeleteLeft, kB2, {2, 3, 4, 5}, true, {2, 3, 4, 5}},
    {"B2 itself is deleted", Shift::DeleteLeft, kB2, {2, 2, 2, 2}, false, {2, 2, 2, 2}},
    // Inserting a cell at B2, neighbours shifted right.
    {"C2:D2 moves right", Shift::InsertRight, kB2, {2, 3, 2, 4}, true, {2, 4, 2, 5}},
    {"A2:C2 grows", Shift::InsertRight, kB2, {2, 1, 2, 3}, true, {2, 1, 2, 4}},
    {"B2 moves to C2", Shift::InsertRight, kB2, {2, 2, 2, 2}, true, {2, 3, 2, 3}},
    {"A1:C3 stays", Shift::InsertRight, kB2, {1, 1, 3, 3}, true, {1, 1, 3, 3}},
    // Whole rows 3 and 4 deleted.
    {"A1:A10 shrinks", Shift::DeleteUp, kRows3to4, {1, 1, 10, 1}, true, {1, 1, 8, 1}},
    {"A3:B4 is deleted", Shift::DeleteUp, kRows3to4, {3, 1, 4, 2}, false, {3, 1, 4, 2}},
    {"A4:A6 loses its top", Shift::DeleteUp, kRows3to4, {4, 1, 6, 1}, true, {3, 1, 4, 1}},
    {"A1:A3 loses its end", Shift::DeleteUp, kRows3to4, {1, 1, 3, 1}, true, {1, 1, 2, 1}},
    {"A1:A2 above stays", Shift::DeleteUp, kRows3to4, {1, 1, 2, 1}, true, {1, 1, 2, 1}},
    // Whole rows inserted at 3 and 4.
    {"A1:A5 grows", Shift::InsertDown, kRows3to4, {1, 1, 5, 1}, true, {1, 1, 7, 1}},
    {"A3:B3 moves down", Shift::InsertDown, kRows3to4, {3, 1, 3, 2}, true, {5, 1, 5, 2}},
    {"A1:A2 above stays", Shift::InsertDown, kRows3to4, {1, 1, 2, 1}, true, {1, 1, 2, 1}},
    {"pushed off the sheet",
     Shift::InsertDown,
     kRows3to4,
     {kMaxRows - 1, 1, kMaxRows, 1},
     false,
     {kMaxRows - 1, 1, kMaxRows, 1}},
    {"clipped at the last row",
     Shift::InsertDown,
     kRows3to4,
     {2, 1, kMaxRows, 1},
     true,
     {2, 1, kMaxRows, 1}},
    // Cells of column C deleted, C5:C6, neighbours shifted up: only ranges in column C move.
    {"C7:C9 moves up", Shift::DeleteUp, {5, 3, 6, 3}, {7, 3, 9, 3}, true, {5, 3, 7, 3}},
    {"B7:C9 stays", Shift::DeleteUp, {5, 3, 6, 3}, {7, 2, 9, 3}, true, {7, 2, 9, 3}},
};

TEST(ShiftRectTest, RectanglesFollowTheRulesOfFormulaRanges) {
  for (const Case& c : kCases) {
    Rect r = c.before;
    const bool kept = Book::shift_rect(Shift{c.kind, 1, c.band}, r);
    EXPECT_EQ(kept, c.kept) << c.what;
    EXPECT_EQ(r, c.after) << c.what;
  }
}

}  // namespace
}  // namespace tally::cells
