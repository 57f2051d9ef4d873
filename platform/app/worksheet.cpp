#include "platform/app/worksheet.h"

#include <algorithm>
#include <unordered_map>

#include "platform/app/app.h"
#include "platform/app/application.h"
#include "platform/app/conditions.h"
#include "platform/app/range.h"
#include "platform/app/sheets.h"
#include "platform/app/workbook.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text.h"

namespace tally::app {

namespace {

// Past this many cells a format goes to existing cells only; an area that
// large is a whole row or a whole sheet, and making its cells would cost
// memory for nothing.
constexpr int64_t kMaxMadeCells = 4'000'000;

Rect whole_rows_rect(int32_t r1, int32_t r2) { return Rect{r1, 1, r2, kMaxCols}; }
Rect whole_cols_rect(int32_t c1, int32_t c2) { return Rect{1, c1, kMaxRows, c2}; }

[[noreturn]] void bad_address(std::string_view what) {
  rt::raise_app("Method 'Range' of object '_Worksheet' failed: \"" + std::string(what) + "\"");
}

}  // namespace

std::string bad_sheet_name(const std::string& name) {
  int64_t len = rt::utf16_length(name);
  if (len < 1 || len > 31) return "a sheet name has 1 to 31 characters";
  if (name.find_first_of(":\\/?*[]") != std::string::npos) {
    return "a sheet name cannot hold : \\ / ? * [ or ]";
  }
  if (rt::equals_nocase(name, "History")) return "\"History\" is reserved";
  return {};
}

Worksheet::Worksheet(Workbook* wb, formula::SheetId id) : wb_(wb), id_(id) { active_.sheet = id; }

// Conditions handed out keep a plain pointer back to their sheet.
Worksheet::~Worksheet() {
  for (auto& c : conditions_) c->detach();
}

Workbook& Worksheet::workbook() const {
  if (!wb_) throw rt::Error(rt::err::kObjectRequired);
  return *wb_;
}

cells::Book& Worksheet::book() const { return workbook().book(); }

std::string Worksheet::name() const { return book().sheet_name(id_); }

void Worksheet::set_name(const std::string& name) {
  std::string why = bad_sheet_name(name);
  if (why.empty()) {
    Ref<Worksheet> other = workbook().find_sheet(name);
    if (other && other.get() != this) {
      why = "Cannot rename a sheet to the same name as another sheet";
    }
  }
  if (!why.empty()) rt::raise_app("Unable to set the Name property of the Worksheet class: " + why);
  book().rename_sheet(id_, name);
  workbook().mark_changed();
}

int32_t Worksheet::index() const { return workbook().position_of(this); }

Ref<Workbook> Worksheet::parent() const { return Ref<Workbook>(&workbook()); }

Ref<Range> Worksheet::range(std::string_view address) {
  std::vector<Rect> areas;
  if (!parse_address(address, areas)) bad_address(address);
  return rt::make_ref<Range>(Ref<Worksheet>(this), std::move(areas));
}

Ref<Range> Worksheet::range(const Ref<Range>& a, const Ref<Range>& b) {
  if (!a || !b) throw rt::Error(rt::err::kObjectRequired);
  if (a->worksheet().get() != this || b->worksheet().get() != this) {
    rt::raise_app("Method 'Range' of object '_Worksheet' failed");
  }
  return rt::make_ref<Range>(Ref<Worksheet>(this),
                             std::vector<Rect>{bounding(a->first(), b->first())});
}

Ref<Range> Worksheet::cells() {
  return rt::make_ref<Range>(Ref<Worksheet>(this),
                             std::vector<Rect>{Rect{1, 1, kMaxRows, kMaxCols}});
}

Ref<Range> Worksheet::cells(int32_t row, int32_t col) {
  if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols) {
    rt::raise_app("Application-defined or object-defined error");
  }
  return rt::make_ref<Range>(Ref<Worksheet>(this), std::vector<Rect>{Rect{row, col, row, col}});
}

Ref<Range> Worksheet::rows(const rt::Variant& index) {
  if (index.is_string()) {
    std::vector<Rect> areas;
    std::string text = index.as_string();
    if (text.find(':') == std::string::npos) text += ":" + text;
    if (!parse_address(text, areas) || !whole_rows(areas.front())) bad_address(index.as_string());
    return rt::make_ref<Range>(Ref<Worksheet>(this), std::move(areas));
  }
  int32_t r = rt::to_long(index);
  if (r < 1 || r > kMaxRows) rt::raise_app("Application-defined or object-defined error");
  return rt::make_ref<Range>(Ref<Worksheet>(this), std::vector<Rect>{whole_rows_rect(r, r)});
}

Ref<Range> Worksheet::columns(const rt::Variant& index) {
  if (index.is_string()) {
    std::vector<Rect> areas;
    std::string text = index.as_string();
    if (text.find(':') == std::string::npos) text += ":" + text;
    if (!parse_address(text, areas) || !whole_columns(areas.front())) {
      bad_address(index.as_string());
    }
    return rt::make_ref<Range>(Ref<Worksheet>(this), std::move(areas));
  }
  int32_t c = rt::to_long(index);
  if (c < 1 || c > kMaxCols) rt::raise_app("Application-defined or object-defined error");
  return rt::make_ref<Range>(Ref<Worksheet>(this), std::vector<Rect>{whole_cols_rect(c, c)});
}

Ref<Range> Worksheet::used_range() {
  Rect r;
  if (!book().used_rect(id_, r)) r = Rect{};
  for (const Rect& m : merges_) r = bounding(r, m);
  return rt::make_ref<Range>(Ref<Worksheet>(this), std::vector<Rect>{r});
}

void Worksheet::set_scroll_area(const std::string& address) {
  if (!address.empty()) {
    std::vector<Rect> areas;
    if (!parse_address(address, areas) || areas.size() != 1) {
      rt::raise_app("Unable to set the ScrollArea property of the Worksheet class");
    }
    scroll_area_ = format_address(areas.front());
  } else {
    scroll_area_.clear();
  }
}

void Worksheet::select() {
  Workbook& wb = workbook();
  wb.set_active_sheet(this);
}

void Worksheet::activate() {
  Workbook& wb = workbook();
  wb.set_active_sheet(this);
  wb.activate();
}

void Worksheet::delete_() {
  Ref<Workbook> wb(&workbook());
  Sheets(wb, {Ref<Worksheet>(this)}).delete_();
}

Ref<OLEObject> Worksheet::ole_objects(const std::string& name) const {
  for (const auto& c : controls_) {
    if (rt::equals_nocase(c->name(), name)) return c;
  }
  rt::raise_app("Unable to get the OLEObjects property of the Worksheet class: no control named " +
                name);
}

void Worksheet::add_control(doc::Control c) {
  controls_.push_back(rt::make_ref<OLEObject>(std::move(c)));
}

const Rect* Worksheet::merge_at(int32_t row, int32_t col) const {
  for (const Rect& m : merges_) {
    if (m.contains(row, col)) return &m;
  }
  return nullptr;
}

uint32_t Worksheet::style_at(int32_t row, int32_t col) const {
  if (const cells::Cell* c = book().cell(id_, row, col)) return c->style;
  auto it = col_styles_.find(col);
  return it == col_styles_.end() ? 0 : it->second;
}

void Worksheet::modify_styles(const Rect& r, const std::function<void(doc::Style&)>& fn) {
  Workbook& wb = workbook();
  StyleTable& table = wb.styles();
  std::unordered_map<uint32_t, uint32_t> changed;  // old id → new id
  auto remap = [&](uint32_t old) {
    auto it = changed.find(old);
    if (it != changed.end()) return it->second;
    doc::Style s = table.get(old);
    fn(s);
    uint32_t id = table.intern(s);
    changed.emplace(old, id);
    return id;
  };
  cells::Book& b = book();
  std::vector<std::pair<int32_t, int32_t>> existing;
  b.for_each_cell(id_, r, [&](int32_t row, int32_t col, const cells::Cell&) {
    existing.emplace_back(row, col);
  });
  if (whole_columns(r)) {
    for (int32_t c = r.col1; c <= r.col2; ++c) {
      auto it = col_styles_.find(c);
      uint32_t id = remap(it == col_styles_.end() ? 0 : it->second);
      if (id == 0) {
        col_styles_.erase(c);
      } else {
        col_styles_[c] = id;
      }
    }
    for (auto [row, col] : existing) b.set_style(id_, row, col, remap(b.style(id_, row, col)));
  } else if (whole_rows(r)) {
    // Whole rows: the cells up to the last used column take the format; a
    // row style of its own the file forms here do not carry.
    Rect used;
    if (b.used_rect(id_, used) && used.col2 < kMaxCols && r.rows() * used.col2 <= kMaxMadeCells) {
      modify_styles(Rect{r.row1, 1, r.row2, used.col2}, fn);
      return;
    }
    for (auto [row, col] : existing) b.set_style(id_, row, col, remap(b.style(id_, row, col)));
  } else if (r.rows() * r.cols() > kMaxMadeCells) {
    for (auto [row, col] : existing) b.set_style(id_, row, col, remap(b.style(id_, row, col)));
  } else {
    for (int32_t col = r.col1; col <= r.col2; ++col) {
      for (int32_t row = r.row1; row <= r.row2; ++row) {
        uint32_t id = remap(style_at(row, col));
        if (id != 0 || b.cell(id_, row, col)) b.set_style(id_, row, col, id);
      }
    }
  }
  wb.mark_changed();
}

void Worksheet::follow_shift(const formula::Shift& s) {
  std::vector<Rect> kept;
  for (Rect m : merges_) {
    if (cells::Book::shift_rect(s, m) && (m.rows() > 1 || m.cols() > 1)) kept.push_back(m);
  }
  merges_ = std::move(kept);
  for (auto it = conditions_.begin(); it != conditions_.end();) {
    std::vector<Rect> left;
    for (Rect r : (*it)->ranges()) {
      if (cells::Book::shift_rect(s, r)) left.push_back(r);
    }
    if (left.empty()) {
      (*it)->detach();
      it = conditions_.erase(it);
    } else {
      (*it)->ranges() = std::move(left);
      ++it;
    }
  }
  if (!scroll_area_.empty()) {
    std::vector<Rect> areas;
    parse_address(scroll_area_, areas);
    Rect r = areas.front();
    scroll_area_ = cells::Book::shift_rect(s, r) ? format_address(r) : std::string();
  }
  // Whole columns deleted or inserted carry their formats and widths along.
  bool columns = (s.kind == formula::Shift::DeleteLeft || s.kind == formula::Shift::InsertRight) &&
                 whole_columns(s.rect);
  bool rows = (s.kind == formula::Shift::DeleteUp || s.kind == formula::Shift::InsertDown) &&
              whole_rows(s.rect);
  auto move_keys = [&](auto& map, int32_t first, int32_t last, bool del) {
    using Map = std::remove_reference_t<decltype(map)>;
    Map out;
    int32_t n = last - first + 1;
    for (auto& [k, v] : map) {
      if (k < first) {
        out[k] = v;
      } else if (del) {
        if (k > last) out[k - n] = v;
      } else {
        out[k + n] = v;
      }
    }
    map = std::move(out);
  };
  if (columns) {
    bool del = s.kind == formula::Shift::DeleteLeft;
    move_keys(col_styles_, s.rect.col1, s.rect.col2, del);
    move_keys(col_widths_, s.rect.col1, s.rect.col2, del);
  }
  if (rows) move_keys(row_heights_, s.rect.row1, s.rect.row2, s.kind == formula::Shift::DeleteUp);
}

void Worksheet::set_selection(std::vector<Rect> areas, int32_t row, int32_t col) {
  selection_ = std::move(areas);
  active_.row = row;
  active_.col = col;
}

}  // namespace tally::app
