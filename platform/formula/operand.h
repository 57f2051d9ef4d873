#pragma once
// What an expression evaluates to before it becomes a cell's value: a single
// value, a reference not yet read, or an array of values.
#include <memory>
#include <variant>
#include <vector>

#include "platform/formula/formula.h"

namespace tally::formula::detail {

// A rectangle of cells on one sheet, named but not read.
struct RangeRef {
  SheetId sheet = kNoSheet;
  Rect rect;
};

// A rows × cols block of values. Only the block `data` holds (data_rows ×
// data_cols, starting at row0/col0 of the grid) is stored; everything around
// it is blank. A range read through the sheet's used rectangle keeps just the
// used part, so a whole column costs what its filled cells cost.
struct Grid {
  int32_t rows = 0, cols = 0;
  std::shared_ptr<const std::vector<Value>> data;
  int32_t row0 = 0, col0 = 0, data_rows = 0, data_cols = 0;

  const Value& at(int32_t r, int32_t c) const {
    static const Value blank;
    r -= row0;
    c -= col0;
    if (r < 0 || c < 0 || r >= data_rows || c >= data_cols) return blank;
    return (*data)[size_t(r) * size_t(data_cols) + size_t(c)];
  }
  int64_t size() const { return int64_t(rows) * cols; }
  // A grid that stores all of `values` (row-major, rows × cols).
  static Grid of(std::vector<Value> values, int32_t rows, int32_t cols);
};

// Numbers, or Booleans held as 1 and 0, in dense form: what comparing and
// multiplying whole columns gives. Keeping these out of Value saves most of
// the work of a column of rank formulas, each of which compares a column.
struct NumGrid {
  int32_t rows = 0, cols = 0;
  std::vector<double> v;
  bool booleans = false;
  Value at(int32_t r, int32_t c) const {
    const double d = v[size_t(r) * size_t(cols) + size_t(c)];
    if (booleans) return Value(d != 0);
    return Value(d);
  }
};

using Operand = std::variant<Value, RangeRef, Grid, NumGrid>;

// The largest array an operator or a lifted function builds element by
// element. Whole columns (1,048,576 rows) fit; an operation over whole rows
// of whole columns would not fit in memory and gives #NUM! instead.
inline constexpr int64_t kMaxArrayElements = int64_t(1) << 24;

inline bool is_array(const Operand& o) {
  return std::holds_alternative<Grid>(o) || std::holds_alternative<NumGrid>(o);
}

}  // namespace tally::formula::detail
