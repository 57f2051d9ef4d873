#include "platform/app/sheets.h"

#include <algorithm>
#include <map>

#include "platform/app/app.h"
#include "platform/app/application.h"
#include "platform/app/conditions.h"
#include "platform/app/workbook.h"
#include "platform/app/worksheet.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text.h"
#include "platform/ui/user_interface.h"

namespace tally::app {

namespace {

Ref<Worksheet> sheet_arg(const rt::Variant& v) {
  if (!v.is_object()) throw rt::Error(rt::err::kTypeMismatch);
  Ref<Worksheet> ws = rt::ref_cast<Worksheet>(v.as_object());
  if (!ws) throw rt::Error(rt::err::kTypeMismatch);
  return ws;
}

// Copies one sheet's anchored things (what cells::Book does not hold).
void copy_sheet_extras(Worksheet& from, Worksheet& to) {
  to.merges() = from.merges();
  to.column_styles() = from.column_styles();
  to.column_widths() = from.column_widths();
  to.row_heights() = from.row_heights();
  to.default_column_width() = from.default_column_width();
  for (const auto& c : from.conditions()) {
    auto copy = rt::make_ref<FormatCondition>(&to, c->type(), c->ranges(), c->formula1());
    copy->format() = c->format();
    copy->set_stop_if_true(c->stop_if_true());
    copy->font_tint = c->font_tint;
    copy->pattern_color_index = c->pattern_color_index;
    to.conditions().push_back(copy);
  }
  for (const auto& c : from.controls()) to.add_control(c->control());
}

}  // namespace

Sheets::Sheets(const Ref<Workbook>& wb) : wb_(wb) {}

Sheets::Sheets(const Ref<Workbook>& wb, std::vector<Ref<Worksheet>> group)
    : wb_(wb), fixed_(true), group_(std::move(group)) {}

std::vector<Ref<Worksheet>> Sheets::members() const {
  if (fixed_) {
    for (const auto& ws : group_) {
      if (!ws->alive()) throw rt::Error(rt::err::kObjectRequired);
    }
    return group_;
  }
  wb_->app();  // a closed workbook's sheets are gone
  return wb_->sheet_list();
}

int32_t Sheets::count() const { return static_cast<int32_t>(members().size()); }

Ref<Worksheet> Sheets::item(const rt::Variant& index) const {
  std::vector<Ref<Worksheet>> all = members();
  if (index.is_string()) {
    for (const auto& ws : all) {
      if (rt::equals_nocase(ws->name(), index.as_string())) return ws;
    }
    throw rt::Error(rt::err::kSubscript);
  }
  int32_t i = rt::to_long(index);
  if (i < 1 || i > static_cast<int32_t>(all.size())) throw rt::Error(rt::err::kSubscript);
  return all[i - 1];
}

Ref<Sheets> Sheets::items(const std::vector<rt::Variant>& indexes) const {
  std::vector<Ref<Worksheet>> group;
  for (const auto& i : indexes) {
    Ref<Worksheet> ws = item(i);
    if (std::find(group.begin(), group.end(), ws) == group.end()) group.push_back(ws);
  }
  return rt::make_ref<Sheets>(wb_, std::move(group));
}

Ref<Worksheet> Sheets::add(const rt::Variant& before, const rt::Variant& after) {
  Workbook& wb = *wb_;
  size_t at;
  if (!before.is_empty()) {
    at = wb.position_of(sheet_arg(before).get());
    if (at == 0) rt::raise_app("Method 'Add' of object 'Sheets' failed");
    at -= 1;
  } else if (!after.is_empty()) {
    at = wb.position_of(sheet_arg(after).get());
    if (at == 0) rt::raise_app("Method 'Add' of object 'Sheets' failed");
  } else {
    Ref<Worksheet> active = wb.active_sheet();
    at = active ? wb.position_of(active.get()) - 1 : wb.sheet_list().size();
  }
  Ref<Worksheet> ws = wb.insert_sheet(at, wb.next_sheet_name());
  wb.set_active_sheet(ws.get());
  return ws;
}

void Sheets::select() {
  std::vector<Ref<Worksheet>> all = members();
  if (all.empty()) return;
  std::vector<Worksheet*> group;
  for (const auto& ws : all) group.push_back(ws.get());
  // The active sheet leads the group when it is part of it.
  Worksheet* active = wb_->active_sheet().get();
  auto it = std::find(group.begin(), group.end(), active);
  if (it != group.end()) std::rotate(group.begin(), it, it + 1);
  wb_->set_group(std::move(group));
}

void Sheets::copy() {
  std::vector<Ref<Worksheet>> all = members();
  if (all.empty()) return;
  Workbook& src = *wb_;
  Ref<Workbook> dst = src.app().add_workbook(false);
  // The copy starts from the same formats, so style ids carry over as they are.
  dst->styles().assign(src.styles().all());
  std::map<formula::SheetId, formula::SheetId> ids;
  std::vector<Ref<Worksheet>> made;
  for (const auto& ws : all) {
    Ref<Worksheet> copy = dst->insert_sheet(dst->sheet_list().size(), ws->name());
    ids[ws->id()] = copy->id();
    made.push_back(copy);
  }
  auto map = [&](formula::SheetId id) {
    auto it = ids.find(id);
    return it == ids.end() ? formula::kNoSheet : it->second;
  };
  for (size_t i = 0; i < all.size(); ++i) {
    dst->book().copy_sheet_from(src.book(), all[i]->id(), made[i]->id(), map);
    copy_sheet_extras(*all[i], *made[i]);
  }
  dst->set_active_sheet(made.front().get());
}

void Sheets::delete_() {
  std::vector<Ref<Worksheet>> all = members();
  Workbook& wb = *wb_;
  if (all.size() >= wb.sheet_list().size()) {
    rt::raise_app("A workbook must contain at least one visible worksheet.");
  }
  if (wb.app().display_alerts() &&
      !ui::current().prompt(ui::Prompt::DeleteSheet,
                            "Microsoft Excel will permanently delete this sheet. Do you want to "
                            "continue?")) {
    return;
  }
  for (const auto& ws : all) wb.remove_sheet(ws.get());
}

}  // namespace tally::app
