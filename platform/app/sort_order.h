#pragma once
// The order in which Sort puts the rows, from the values of their key cells:
// ascending numbers < texts < FALSE < TRUE < error values (all equal), and
// blanks last whichever the direction; descending reverses the order of the
// non-blank kinds and within them. Texts compare through ICU's Chinese
// collation (pinyin, or stroke count), without regard to case unless asked.
// Equal keys keep their order.
#include <cstdint>
#include <vector>

#include "platform/formula/formula.h"

namespace tally::app {

struct SortKey {
  bool descending = false;
  bool stroke = false;  // xlStroke; otherwise pinyin
  bool match_case = false;
};

// order[i] is the index in `keys` of the row that goes to place i.
std::vector<int32_t> sort_order(const std::vector<formula::Value>& keys, const SortKey& how);

}  // namespace tally::app
