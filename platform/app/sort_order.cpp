#include "platform/app/sort_order.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include "platform/runtime/error.h"

namespace tally::app {

namespace {

int kind_of(const formula::Value& v) {
  if (formula::is_number(v)) return 0;
  if (formula::is_text(v)) return 1;
  if (formula::is_bool(v)) return 2;
  if (formula::is_error(v)) return 3;
  return 4;  // blank
}

std::unique_ptr<icu::Collator> make_collator(const SortKey& how) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale loc = how.stroke ? icu::Locale("zh@collation=stroke") : icu::Locale("zh");
  std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(loc, status));
  if (U_FAILURE(status) || !c) rt::raise_app("The sort order of Chinese texts is not available");
  c->setStrength(how.match_case ? icu::Collator::TERTIARY : icu::Collator::SECONDARY);
  return c;
}

}  // namespace

std::vector<int32_t> sort_order(const std::vector<formula::Value>& keys, const SortKey& how) {
  auto coll = make_collator(how);
  // Texts are converted once, not at every comparison.
  std::vector<icu::UnicodeString> texts(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    if (formula::is_text(keys[i])) {
      texts[i] = icu::UnicodeString::fromUTF8(std::get<std::string>(keys[i]));
    }
  }
  // <0 when a goes before b in ascending order, among the same kind.
  auto within = [&](int32_t a, int32_t b, int kind) -> int {
    switch (kind) {
      case 0: {
        double x = std::get<double>(keys[a]), y = std::get<double>(keys[b]);
        return x < y ? -1 : (x > y ? 1 : 0);
      }
      case 1: {
        UErrorCode st = U_ZERO_ERROR;
        return coll->compare(texts[a], texts[b], st);
      }
      case 2:
        return int(std::get<bool>(keys[a])) - int(std::get<bool>(keys[b]));
      default:
        return 0;
    }
  };
  std::vector<int32_t> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    int ka = kind_of(keys[a]), kb = kind_of(keys[b]);
    if (ka == 4 || kb == 4) return ka != 4 && kb == 4;
    if (ka != kb) return how.descending ? ka > kb : ka < kb;
    int c = within(a, b, ka);
    return how.descending ? c > 0 : c < 0;
  });
  return order;
}

}  // namespace tally::app
