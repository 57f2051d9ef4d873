#pragma once
// The Value of a range of several cells: a two-dimensional array indexed from
// 1 like the arrays the application hands to macro code. Only the non-Empty
// elements are stored, so the value of a large, mostly empty range costs what
// its filled cells cost and can be written back (the freeze) the same way.
#include <cstdint>
#include <functional>
#include <unordered_map>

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

  // The non-Empty elements, in no particular order.
  void for_each(const std::function<void(int32_t row, int32_t col, const rt::Variant&)>& fn) const;
  size_t filled() const { return items_.size(); }

 private:
  int64_t key(int32_t row, int32_t col) const;

  int32_t rows_ = 0;
  int32_t cols_ = 0;
  std::unordered_map<int64_t, rt::Variant> items_;
};

}  // namespace tally::app
