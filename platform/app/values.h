#pragma once
// The Value of a range of several cells: a two-dimensional array indexed from
// 1 like the arrays the application hands to macro code. Only the non-Empty
// elements are stored, so the value of a large, mostly empty range costs what
// its filled cells cost and can be written back (the freeze) the same way.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/runtime/variant.h"

namespace tally::app {

class Values {
 public:
  Values() = default;
  Values(int32_t rows, int32_t cols) : rows_(rows), cols_(cols) {}

  int32_t rows() const { return rows_; }
  int32_t cols() const { return cols_; }

  // Element (row, col), 1-based; Empty when never set. Out of bounds raises
  // error 9, as an array subscript does.
  const rt::Variant& at(int32_t row, int32_t col) const;
  void set(int32_t row, int32_t col, rt::Variant v);

  // The non-Empty elements, column by column and rows ascending within a
  // column: the order in which the cell store keeps cells, so writing them
  // back in this order only ever appends to a column.
  void for_each(const std::function<void(int32_t row, int32_t col, const rt::Variant&)>& fn) const;
  size_t filled() const { return filled_; }

 private:
  struct Item {
    int64_t key;
    rt::Variant value;  // Empty where an element was set and emptied again
  };
  int64_t key(int32_t row, int32_t col) const;

  int32_t rows_ = 0;
  int32_t cols_ = 0;
  size_t filled_ = 0;
  // Keys are column-major. A range read column by column fills the array in
  // key order, which `ordered_` takes by appending; an element set out of
  // that order and not already there goes to `scattered_`. Every key of
  // `scattered_` is below the last key of `ordered_`, and no key is in both.
  std::vector<Item> ordered_;
  std::map<int64_t, rt::Variant> scattered_;
};

}  // namespace tally::app
