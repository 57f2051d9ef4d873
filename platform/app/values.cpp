#include "platform/app/values.h"

#include "platform/runtime/error.h"

namespace tally::app {

namespace {
const rt::Variant kEmpty;
}

int64_t Values::key(int32_t row, int32_t col) const {
  if (row < 1 || row > rows_ || col < 1 || col > cols_) throw rt::Error(rt::err::kSubscript);
  return (int64_t(row) - 1) * cols_ + (col - 1);
}

const rt::Variant& Values::at(int32_t row, int32_t col) const {
  auto it = items_.find(key(row, col));
  return it == items_.end() ? kEmpty : it->second;
}

void Values::set(int32_t row, int32_t col, rt::Variant v) {
  int64_t k = key(row, col);
  if (v.is_empty()) {
    items_.erase(k);
  } else {
    items_[k] = std::move(v);
  }
}

void Values::for_each(
    const std::function<void(int32_t row, int32_t col, const rt::Variant&)>& fn) const {
  for (const auto& [k, v] : items_) {
    fn(static_cast<int32_t>(k / cols_) + 1, static_cast<int32_t>(k % cols_) + 1, v);
  }
}

}  // namespace tally::app
