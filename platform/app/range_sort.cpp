// Range.Sort by one key, top to bottom.
#include <numeric>
#include <vector>

#include "platform/app/app.h"
#include "platform/app/range.h"
#include "platform/app/sort_order.h"
#include "platform/app/workbook.h"
#include "platform/app/worksheet.h"
#include "platform/runtime/error.h"

namespace tally::app {

namespace {
[[noreturn]] void sort_failed(const std::string& why) {
  rt::raise_app("Sort method of Range class failed: " + why);
}
}  // namespace

void Range::sort(const SortArgs& a) {
  if (a.orientation != xlTopToBottom) sort_failed("only top-to-bottom sorting is supported");
  if (a.order1 != xlAscending && a.order1 != xlDescending) sort_failed("the order is not valid");
  if (a.header != xlYes && a.header != xlNo && a.header != xlGuess) {
    sort_failed("the header argument is not valid");
  }
  Rect r = first();
  cells::Book& b = ws_->book();
  formula::SheetId id = ws_->id();
  // Whole columns sort what is there, not a million empty rows.
  Rect used;
  if (!b.used_rect(id, used)) return;
  if (r.row2 > used.row2) r.row2 = used.row2;
  if (r.col2 > used.col2 && whole_rows(r)) r.col2 = used.col2;
  if (r.row1 > r.row2) return;
  int32_t key_col = r.col1;
  if (a.key1) {
    if (a.key1->worksheet().get() != ws_.get()) sort_failed("the key is on another sheet");
    key_col = a.key1->column();
    if (key_col < r.col1 || key_col > r.col2) {
      sort_failed("the sort reference is not valid: the key lies outside the range");
    }
  }
  bool header = a.header == xlYes;
  if (a.header == xlGuess && r.rows() > 1) {
    // A text key above number keys reads as a header row.
    formula::Value top = b.value(id, r.row1, key_col);
    bool below_numbers = true, any = false;
    for (int32_t row = r.row1 + 1; row <= r.row2 && below_numbers; ++row) {
      formula::Value v = b.value(id, row, key_col);
      if (formula::is_blank(v)) continue;
      any = true;
      below_numbers = formula::is_number(v);
    }
    header = formula::is_text(top) && any && below_numbers;
  }
  if (header) ++r.row1;
  if (r.row1 >= r.row2) return;
  std::vector<formula::Value> keys;
  keys.reserve(static_cast<size_t>(r.rows()));
  for (int32_t row = r.row1; row <= r.row2; ++row) keys.push_back(b.value(id, row, key_col));
  SortKey how;
  how.descending = a.order1 == xlDescending;
  how.stroke = a.sort_method == xlStroke;
  how.match_case = a.match_case;
  std::vector<int32_t> order = sort_order(keys, how);
  std::vector<int32_t> same(order.size());
  std::iota(same.begin(), same.end(), 0);
  if (order == same) return;
  b.permute_rows(id, r, order);
  ws_->workbook().mark_changed();
}

}  // namespace tally::app
