#include "platform/app/values.h"

#include <algorithm>

#include "platform/runtime/error.h"

namespace tally::app {

namespace {
const rt::Variant kEmpty;
}

int64_t Values::key(int32_t row, int32_t col) const {
  if (row < 1 || row > rows_ || col < 1 || col > cols_) throw rt::Error(rt::err::kSubscript);
  return (int64_t(col) - 1) * rows_ + (row - 1);
}

const rt::Variant& Values::at(int32_t row, int32_t col) const {
  const int64_t k = key(row, col);
  auto it = std::lower_bound(ordered_.begin(), ordered_.end(), k,
                             [](const Item& i, int64_t x) { return i.key < x; });
  if (it != ordered_.end() && it->key == k) return it->value;
  auto s = scattered_.find(k);
  return s == scattered_.end() ? kEmpty : s->second;
}

void Values::set(int32_t row, int32_t col, rt::Variant v) {
  const int64_t k = key(row, col);
  if (ordered_.empty() || ordered_.back().key < k) {
    if (v.is_empty()) return;
    ordered_.push_back(Item{k, std::move(v)});
    ++filled_;
    return;
  }
  auto it = std::lower_bound(ordered_.begin(), ordered_.end(), k,
                             [](const Item& i, int64_t x) { return i.key < x; });
  if (it != ordered_.end() && it->key == k) {
    filled_ += size_t(!v.is_empty()) - size_t(!it->value.is_empty());
    it->value = std::move(v);
    return;
  }
  if (v.is_empty()) {
    filled_ -= scattered_.erase(k);
    return;
  }
  auto [s, added] = scattered_.insert_or_assign(k, std::move(v));
  if (added) ++filled_;
}

void Values::for_each(
    const std::function<void(int32_t row, int32_t col, const rt::Variant&)>& fn) const {
  auto emit = [&](int64_t k, const rt::Variant& v) {
    fn(static_cast<int32_t>(k % rows_) + 1, static_cast<int32_t>(k / rows_) + 1, v);
  };
  auto s = scattered_.begin();
  for (const Item& i : ordered_) {
    for (; s != scattered_.end() && s->first < i.key; ++s) emit(s->first, s->second);
    if (!i.value.is_empty()) emit(i.key, i.value);
  }
  for (; s != scattered_.end(); ++s) emit(s->first, s->second);
}

}  // namespace tally::app
