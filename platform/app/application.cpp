#include "platform/app/application.h"

#include <algorithm>

#include "platform/app/app.h"
#include "platform/app/range.h"
#include "platform/app/sheets.h"
#include "platform/app/workbook.h"
#include "platform/app/worksheet.h"
#include "platform/runtime/error.h"
#include "platform/ui/user_interface.h"

namespace tally::app {

Application::Application() = default;

Application::~Application() {
  for (auto& wb : books_) wb->detach();
  if (this_workbook_ && this_workbook_->is_open()) this_workbook_->detach();
}

Ref<Workbooks> Application::workbooks() { return rt::make_ref<Workbooks>(Ref<Application>(this)); }

Ref<Workbook> Application::active_workbook() const {
  return books_.empty() ? Ref<Workbook>() : books_.back();
}

Ref<Workbook> Application::this_workbook() const { return this_workbook_; }
void Application::set_this_workbook(const Ref<Workbook>& wb) { this_workbook_ = wb; }

Workbook& Application::active() const {
  if (books_.empty()) throw rt::Error(rt::err::kObjectNotSet);
  return *books_.back();
}

Ref<Worksheet> Application::active_sheet() const {
  Ref<Worksheet> ws = active().active_sheet();
  if (!ws) throw rt::Error(rt::err::kObjectNotSet);
  return ws;
}

Ref<Range> Application::active_cell() const {
  Ref<Worksheet> ws = active_sheet();
  formula::CellPos p = ws->active_cell();
  return ws->cells(p.row, p.col);
}

Ref<Window> Application::active_window() const { return active().windows(1); }

Ref<Range> Application::selection() const {
  Ref<Worksheet> ws = active_sheet();
  return rt::make_ref<Range>(ws, ws->selection());
}

Ref<Sheets> Application::sheets() const { return active().sheets(); }
Ref<Sheets> Application::worksheets() const { return active().sheets(); }
Ref<Worksheet> Application::sheets(const rt::Variant& index) const {
  return active().sheets(index);
}
Ref<Range> Application::range(std::string_view address) const {
  return active_sheet()->range(address);
}
Ref<Range> Application::range(const Ref<Range>& a, const Ref<Range>& b) const {
  // Corner cells name their own sheet; both must be on the same one.
  if (!a || !b) throw rt::Error(rt::err::kObjectRequired);
  return a->worksheet()->range(a, b);
}
Ref<Range> Application::cells() const { return active_sheet()->cells(); }
Ref<Range> Application::cells(int32_t row, int32_t col) const {
  return active_sheet()->cells(row, col);
}
Ref<Range> Application::rows(const rt::Variant& index) const { return active_sheet()->rows(index); }
Ref<Range> Application::columns(const rt::Variant& index) const {
  return active_sheet()->columns(index);
}

rt::Variant Application::get_open_filename(const std::string&, int32_t, const std::string& title,
                                           const std::string&, bool) {
  std::optional<std::string> chosen = ui::current().open_file(title);
  if (!chosen) return rt::Variant(false);
  return rt::Variant(*chosen);
}

void Application::msg_box(const std::string& text) { ui::current().message_box(text); }

Ref<Workbook> Application::add_workbook(bool with_sheet) {
  auto wb = rt::make_ref<Workbook>(this, "Book" + std::to_string(++book_counter_));
  if (today_) wb->book().set_today(today_);
  if (with_sheet) wb->set_active_sheet(wb->insert_sheet(0, wb->next_sheet_name()).get());
  books_.push_back(wb);
  return wb;
}

void Application::set_today(std::function<double()> today) {
  today_ = std::move(today);
  if (!today_) return;
  for (auto& wb : books_) wb->book().set_today(today_);
}

void Application::activate_workbook(Workbook* wb) {
  auto it = std::find_if(books_.begin(), books_.end(),
                         [&](const Ref<Workbook>& b) { return b.get() == wb; });
  if (it == books_.end()) return;
  Ref<Workbook> keep = *it;
  books_.erase(it);
  books_.push_back(keep);
}

void Application::forget_workbook(Workbook* wb) {
  std::erase_if(books_, [&](const Ref<Workbook>& b) { return b.get() == wb; });
}

void Application::workbook_opened(const Ref<Workbook>& wb) {
  if (enable_events_ && on_open_) on_open_(wb);
}

}  // namespace tally::app
