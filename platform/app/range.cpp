#include "platform/app/range.h"

#include <algorithm>
#include <unordered_map>

#include "platform/app/app.h"
#include "platform/app/application.h"
#include "platform/app/styles.h"
#include "platform/app/workbook.h"
#include "platform/app/worksheet.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/date.h"
#include "platform/runtime/error.h"
#include "platform/runtime/number_text.h"

namespace tally::app {

namespace {

// The short date form the cell of a date takes when it has no date format.
constexpr const char* kDateFormat = "yyyy/m/d";

formula::Value to_cell_value(const rt::Variant& v) {
  switch (v.type()) {
    case rt::VarType::Empty:
    case rt::VarType::Null:
      return formula::Blank{};
    case rt::VarType::Boolean:
      return v.as_bool();
    case rt::VarType::String:
      return v.as_string();
    case rt::VarType::Error:
      return v.as_error();
    case rt::VarType::Object:
      throw rt::Error(rt::err::kTypeMismatch);
    default:
      return v.number();
  }
}

rt::Variant to_variant(const formula::Value& v, bool date) {
  return std::visit(
      [&](const auto& x) -> rt::Variant {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, formula::Blank>) {
          return rt::Variant();
        } else if constexpr (std::is_same_v<T, double>) {
          return date ? rt::Variant(rt::Date{x}) : rt::Variant(x);
        } else {
          return rt::Variant(x);
        }
      },
      v);
}

std::string constant_text(const formula::Value& v) {
  if (formula::is_number(v)) return rt::number_text(std::get<double>(v));
  if (formula::is_text(v)) return std::get<std::string>(v);
  if (formula::is_bool(v)) return std::get<bool>(v) ? "TRUE" : "FALSE";
  if (formula::is_error(v)) return std::string(rt::cell_error_text(std::get<rt::CellError>(v)));
  return {};
}

// Formula speaks the macro language, whose dates are month/day/year whatever
// the short date setting is; typing this text back gives the same date.
std::string us_date_text(double serial) {
  std::string out;
  if (serial >= 1) {
    rt::DateParts d = rt::date_parts(serial);
    out = std::to_string(d.month) + '/' + std::to_string(d.day) + '/' + std::to_string(d.year);
  }
  rt::TimeParts t = rt::time_parts(serial);
  if (t.hour == 0 && t.minute == 0 && t.second == 0 && !out.empty()) return out;
  auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
  int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  if (!out.empty()) out += ' ';
  out += std::to_string(hour12) + ':' + two(t.minute) + ':' + two(t.second) +
         (t.hour < 12 ? " AM" : " PM");
  return out;
}

// A constant as Formula shows it: a number of a date format as its date.
std::string constant_formula_text(const cells::Cell& c, Worksheet& ws) {
  // A number no date can show (negative, past 9999) stays a number.
  if (formula::is_number(c.value) && std::get<double>(c.value) >= 0 &&
      std::get<double>(c.value) < rt::kMaxDateSerial + 1 &&
      is_date_format(ws.workbook().styles().get(c.style).number_format)) {
    return us_date_text(std::get<double>(c.value));
  }
  return constant_text(c.value);
}

}  // namespace

Range::Range(Ref<Worksheet> ws, std::vector<Rect> areas)
    : ws_(std::move(ws)), areas_(std::move(areas)) {
  if (!ws_) throw rt::Error(rt::err::kObjectRequired);
  if (areas_.empty()) areas_.push_back(Rect{});
}

Ref<Range> Range::make(std::vector<Rect> areas) const {
  return rt::make_ref<Range>(ws_, std::move(areas));
}

int64_t Range::count() const {
  int64_t n = 0;
  for (const Rect& r : areas_) n += r.rows() * r.cols();
  return n;
}

std::string Range::address(bool absolute) const {
  std::string s;
  for (const Rect& r : areas_) {
    if (!s.empty()) s += ",";
    s += format_address(r, absolute);
  }
  return s;
}

Ref<Range> Range::cells(int32_t row, int32_t col) const {
  int64_t r = int64_t(first().row1) + row - 1, c = int64_t(first().col1) + col - 1;
  if (r < 1 || r > kMaxRows || c < 1 || c > kMaxCols) {
    rt::raise_app("Application-defined or object-defined error");
  }
  return make({Rect{int32_t(r), int32_t(c), int32_t(r), int32_t(c)}});
}

Ref<Range> Range::range(std::string_view address) const {
  std::vector<Rect> areas;
  if (!parse_address(address, areas)) rt::raise_app("Method 'Range' of object 'Range' failed");
  for (Rect& a : areas) {
    int64_t dr = first().row1 - 1, dc = first().col1 - 1;
    if (a.row2 + dr > kMaxRows || a.col2 + dc > kMaxCols) {
      rt::raise_app("Method 'Range' of object 'Range' failed");
    }
    a = Rect{int32_t(a.row1 + dr), int32_t(a.col1 + dc), int32_t(a.row2 + dr),
             int32_t(a.col2 + dc)};
  }
  return make(std::move(areas));
}

Ref<Range> Range::offset(int32_t rows, int32_t cols) const {
  Rect a = first();
  int64_t r1 = int64_t(a.row1) + rows, r2 = int64_t(a.row2) + rows;
  int64_t c1 = int64_t(a.col1) + cols, c2 = int64_t(a.col2) + cols;
  if (r1 < 1 || r2 > kMaxRows || c1 < 1 || c2 > kMaxCols) {
    rt::raise_app("Application-defined or object-defined error");
  }
  return make({Rect{int32_t(r1), int32_t(c1), int32_t(r2), int32_t(c2)}});
}

Ref<Range> Range::resize(int32_t rows, int32_t cols) const {
  Rect a = first();
  if (rows < 1 || cols < 1 || int64_t(a.row1) + rows - 1 > kMaxRows ||
      int64_t(a.col1) + cols - 1 > kMaxCols) {
    rt::raise_app("Application-defined or object-defined error");
  }
  return make({Rect{a.row1, a.col1, a.row1 + rows - 1, a.col1 + cols - 1}});
}

Ref<Range> Range::entire_row() const {
  std::vector<Rect> out;
  for (const Rect& r : areas_) out.push_back(Rect{r.row1, 1, r.row2, kMaxCols});
  return make(std::move(out));
}

Ref<Range> Range::entire_column() const {
  std::vector<Rect> out;
  for (const Rect& r : areas_) out.push_back(Rect{1, r.col1, kMaxRows, r.col2});
  return make(std::move(out));
}

// ---- values ----

rt::Variant Range::value() const {
  int32_t r = row(), c = column();
  if (const Rect* m = ws_->merge_at(r, c); m && (m->row1 != r || m->col1 != c)) return {};
  formula::Value v = ws_->book().value(ws_->id(), r, c);
  bool date = formula::is_number(v) &&
              is_date_format(ws_->workbook().styles().get(ws_->style_at(r, c)).number_format);
  return to_variant(v, date);
}

rt::Variant Range::value2() const {
  rt::Variant v = value();
  if (v.type() == rt::VarType::Date) return rt::Variant(v.as_date().serial);
  return v;
}

void Range::assign(int32_t row, int32_t col, const rt::Variant& v, bool replacing) const {
  cells::Book& b = ws_->book();
  formula::SheetId id = ws_->id();
  // A cell made in a formatted column takes the column's format. When the
  // whole range is being replaced, a cell without a format of its own counts
  // as made anew: clearing the range first would have removed it.
  const cells::Cell* old = b.cell(id, row, col);
  if (!old) {
    uint32_t col_style = ws_->style_at(row, col);
    if (col_style != 0) b.set_style(id, row, col, col_style);
  } else if (replacing && old->style == 0) {
    auto it = ws_->column_styles().find(col);
    if (it != ws_->column_styles().end() && it->second != 0) b.set_style(id, row, col, it->second);
  }
  if (v.is_string()) {
    const std::string& s = v.as_string();
    double n;
    if (s.empty()) {
      b.set_value(id, row, col, formula::Blank{});
    } else if (s[0] == '\'') {
      // The apostrophe marks a text as typed and is not part of it.
      if (s.size() == 1) {
        b.set_value(id, row, col, formula::Blank{});
      } else {
        b.set_value(id, row, col, s.substr(1));
      }
    } else if (s[0] == '=' && s.size() > 1) {
      b.set_formula(id, row, col, s, formula::Notation::A1);
      const cells::Cell* cell = b.cell(id, row, col);
      if (cell && cell->formula && formula::gives_date(*cell->formula) &&
          !is_date_format(ws_->workbook().styles().get(cell->style).number_format)) {
        ws_->modify_styles(Rect{row, col, row, col},
                           [](doc::Style& st) { st.number_format = kDateFormat; });
      }
    } else if (rt::read_number(s, n) == rt::NumberRead::Ok) {
      b.set_value(id, row, col, n);
    } else {
      b.set_value(id, row, col, s);
    }
    return;
  }
  b.set_value(id, row, col, to_cell_value(v));
  if (v.type() == rt::VarType::Date &&
      !is_date_format(ws_->workbook().styles().get(ws_->style_at(row, col)).number_format)) {
    ws_->modify_styles(Rect{row, col, row, col},
                       [](doc::Style& st) { st.number_format = kDateFormat; });
  }
}

void Range::set_value(const rt::Variant& v) {
  if (v.is_empty() || v.is_null() || (v.is_string() && v.as_string().empty())) {
    clear_contents();
    return;
  }
  for (const Rect& r : areas_) {
    if (r.rows() * r.cols() > 4'000'000) {
      rt::raise_app("Unable to set the Value property of the Range class: the range is too large");
    }
    for (int32_t col = r.col1; col <= r.col2; ++col) {
      for (int32_t row = r.row1; row <= r.row2; ++row) assign(row, col, v);
    }
  }
  ws_->workbook().mark_changed();
}

Values Range::values() const {
  const Rect& r = first();
  Values out(static_cast<int32_t>(r.rows()), static_cast<int32_t>(r.cols()));
  cells::Book& b = ws_->book();
  struct Filled {
    int32_t row, col;
    uint32_t style;
  };
  std::vector<Filled> filled;
  b.for_each_cell(ws_->id(), r, [&](int32_t row, int32_t col, const cells::Cell& c) {
    if (c.has_content()) filled.push_back(Filled{row, col, c.style});
  });
  std::vector<Rect> merges;
  for (const Rect& m : ws_->merges()) {
    if (overlaps(m, r)) merges.push_back(m);
  }
  // A sheet has a handful of formats over many cells: each format's number
  // format is looked at once, not once per cell.
  const StyleTable& styles = ws_->workbook().styles();
  std::unordered_map<uint32_t, bool> date_style;
  auto is_date_style = [&](uint32_t style) {
    auto [it, added] = date_style.try_emplace(style, false);
    if (added) it->second = is_date_format(styles.get(style).number_format);
    return it->second;
  };
  for (const Filled& f : filled) {
    bool hidden = std::any_of(merges.begin(), merges.end(), [&](const Rect& m) {
      return m.contains(f.row, f.col) && (m.row1 != f.row || m.col1 != f.col);
    });
    if (hidden) continue;
    formula::Value v = b.value(ws_->id(), f.row, f.col);
    bool date = formula::is_number(v) && is_date_style(f.style);
    out.set(f.row - r.row1 + 1, f.col - r.col1 + 1, to_variant(v, date));
  }
  return out;
}

void Range::set_values(const Values& v) {
  const Rect& r = first();
  if (v.rows() == 1 && v.cols() == 1) {
    set_value(v.at(1, 1));
    return;
  }
  cells::Book& b = ws_->book();
  const formula::SheetId id = ws_->id();
  // The range takes the array's elements and is empty elsewhere. Rather than
  // clearing it first, each cell is written in place and only the cells the
  // array leaves empty are cleared: a range written back with its own value
  // (a freeze) then changes no cell it need not change, and both the array
  // and the store go column by column, so the two walk side by side.
  std::vector<std::pair<int32_t, int32_t>> existing;  // (col, row) of cells with content
  b.for_each_cell(id, r, [&](int32_t row, int32_t col, const cells::Cell& c) {
    if (c.has_content()) existing.emplace_back(col, row);
  });
  size_t next = 0;
  auto clear_before = [&](std::pair<int32_t, int32_t> at) {
    for (; next < existing.size() && existing[next] < at; ++next) {
      const auto [col, row] = existing[next];
      b.clear_contents(id, Rect{row, col, row, col});
    }
    if (next < existing.size() && existing[next] == at) ++next;
  };
  int32_t at_row = r.row1, at_col = r.col1;
  try {
    v.for_each([&](int32_t row, int32_t col, const rt::Variant& x) {
      if (row > r.rows() || col > r.cols()) return;
      at_row = r.row1 + row - 1;
      at_col = r.col1 + col - 1;
      clear_before({at_col, at_row});
      assign(at_row, at_col, x, true);
    });
  } catch (...) {
    // What a failing element leaves is what it left after a clear of the
    // whole range: the cells not yet written are empty.
    b.clear_contents(id, Rect{at_row, at_col, r.row2, at_col});
    if (at_col < r.col2) b.clear_contents(id, Rect{r.row1, at_col + 1, r.row2, r.col2});
    throw;
  }
  clear_before({r.col2 + 1, 0});
  // Cells past the array's shape show #N/A, as the application fills them.
  if (v.rows() < r.rows() || v.cols() < r.cols()) {
    if (r.rows() * r.cols() > 4'000'000) {
      rt::raise_app("Unable to set the Value property of the Range class: the range is too large");
    }
    for (int32_t col = r.col1; col <= r.col2; ++col) {
      for (int32_t row = r.row1; row <= r.row2; ++row) {
        if (row - r.row1 >= v.rows() || col - r.col1 >= v.cols()) {
          b.set_value(ws_->id(), row, col, rt::CellError::NA);
        }
      }
    }
  }
  ws_->workbook().mark_changed();
}

// ---- formulas ----

std::string Range::formula() const {
  cells::Book& b = ws_->book();
  const cells::Cell* c = b.cell(ws_->id(), row(), column());
  if (!c) return {};
  if (c->formula) return b.formula_text(ws_->id(), row(), column(), formula::Notation::A1);
  return constant_formula_text(*c, *ws_);
}

std::string Range::formula_r1c1() const {
  cells::Book& b = ws_->book();
  const cells::Cell* c = b.cell(ws_->id(), row(), column());
  if (!c) return {};
  if (c->formula) return b.formula_text(ws_->id(), row(), column(), formula::Notation::R1C1);
  return constant_formula_text(*c, *ws_);
}

bool Range::has_formula() const {
  const cells::Cell* c = ws_->book().cell(ws_->id(), row(), column());
  return c && c->formula;
}

void Range::set_formula(const std::string& text) { set_formula_cells(text, false, false); }
void Range::set_formula_r1c1(const std::string& text) { set_formula_cells(text, true, false); }
void Range::set_formula_array(const std::string& text) { set_formula_cells(text, false, true); }

void Range::set_formula_cells(const std::string& text, bool r1c1, bool array) {
  if (text.size() < 2 || text[0] != '=') {
    set_value(rt::Variant(text));
    return;
  }
  cells::Book& b = ws_->book();
  formula::SheetId id = ws_->id();
  formula::CellPos origin{id, row(), column()};
  // One parse for the upper-left cell; its R1C1 form is the same in every cell.
  formula::FormulaPtr f;
  if (array && !r1c1) {
    // FormulaArray takes either notation: A1 first, and R1C1 when the text is
    // no A1 formula ("=INDEX(登分表!R2C2:R4999C2,MATCH(rc[-1],…),0))").
    try {
      f = formula::parse(text, formula::Notation::A1, origin, b);
    } catch (const rt::Error&) {
      f = formula::parse(text, formula::Notation::R1C1, origin, b);
    }
  } else {
    f = formula::parse(text, r1c1 ? formula::Notation::R1C1 : formula::Notation::A1, origin, b);
  }
  std::string rc = formula::print(*f, formula::Notation::R1C1, origin, b);
  bool date = formula::gives_date(*f);
  for (const Rect& r : areas_) {
    if (r.rows() * r.cols() > 4'000'000) {
      rt::raise_app(
          "Unable to set the Formula property of the Range class: the range is too large");
    }
    for (int32_t col = r.col1; col <= r.col2; ++col) {
      for (int32_t row = r.row1; row <= r.row2; ++row) {
        b.set_formula(id, row, col, rc, formula::Notation::R1C1, array);
      }
    }
    if (date) {
      ws_->modify_styles(r, [](doc::Style& st) {
        if (!is_date_format(st.number_format)) st.number_format = kDateFormat;
      });
    }
  }
  ws_->workbook().mark_changed();
}

void Range::clear_contents() {
  for (const Rect& r : areas_) ws_->book().clear_contents(ws_->id(), r);
  ws_->workbook().mark_changed();
}

void Range::clear() {
  clear_contents();
  for (const Rect& r : areas_) {
    ws_->modify_styles(r, [](doc::Style& st) { st = doc::Style{}; });
    std::erase_if(ws_->merges(), [&](const Rect& m) { return overlaps(m, r); });
  }
}

// ---- selection ----

void Range::select() {
  Workbook& wb = ws_->workbook();
  Ref<Workbook> active = wb.app().active_workbook();
  if (active.get() != &wb || wb.active_sheet().get() != ws_.get()) {
    rt::raise_app("Select method of Range class failed");
  }
  ws_->set_selection(areas_, row(), column());
}

void Range::activate() {
  // A cell inside the selection becomes the active cell and keeps the selection.
  if (count() == 1) {
    Workbook& wb = ws_->workbook();
    if (wb.app().active_workbook().get() != &wb || wb.active_sheet().get() != ws_.get()) {
      rt::raise_app("Activate method of Range class failed");
    }
    for (const Rect& s : ws_->selection()) {
      if (s.contains(row(), column())) {
        ws_->set_selection(ws_->selection(), row(), column());
        return;
      }
    }
  }
  select();
}

}  // namespace tally::app
