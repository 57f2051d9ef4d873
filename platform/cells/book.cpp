// Sheets, cell contents, styles and the read-only walks over the store.
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "platform/cells/book_impl.h"
#include "platform/runtime/date.h"
#include "platform/runtime/error.h"

namespace tally::cells {

using detail::Column;
using detail::Entry;
using detail::Sheet;

namespace {

constexpr const char* kSource = "cells";

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
      }))
    return true;
  // Names are compared as the application does, by Unicode case folding, so
  // "Ä" and "ä" name the same sheet; the byte compare above covers ASCII.
  icu::UnicodeString ua = icu::UnicodeString::fromUTF8(icu::StringPiece(a.data(), a.size()));
  icu::UnicodeString ub = icu::UnicodeString::fromUTF8(icu::StringPiece(b.data(), b.size()));
  return ua.caseCompare(ub, U_FOLD_CASE_DEFAULT) == 0;
}

void check_pos(int32_t row, int32_t col) {
  if (row < 1 || row > formula::kMaxRows || col < 1 || col > formula::kMaxCols)
    rt::raise_app(
        "cell (" + std::to_string(row) + ", " + std::to_string(col) + ") lies outside the sheet",
        kSource);
}

void check_rect(const Rect& r) {
  check_pos(r.row1, r.col1);
  check_pos(r.row2, r.col2);
  if (r.row1 > r.row2 || r.col1 > r.col2) rt::raise_app("empty or inverted range", kSource);
}

}  // namespace

namespace detail {

Column::iterator lower_row(Column& col, int32_t row) {
  return std::lower_bound(col.begin(), col.end(), row,
                          [](const Entry& e, int32_t r) { return e.row < r; });
}

Column::const_iterator lower_row(const Column& col, int32_t row) {
  return std::lower_bound(col.begin(), col.end(), row,
                          [](const Entry& e, int32_t r) { return e.row < r; });
}

Column::const_iterator lower_row(const Column& col, int32_t row, uint32_t& guess) {
  const size_t n = col.size();
  // A header-row read between two reads down the column (a row's formula
  // reading row 1 and then its own row) answers here and leaves the guess
  // where the walk down the column is.
  if (n == 0 || col.front().row >= row) return col.begin();
  for (size_t i = guess; i <= n && i <= size_t(guess) + 1; ++i) {
    if ((i == n || col[i].row >= row) && (i == 0 || col[i - 1].row < row)) {
      guess = uint32_t(i);
      return col.begin() + ptrdiff_t(i);
    }
  }
  auto it = lower_row(col, row);
  guess = uint32_t(it - col.begin());
  return it;
}

std::pair<Column::iterator, Column::iterator> row_span(Column& col, int32_t row1, int32_t row2) {
  auto lo = lower_row(col, row1);
  auto hi =
      std::upper_bound(lo, col.end(), row2, [](int32_t r, const Entry& e) { return r < e.row; });
  return {lo, hi};
}

std::pair<Column::const_iterator, Column::const_iterator> row_span(const Column& col, int32_t row1,
                                                                   int32_t row2) {
  auto lo = lower_row(col, row1);
  auto hi =
      std::upper_bound(lo, col.end(), row2, [](int32_t r, const Entry& e) { return r < e.row; });
  return {lo, hi};
}

void reset_calc(Entry& e) {
  e.path_index = -1;
  e.calc_gen = 0;
  e.calc_epoch = 0;
  e.volatile_result = false;
  e.circular = false;
  e.queued = false;
}

}  // namespace detail

// ---- Impl: storage ---------------------------------------------------------

Sheet& Book::Impl::sheet(SheetId id) {
  auto it = sheets_.find(id);
  if (it == sheets_.end())
    throw rt::Error(rt::err::kSubscript, "no sheet with id " + std::to_string(id), kSource);
  return it->second;
}

const Sheet& Book::Impl::sheet(SheetId id) const { return const_cast<Impl*>(this)->sheet(id); }

const Sheet* Book::Impl::find(SheetId id) const {
  auto it = sheets_.find(id);
  return it == sheets_.end() ? nullptr : &it->second;
}

SheetId Book::Impl::find_sheet(std::string_view name) const {
  for (const auto& [id, sh] : sheets_)
    if (same_name(sh.name, name)) return id;
  return formula::kNoSheet;
}

Entry* Book::Impl::entry(SheetId s, int32_t row, int32_t col) {
  return const_cast<Entry*>(std::as_const(*this).entry(s, row, col));
}

const Entry* Book::Impl::entry(SheetId s, int32_t row, int32_t col) const {
  const Sheet* sh = find(s);
  if (!sh) return nullptr;
  auto c = sh->cols.find(col);
  if (c == sh->cols.end()) return nullptr;
  const Column& cells = c->second;
  auto it = detail::lower_row(cells, row, sh->guess(col));
  return it != cells.end() && it->row == row ? &*it : nullptr;
}

Entry& Book::Impl::make_entry(Sheet& sh, int32_t row, int32_t col) {
  Column& c = sh.cols[col];
  if (c.empty() || c.back().row < row) {
    c.emplace_back().row = row;
    return c.back();
  }
  auto it = detail::lower_row(c, row);
  if (it != c.end() && it->row == row) return *it;
  Entry fresh;
  fresh.row = row;
  return *c.insert(it, std::move(fresh));
}

void Book::Impl::prune(Sheet& sh, int32_t row, int32_t col) {
  auto c = sh.cols.find(col);
  if (c == sh.cols.end()) return;
  auto it = detail::lower_row(c->second, row);
  if (it == c->second.end() || it->row != row) return;
  if (it->cell.has_content() || it->cell.style != 0) return;
  c->second.erase(it);
  if (c->second.empty()) sh.cols.erase(c);
}

void Book::Impl::content_rect(const Sheet& sh, bool& any, Rect& out) const {
  if (sh.content_gen != gen_) {
    sh.content_any = false;
    for (const auto& [col, cells] : sh.cols) {
      auto first = std::find_if(cells.begin(), cells.end(),
                                [](const Entry& e) { return e.cell.has_content(); });
      if (first == cells.end()) continue;
      auto last = std::find_if(cells.rbegin(), cells.rend(),
                               [](const Entry& e) { return e.cell.has_content(); });
      if (!sh.content_any) {
        sh.content = Rect{first->row, col, last->row, col};
        sh.content_any = true;
      } else {
        sh.content.row1 = std::min(sh.content.row1, first->row);
        sh.content.row2 = std::max(sh.content.row2, last->row);
        sh.content.col2 = col;
      }
    }
    sh.content_gen = gen_;
  }
  any = sh.content_any;
  if (any) out = sh.content;
}

// ---- Book: sheets ----------------------------------------------------------

Book::Book() : impl_(std::make_unique<Impl>(*this)) {}
Book::~Book() = default;

SheetId Book::add_sheet(std::string name) {
  SheetId id = impl_->next_id_++;
  impl_->sheets_[id].name = std::move(name);
  // Texts that named no sheet before may name this one now; no formula
  // can have read it yet.
  impl_->forget_parses();
  impl_->new_generation();
  return id;
}

void Book::remove_sheet(SheetId sheet) { impl_->remove_sheet(sheet); }

void Book::rename_sheet(SheetId sheet, std::string name) {
  impl_->sheet(sheet).name = std::move(name);
  impl_->forget_parses();
}

SheetId Book::find_sheet(std::string_view name) const { return impl_->find_sheet(name); }

std::string Book::sheet_name(SheetId sheet) const {
  const Sheet* sh = impl_->find(sheet);
  return sh ? sh->name : std::string();
}

bool Book::has_sheet(SheetId sheet) const { return impl_->find(sheet) != nullptr; }

// ---- Book: contents --------------------------------------------------------

void Book::set_value(SheetId sheet, int32_t row, int32_t col, Value v) {
  check_pos(row, col);
  Sheet& sh = impl_->sheet(sheet);
  Entry* e = impl_->entry(sheet, row, col);
  if (!e) {
    if (formula::is_blank(v)) return;
    e = &impl_->make_entry(sh, row, col);
  } else if (e->cell.value == v && (!e->cell.formula || impl_->entry_fresh(*e))) {
    // The same value again (a frozen formula, a constant rewritten): no
    // result anywhere can change, so the caches stay valid. This keeps a
    // cell-by-cell freeze of a computed sheet linear.
    e->cell.formula.reset();
    e->cell.array = false;
    detail::reset_calc(*e);
    return;
  }
  const bool cleared = formula::is_blank(v);
  e->cell.value = std::move(v);
  e->cell.formula.reset();
  e->cell.array = false;
  detail::reset_calc(*e);
  impl_->touch_cells(sheet, Rect{row, col, row, col});
  // Only a cleared cell can have become an empty one.
  if (cleared) impl_->prune(sh, row, col);
}

void Book::set_formula(SheetId sheet, int32_t row, int32_t col, std::string_view text,
                       Notation notation, bool array) {
  check_pos(row, col);
  Sheet& sh = impl_->sheet(sheet);
  // Parse first: a text that does not parse leaves the cell as it was.
  FormulaPtr f = impl_->parse_shared(text, notation, CellPos{sheet, row, col});
  Entry& e = impl_->make_entry(sh, row, col);
  e.cell.formula = std::move(f);
  e.cell.array = array;
  e.cell.value = Value{};
  detail::reset_calc(e);
  impl_->touch_cells(sheet, Rect{row, col, row, col});
}

void Book::clear_contents(SheetId sheet, const Rect& r) {
  check_rect(r);
  Sheet& sh = impl_->sheet(sheet);
  bool changed = false;
  for (auto c = sh.cols.lower_bound(r.col1); c != sh.cols.end() && c->first <= r.col2;) {
    auto [lo, hi] = detail::row_span(c->second, r.row1, r.row2);
    for (auto it = lo; it != hi; ++it) {
      if (!it->cell.has_content()) continue;
      it->cell.value = Value{};
      it->cell.formula.reset();
      it->cell.array = false;
      detail::reset_calc(*it);
      changed = true;
    }
    // Style-only cells stay; cells left with nothing go.
    auto keep_end = std::remove_if(lo, hi, [](const Entry& e) { return e.cell.style == 0; });
    c->second.erase(keep_end, hi);
    c = c->second.empty() ? sh.cols.erase(c) : std::next(c);
  }
  if (changed) impl_->touch_cells(sheet, r);
}

Value Book::value(SheetId sheet, int32_t row, int32_t col) {
  impl_->sheet(sheet);
  return impl_->value(sheet, row, col);
}

const Cell* Book::cell(SheetId sheet, int32_t row, int32_t col) const {
  const Entry* e = impl_->entry(sheet, row, col);
  return e ? &e->cell : nullptr;
}

std::string Book::formula_text(SheetId sheet, int32_t row, int32_t col, Notation notation) const {
  const Entry* e = impl_->entry(sheet, row, col);
  if (!e || !e->cell.formula) return {};
  return formula::print(*e->cell.formula, notation, CellPos{sheet, row, col}, *this);
}

uint32_t Book::style(SheetId sheet, int32_t row, int32_t col) const {
  const Entry* e = impl_->entry(sheet, row, col);
  return e ? e->cell.style : 0;
}

void Book::set_style(SheetId sheet, int32_t row, int32_t col, uint32_t style) {
  check_pos(row, col);
  Sheet& sh = impl_->sheet(sheet);
  if (style == 0) {
    if (Entry* e = impl_->entry(sheet, row, col)) {
      e->cell.style = 0;
      impl_->prune(sh, row, col);
    }
    return;
  }
  impl_->make_entry(sh, row, col).cell.style = style;
}

// ---- Book: walks -----------------------------------------------------------

void Book::for_each_cell(
    SheetId sheet, const Rect& r,
    const std::function<void(int32_t row, int32_t col, const Cell&)>& fn) const {
  const Sheet& sh = impl_->sheet(sheet);
  for (auto c = sh.cols.lower_bound(r.col1); c != sh.cols.end() && c->first <= r.col2; ++c) {
    auto lo = detail::lower_row(c->second, r.row1);
    for (auto it = lo; it != c->second.end() && it->row <= r.row2; ++it)
      fn(it->row, c->first, it->cell);
  }
}

bool Book::used_rect(SheetId sheet, Rect& out) const {
  const Sheet& sh = impl_->sheet(sheet);
  if (sh.cols.empty()) return false;
  out = Rect{formula::kMaxRows, sh.cols.begin()->first, 1, sh.cols.rbegin()->first};
  for (const auto& [col, cells] : sh.cols) {
    out.row1 = std::min(out.row1, cells.front().row);
    out.row2 = std::max(out.row2, cells.back().row);
  }
  return true;
}

bool Book::content_rect(SheetId sheet, Rect& out) const {
  bool any = false;
  impl_->content_rect(impl_->sheet(sheet), any, out);
  return any;
}

size_t Book::cell_count(SheetId sheet) const {
  size_t n = 0;
  for (const auto& [col, cells] : impl_->sheet(sheet).cols) n += cells.size();
  return n;
}

int32_t Book::last_content_row(SheetId sheet, int32_t col, int32_t at_or_above) const {
  const Sheet& sh = impl_->sheet(sheet);
  auto c = sh.cols.find(col);
  if (c == sh.cols.end()) return 0;
  const Column& cells = c->second;
  auto it = std::upper_bound(cells.begin(), cells.end(), at_or_above,
                             [](int32_t r, const Entry& e) { return r < e.row; });
  while (it != cells.begin()) {
    --it;
    if (it->cell.has_content()) return it->row;
  }
  return 0;
}

int32_t Book::last_content_col(SheetId sheet, int32_t row, int32_t at_or_left_of) const {
  const Sheet& sh = impl_->sheet(sheet);
  for (auto c = sh.cols.upper_bound(at_or_left_of); c != sh.cols.begin();) {
    --c;
    auto it = detail::lower_row(c->second, row);
    if (it != c->second.end() && it->row == row && it->cell.has_content()) return c->first;
  }
  return 0;
}

// ---- Book: moving and the calculation environment ----------------------------

void Book::shift(const formula::Shift& s) { impl_->shift(s); }

void Book::delete_rows(SheetId sheet, const std::vector<std::pair<int32_t, int32_t>>& runs) {
  impl_->delete_rows(sheet, runs);
}

void Book::copy_block(SheetId from_sheet, const Rect& from, SheetId to_sheet, int32_t row,
                      int32_t col) {
  impl_->copy_block(from_sheet, from, to_sheet, row, col);
}

void Book::permute_rows(SheetId sheet, const Rect& r, const std::vector<int32_t>& order) {
  impl_->permute_rows(sheet, r, order);
}

void Book::copy_sheet_from(const Book& src, SheetId from, SheetId to,
                           const std::function<SheetId(SheetId)>& map,
                           const std::function<uint32_t(uint32_t)>& style_map) {
  impl_->copy_sheet_from(*src.impl_, from, to, map, style_map);
}

void Book::set_today(std::function<double()> today) {
  impl_->today_ = today ? std::move(today) : std::function<double()>(rt::today_serial);
  impl_->touch();
}

void Book::set_active_cell(std::function<CellPos()> active) { impl_->active_ = std::move(active); }

}  // namespace tally::cells
