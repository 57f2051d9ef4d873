#include "platform/app/conditions.h"

#include <algorithm>

#include "platform/app/app.h"
#include "platform/app/constants.h"
#include "platform/app/format.h"
#include "platform/app/range.h"
#include "platform/app/workbook.h"
#include "platform/app/worksheet.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/error.h"

namespace tally::app {

FormatCondition::FormatCondition(Worksheet* ws, int32_t type, std::vector<Rect> ranges,
                                 std::string formula1)
    : ws_(ws), type_(type), ranges_(std::move(ranges)), formula1_(std::move(formula1)) {}

Worksheet& FormatCondition::sheet() const {
  if (!ws_ || !ws_->alive()) throw rt::Error(rt::err::kObjectRequired);
  return *ws_;
}

int32_t FormatCondition::priority() const {
  auto& all = sheet().conditions();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].get() == this) return static_cast<int32_t>(i + 1);
  }
  throw rt::Error(rt::err::kObjectRequired);
}

void FormatCondition::set_first_priority() {
  auto& all = sheet().conditions();
  auto it = std::find_if(all.begin(), all.end(),
                         [&](const Ref<FormatCondition>& c) { return c.get() == this; });
  if (it == all.end()) throw rt::Error(rt::err::kObjectRequired);
  std::rotate(all.begin(), it, it + 1);
  sheet().workbook().mark_changed();
}

Ref<Font> FormatCondition::font() { return rt::make_ref<Font>(Ref<FormatCondition>(this)); }
Ref<Interior> FormatCondition::interior() {
  return rt::make_ref<Interior>(Ref<FormatCondition>(this));
}

void FormatCondition::delete_() {
  Worksheet& ws = sheet();
  Ref<FormatCondition> keep(this);
  std::erase_if(ws.conditions(), [&](const Ref<FormatCondition>& c) { return c.get() == this; });
  ws_ = nullptr;
  ws.workbook().mark_changed();
}

std::vector<Ref<FormatCondition>> FormatConditions::applying() const {
  std::vector<Ref<FormatCondition>> out;
  for (const auto& c : range_->worksheet()->conditions()) {
    bool applies = std::any_of(c->ranges().begin(), c->ranges().end(), [&](const Rect& r) {
      return std::any_of(range_->areas().begin(), range_->areas().end(),
                         [&](const Rect& a) { return overlaps(a, r); });
    });
    if (applies) out.push_back(c);
  }
  return out;
}

int32_t FormatConditions::count() const { return static_cast<int32_t>(applying().size()); }

Ref<FormatCondition> FormatConditions::item(int32_t index) const {
  auto all = applying();
  if (index < 1 || index > static_cast<int32_t>(all.size())) throw rt::Error(rt::err::kSubscript);
  return all[index - 1];
}

Ref<FormatCondition> FormatConditions::add(int32_t type, const rt::Variant&,
                                           const std::string& formula1) {
  if (type != xlExpression) {
    rt::raise_app(
        "Add method of FormatConditions class failed: only expression conditions are supported");
  }
  if (formula1.size() < 2 || formula1[0] != '=') {
    rt::raise_app("Add method of FormatConditions class failed: the formula must start with \"=\"");
  }
  Worksheet& ws = *range_->worksheet();
  // Parsed once here so that a formula the sheet cannot hold fails now, not at save.
  formula::parse(formula1, formula::Notation::A1,
                 formula::CellPos{ws.id(), range_->row(), range_->column()}, ws.book());
  auto c = rt::make_ref<FormatCondition>(&ws, type, range_->areas(), formula1);
  ws.conditions().push_back(c);
  ws.workbook().mark_changed();
  return c;
}

void FormatConditions::delete_() {
  for (const auto& c : applying()) c->delete_();
}

}  // namespace tally::app
