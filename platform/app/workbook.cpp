#include "platform/app/workbook.h"

#include <filesystem>

#include "platform/app/app.h"
#include "platform/app/application.h"
#include "platform/app/constants.h"
#include "platform/app/files.h"
#include "platform/app/paths.h"
#include "platform/app/sheets.h"
#include "platform/app/worksheet.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text.h"
#include "platform/ui/user_interface.h"

namespace tally::app {

// ---- Workbooks ----

Workbooks::Workbooks(Ref<Application> app) : app_(std::move(app)) {}
Workbooks::~Workbooks() = default;

int32_t Workbooks::count() const { return static_cast<int32_t>(app_->open_books().size()); }

Ref<Workbook> Workbooks::item(const rt::Variant& index) const {
  const auto& books = app_->open_books();
  if (index.is_string()) {
    for (const auto& wb : books) {
      if (rt::equals_nocase(wb->name(), index.as_string())) return wb;
    }
    throw rt::Error(rt::err::kSubscript);
  }
  int32_t i = rt::to_long(index);
  if (i < 1 || i > count()) throw rt::Error(rt::err::kSubscript);
  return books[i - 1];
}

Ref<Workbook> Workbooks::add() { return app_->add_workbook(true); }

Ref<Workbook> Workbooks::open(const std::string& filename) {
  for (const auto& wb : app_->open_books()) {
    if (!wb->path().empty() && same_file(wb->full_name(), filename)) {
      Ref<Workbook> keep = wb;
      keep->activate();
      return keep;
    }
  }
  std::string native = native_path(filename);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(native, ec)) {
    rt::raise_app("'" + filename +
                  "' could not be found. Check the spelling of the file name, "
                  "and verify that the file location is correct.");
  }
  doc::Workbook d = detail::read_file(native);
  Ref<Workbook> wb = app_->add_workbook(false);
  detail::load_doc(*wb, d);
  std::filesystem::path abs = std::filesystem::absolute(native, ec);
  SplitPath sp = split_path(ec ? native : abs.string());
  wb->set_file(sp.folder, sp.name);
  app_->workbook_opened(wb);
  return wb;
}

// ---- Window ----

std::string Window::caption() const { return wb_ ? wb_->name() : std::string(); }

void Window::close(const rt::Variant& save_changes) {
  if (!wb_) throw rt::Error(rt::err::kObjectRequired);
  wb_->close(save_changes);
}

// ---- Workbook ----

Workbook::Workbook(Application* app, std::string name)
    : app_(app), book_(std::make_unique<cells::Book>()), name_(std::move(name)) {
  window_ = rt::make_ref<Window>(this);
  // CELL("row") and CELL("col") read the active cell of the sheet in view.
  book_->set_active_cell([this]() {
    if (!active_) return formula::CellPos{};
    formula::CellPos p = active_->active_cell();
    p.sheet = active_->id();
    return p;
  });
}

Workbook::~Workbook() { detach(); }

void Workbook::detach() {
  for (auto& ws : sheets_) ws->detach();
  if (window_) window_->detach();
  app_ = nullptr;
}

Application& Workbook::app() const {
  if (!app_) throw rt::Error(rt::err::kObjectRequired);
  return *app_;
}

Ref<Application> Workbook::application() const { return Ref<Application>(&app()); }

std::string Workbook::full_name() const { return path_.empty() ? name_ : path_ + "/" + name_; }

Ref<Sheets> Workbook::sheets() {
  app();  // a closed workbook has no sheets
  return rt::make_ref<Sheets>(Ref<Workbook>(this));
}

Ref<Sheets> Workbook::worksheets() { return sheets(); }

Ref<Worksheet> Workbook::sheets(const rt::Variant& index) { return sheets()->item(index); }

Ref<Worksheet> Workbook::active_sheet() const { return Ref<Worksheet>(active_); }

void Workbook::activate() { app().activate_workbook(this); }

int32_t Workbook::position_of(const Worksheet* ws) const {
  for (size_t i = 0; i < sheets_.size(); ++i) {
    if (sheets_[i].get() == ws) return static_cast<int32_t>(i + 1);
  }
  return 0;
}

Ref<Worksheet> Workbook::find_sheet(std::string_view name) const {
  for (const auto& ws : sheets_) {
    if (rt::equals_nocase(ws->name(), name)) return ws;
  }
  return {};
}

Ref<Worksheet> Workbook::insert_sheet(size_t at, std::string name) {
  formula::SheetId id = book_->add_sheet(std::move(name));
  auto ws = rt::make_ref<Worksheet>(this, id);
  sheets_.insert(sheets_.begin() + static_cast<std::ptrdiff_t>(std::min(at, sheets_.size())), ws);
  saved_ = false;
  return ws;
}

void Workbook::remove_sheet(Worksheet* ws) {
  int32_t pos = position_of(ws);
  if (pos == 0) return;
  Ref<Worksheet> keep = sheets_[pos - 1];
  sheets_.erase(sheets_.begin() + (pos - 1));
  std::erase(group_, ws);
  book_->remove_sheet(ws->id());
  ws->detach();
  if (active_ == ws) {
    // The sheet after the deleted one takes its place, or the one before.
    size_t next = std::min<size_t>(pos - 1, sheets_.size() - 1);
    active_ = sheets_.empty() ? nullptr : sheets_[next].get();
    group_.clear();
    if (active_) group_.push_back(active_);
  }
  saved_ = false;
}

void Workbook::set_active_sheet(Worksheet* ws) {
  active_ = ws;
  group_.assign(1, ws);
}

void Workbook::set_group(std::vector<Worksheet*> sheets) {
  if (sheets.empty()) return;
  if (std::find(sheets.begin(), sheets.end(), active_) == sheets.end()) active_ = sheets.front();
  group_ = std::move(sheets);
}

std::string Workbook::next_sheet_name() {
  while (true) {
    std::string name = "Sheet" + std::to_string(++sheet_counter_);
    if (!find_sheet(name)) return name;
  }
}

void Workbook::set_file(std::string folder, std::string name) {
  path_ = std::move(folder);
  name_ = std::move(name);
}

Ref<Window> Workbook::windows(int32_t index) const {
  if (index != 1) throw rt::Error(rt::err::kSubscript);
  return window_;
}

void Workbook::save() {
  // The application would show its Save As dialog here; macro code that
  // relies on that has no one to answer it, so the call fails instead.
  if (path_.empty()) {
    rt::raise_app("Method 'Save' of object '_Workbook' failed: '" + name_ +
                  "' has never been saved and has no file yet; use SaveAs to give it one");
  }
  detail::FileKind kind =
      extension_of(name_) == ".xls" ? detail::FileKind::Xls : detail::FileKind::Xlsx;
  detail::write_file(detail::to_doc(*this), full_name(), kind);
  saved_ = true;
}

void Workbook::save_as(const std::string& filename, const rt::Variant& file_format,
                       const std::string& password, const std::string& write_res_password, bool,
                       bool) {
  const std::string fail = "Method 'SaveAs' of object '_Workbook' failed";
  std::string why = bad_file_name(filename);
  if (!why.empty()) rt::raise_app(fail + ": " + why);
  if (!password.empty() || !write_res_password.empty()) {
    rt::raise_app(fail + ": passwords are not supported by this platform");
  }
  detail::FileKind kind;
  if (file_format.is_empty()) {
    kind = extension_of(filename) == ".xls" ? detail::FileKind::Xls : detail::FileKind::Xlsx;
  } else {
    int32_t f = rt::to_long(file_format);
    if (f == xlWorkbookNormal || f == xlExcel8) {
      kind = detail::FileKind::Xls;
    } else if (f == xlOpenXMLWorkbook || f == xlOpenXMLWorkbookMacroEnabled) {
      kind = detail::FileKind::Xlsx;
    } else {
      rt::raise_app(fail + ": file format " + std::to_string(f) + " is not supported");
    }
  }
  std::string native = native_path(filename);
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(native, ec);
  if (ec) rt::raise_app(fail + ": " + filename);
  bool alerts = app().display_alerts();
  if (std::filesystem::exists(abs, ec)) {
    if (std::filesystem::is_directory(abs, ec))
      rt::raise_app(fail + ": " + filename + " is a folder");
    if (alerts && !ui::current().prompt(ui::Prompt::ReplaceFile,
                                        "A file named '" + abs.string() +
                                            "' already exists in this location. Do you want "
                                            "to replace it?")) {
      rt::raise_app(fail);
    }
  }
  doc::Workbook d = detail::to_doc(*this);
  if (kind == detail::FileKind::Xls && !detail::fits_xls(d) && alerts &&
      !ui::current().prompt(ui::Prompt::FormatLimits,
                            "Some of the content beyond the file format's limits will be lost. "
                            "Continue?")) {
    rt::raise_app(fail);
  }
  detail::write_file(d, abs.string(), kind);
  SplitPath sp = split_path(abs.string());
  set_file(sp.folder, sp.name);
  saved_ = true;
}

void Workbook::close(const rt::Variant& save_changes) {
  Application& a = app();
  if (!save_changes.is_empty() && rt::to_bool(save_changes)) save();
  Ref<Workbook> keep(this);
  a.forget_workbook(this);
  detach();
}

}  // namespace tally::app
