#include "platform/app/range.h"

#include <algorithm>

#include "platform/app/app.h"
#include "platform/app/application.h"
#include "platform/app/styles.h"
#include "platform/app/workbook.h"
#include "platform/app/worksheet.h"
#include "platform/runtime/convert.h"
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

void Range::assign(int32_t row, int32_t col, const rt::Variant& v) const {
  cells::Book& b = ws_->book();
  formula::SheetId id = ws_->id();
  // A cell made in a formatted column takes the column's format.
  if (!b.cell(id, row, col)) {
    uint32_t col_style = ws_->style_at(row, col);
    if (col_style != 0) b.set_style(id, row, col, col_style);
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
  std::vector<std::pair<int32_t, int32_t>> filled;
  b.for_each_cell(ws_->id(), r, [&](int32_t row, int32_t col, const cells::Cell& c) {
    if (c.has_content()) filled.emplace_back(row, col);
  });
  std::vector<Rect> merges;
  for (const Rect& m : ws_->merges()) {
    if (overlaps(m, r)) merges.push_back(m);
  }
  const StyleTable& styles = ws_->workbook().styles();
  for (auto [row, col] : filled) {
    bool hidden = std::any_of(merges.begin(), merges.end(), [&](const Rect& m) {
      return m.contains(row, col) && (m.row1 != row || m.col1 != col);
    });
    if (hidden) continue;
    formula::Value v = b.value(ws_->id(), row, col);
    bool date =
        formula::is_number(v) && is_date_format(styles.get(ws_->style_at(row, col)).number_format);
    out.set(row - r.row1 + 1, col - r.col1 + 1, to_variant(v, date));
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
  b.clear_contents(ws_->id(), r);
  v.for_each([&](int32_t row, int32_t col, const rt::Variant& x) {
    if (row <= r.rows() && col <= r.cols()) assign(r.row1 + row - 1, r.col1 + col - 1, x);
  });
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
  return constant_text(c->value);
}

std::string Range::formula_r1c1() const {
  cells::Book& b = ws_->book();
  const cells::Cell* c = b.cell(ws_->id(), row(), column());
  if (!c) return {};
  if (c->formula) return b.formula_text(ws_->id(), row(), column(), formula::Notation::R1C1);
  return constant_text(c->value);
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
  formula::FormulaPtr f =
      formula::parse(text, r1c1 ? formula::Notation::R1C1 : formula::Notation::A1, origin, b);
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
