#pragma once
// A1 addresses as macro code writes them: "c5000", "A1:r4999", "E:E", "2:2",
// "$A$1", several areas separated by commas. Column letters in any case.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/formula/formula.h"

namespace tally::app {

using formula::Rect;
inline constexpr int32_t kMaxRows = formula::kMaxRows;
inline constexpr int32_t kMaxCols = formula::kMaxCols;

// "A" → 1, "xfd" → 16384; 0 when `letters` is not a column of the sheet.
int32_t column_number(std::string_view letters);
// 1 → "A", 28 → "AB".
std::string column_letters(int32_t col);

// The areas of an address; false when it is not one (a column past XFD, a row
// past 1048576, a stray character). Corners come out ordered.
bool parse_address(std::string_view text, std::vector<Rect>& out);

// "$A$1", "$A$1:$B$2", "$E:$E", "$2:$2" as Address gives them, or without
// the dollars when `absolute` is false.
std::string format_address(const Rect& r, bool absolute = true);

// True when the rectangle spans every row (whole columns) or every column.
inline bool whole_columns(const Rect& r) { return r.row1 == 1 && r.row2 == kMaxRows; }
inline bool whole_rows(const Rect& r) { return r.col1 == 1 && r.col2 == kMaxCols; }

// The overlap of two rectangles; false when they do not meet.
bool intersect(const Rect& a, const Rect& b, Rect& out);
inline bool overlaps(const Rect& a, const Rect& b) {
  Rect unused;
  return intersect(a, b, unused);
}
Rect bounding(const Rect& a, const Rect& b);

}  // namespace tally::app
