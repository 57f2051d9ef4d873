// The operations that move cells: shifts, block copies, the row reordering
// of a sort, and the sheet-level removals and copies. Each keeps every
// formula of the book pointing at what it pointed at before.
#include <algorithm>
#include <unordered_map>

#include "platform/cells/book_impl.h"
#include "platform/runtime/error.h"

namespace tally::cells {

using detail::Column;
using detail::Entry;
using detail::Sheet;

namespace {

constexpr const char* kSource = "cells";
constexpr const char* kPushedOff =
    "To prevent possible loss of data, cells with content cannot be shifted off the sheet";

bool valid_rect(const Rect& r) {
  return r.row1 >= 1 && r.col1 >= 1 && r.row1 <= r.row2 && r.col1 <= r.col2 &&
         r.row2 <= formula::kMaxRows && r.col2 <= formula::kMaxCols;
}

void require_rect(const Rect& r) {
  if (!valid_rect(r)) rt::raise_app("range outside the sheet or inverted", kSource);
}

// Entries taken out of a sheet with the column they go back to.
struct Loose {
  int32_t col;
  Entry entry;
};

// Puts entries back into their columns; their places must be free. `loose`
// is sorted by column, then row.
void put_back(Sheet& sh, std::vector<Loose>& loose) {
  for (size_t i = 0; i < loose.size();) {
    const int32_t col = loose[i].col;
    size_t j = i;
    while (j < loose.size() && loose[j].col == col) ++j;
    Column& cells = sh.cols[col];
    Column merged;
    merged.reserve(cells.size() + (j - i));
    auto it = cells.begin();
    for (size_t k = i; k < j; ++k) {
      Entry& e = loose[k].entry;
      while (it != cells.end() && it->row < e.row) merged.push_back(std::move(*it++));
      detail::reset_calc(e);
      merged.push_back(std::move(e));
    }
    std::move(it, cells.end(), std::back_inserter(merged));
    cells = std::move(merged);
    i = j;
  }
}

void sort_loose(std::vector<Loose>& loose) {
  std::sort(loose.begin(), loose.end(), [](const Loose& a, const Loose& b) {
    return a.col != b.col ? a.col < b.col : a.entry.row < b.entry.row;
  });
}

// Takes the rows [row1, row2] of the columns [col1, col2] out of the sheet.
std::vector<Loose> take_out(Sheet& sh, const Rect& r) {
  std::vector<Loose> out;
  for (auto c = sh.cols.lower_bound(r.col1); c != sh.cols.end() && c->first <= r.col2;) {
    auto [lo, hi] = detail::row_span(c->second, r.row1, r.row2);
    for (auto it = lo; it != hi; ++it) out.push_back(Loose{c->first, std::move(*it)});
    c->second.erase(lo, hi);
    c = c->second.empty() ? sh.cols.erase(c) : std::next(c);
  }
  return out;
}

// An insertion that would push content off the sheet is refused before
// anything moves, as the application refuses it; formatting may fall off.
void refuse_loss(const Sheet& sh, const formula::Shift& s) {
  using K = formula::Shift::Kind;
  if (s.kind == K::InsertDown) {
    const int32_t first_lost = int32_t(formula::kMaxRows - s.rect.rows() + 1);
    for (auto c = sh.cols.lower_bound(s.rect.col1); c != sh.cols.end() && c->first <= s.rect.col2;
         ++c) {
      for (auto it = detail::lower_row(c->second, first_lost); it != c->second.end(); ++it)
        if (it->cell.has_content()) rt::raise_app(kPushedOff, kSource);
    }
  } else if (s.kind == K::InsertRight) {
    const int32_t first_lost = int32_t(formula::kMaxCols - s.rect.cols() + 1);
    for (auto c = sh.cols.lower_bound(first_lost); c != sh.cols.end(); ++c) {
      auto [lo, hi] = detail::row_span(c->second, s.rect.row1, s.rect.row2);
      for (auto it = lo; it != hi; ++it)
        if (it->cell.has_content()) rt::raise_app(kPushedOff, kSource);
    }
  }
}

template <class Fn>
void for_each_formula(std::map<SheetId, Sheet>& sheets, Fn&& fn) {
  for (auto& [id, sh] : sheets)
    for (auto& [col, cells] : sh.cols)
      for (Entry& e : cells)
        if (e.cell.formula) fn(id, col, e);
}

}  // namespace

void Book::Impl::shift(const formula::Shift& s) {
  Sheet& sh = sheet(s.sheet);
  require_rect(s.rect);
  using K = formula::Shift::Kind;
  const bool vertical = s.kind == K::DeleteUp || s.kind == K::InsertDown;
  // The band of cells that move or go: below the rectangle in its columns,
  // or right of it in its rows.
  const Rect band = vertical ? Rect{s.rect.row1, s.rect.col1, formula::kMaxRows, s.rect.col2}
                             : Rect{s.rect.row1, s.rect.col1, s.rect.row2, formula::kMaxCols};
  refuse_loss(sh, s);
  std::vector<Loose> loose = take_out(sh, band);
  std::vector<Loose> kept;
  kept.reserve(loose.size());
  for (Loose& l : loose) {
    const CellPos old{s.sheet, l.entry.row, l.col};
    CellPos pos = old;
    if (!formula::shifted_position(s, pos)) continue;
    if (l.entry.cell.formula)
      l.entry.cell.formula = formula::adjust(l.entry.cell.formula, old, pos, s);
    l.entry.row = pos.row;
    l.col = pos.col;
    kept.push_back(std::move(l));
  }
  // Every formula that stayed where it was may still point into the band.
  for_each_formula(sheets_, [&](SheetId id, int32_t col, Entry& e) {
    const CellPos at{id, e.row, col};
    e.cell.formula = formula::adjust(e.cell.formula, at, at, s);
  });
  sort_loose(kept);
  put_back(sh, kept);
  touch();
}

void Book::Impl::delete_rows(SheetId s, std::vector<std::pair<int32_t, int32_t>> runs) {
  Sheet& sh = sheet(s);
  std::sort(runs.begin(), runs.end());
  for (size_t i = 0; i < runs.size(); ++i) {
    require_rect(Rect{runs[i].first, 1, runs[i].second, formula::kMaxCols});
    if (i > 0 && runs[i].first <= runs[i - 1].second + 1)
      rt::raise_app("row runs to delete overlap or touch", kSource);
  }
  if (runs.empty()) return;
  // The shifts a deletion run by run makes, the lowest run first so that
  // each run's rows are still where they were.
  std::vector<formula::Shift> shifts;
  for (auto r = runs.rbegin(); r != runs.rend(); ++r) {
    const Rect rows{r->first, 1, r->second, formula::kMaxCols};
    shifts.push_back(formula::Shift{formula::Shift::DeleteUp, s, rows});
  }

  // Every formula goes through the shifts in turn, as it would one deletion
  // after the other, following its own cell up; one on a deleted row goes.
  // The cells themselves move once.
  for (auto& [id, other] : sheets_) {
    for (auto& [col, cells] : other.cols) {
      for (Entry& e : cells) {
        if (!e.cell.formula) continue;
        CellPos at{id, e.row, col};
        for (const formula::Shift& sft : shifts) {
          CellPos to = at;
          if (!formula::shifted_position(sft, to)) break;
          e.cell.formula = formula::adjust(e.cell.formula, at, to, sft);
          at = to;
        }
      }
    }
  }
  const int32_t first_moved = runs.front().first;
  for (auto c = sh.cols.begin(); c != sh.cols.end();) {
    Column& cells = c->second;
    auto run = runs.begin();
    int32_t gone = 0;  // rows deleted above the entry in hand
    auto out = cells.begin();
    for (auto it = cells.begin(); it != cells.end(); ++it) {
      while (run != runs.end() && run->second < it->row) {
        gone += run->second - run->first + 1;
        ++run;
      }
      if (run != runs.end() && run->first <= it->row) continue;  // on a deleted row
      if (it->row >= first_moved) {
        it->row -= gone;
        detail::reset_calc(*it);
      }
      if (out != it) *out = std::move(*it);
      ++out;
    }
    cells.erase(out, cells.end());
    c = cells.empty() ? sh.cols.erase(c) : std::next(c);
  }
  touch();
}

void Book::Impl::copy_block(SheetId from_sheet, const Rect& from, SheetId to_sheet, int32_t row,
                            int32_t col) {
  require_rect(from);
  Sheet& src = sheet(from_sheet);
  Sheet& dst = sheet(to_sheet);
  const Rect to{row, col, int32_t(row + from.rows() - 1), int32_t(col + from.cols() - 1)};
  require_rect(to);
  // Copy before clearing: the two blocks may overlap.
  std::vector<Loose> copies;
  for (auto c = src.cols.lower_bound(from.col1); c != src.cols.end() && c->first <= from.col2;
       ++c) {
    auto [lo, hi] = detail::row_span(c->second, from.row1, from.row2);
    for (auto it = lo; it != hi; ++it) {
      Loose l{c->first - from.col1 + to.col1, *it};
      l.entry.row = it->row - from.row1 + to.row1;
      copies.push_back(std::move(l));
    }
  }
  // The whole destination takes the source's state, empty cells included.
  take_out(dst, to);
  // A formula's parsed form is relative to its cell, so the copy shares it.
  put_back(dst, copies);
  touch();
}

void Book::Impl::permute_rows(SheetId s, const Rect& r, const std::vector<int32_t>& order) {
  require_rect(r);
  Sheet& sh = sheet(s);
  const size_t n = size_t(r.rows());
  if (order.size() != n) rt::raise_app("the row order does not match the range", kSource);
  std::vector<int32_t> new_row_of(n, -1);
  for (size_t i = 0; i < n; ++i) {
    const int32_t old = order[i];
    if (old < 0 || size_t(old) >= n || new_row_of[size_t(old)] >= 0)
      rt::raise_app("the row order is not a permutation of the range's rows", kSource);
    new_row_of[size_t(old)] = r.row1 + int32_t(i);
  }
  // The new rows are known, so each column's entries are placed by them
  // directly instead of being sorted.
  std::vector<int32_t> source(n);  // by new row, the entry that goes there
  std::vector<Entry> placed;
  for (auto c = sh.cols.lower_bound(r.col1); c != sh.cols.end() && c->first <= r.col2; ++c) {
    auto [lo, hi] = detail::row_span(c->second, r.row1, r.row2);
    if (lo == hi) continue;
    std::fill(source.begin(), source.end(), -1);
    for (auto it = lo; it != hi; ++it) {
      it->row = new_row_of[size_t(it->row - r.row1)];
      source[size_t(it->row - r.row1)] = int32_t(it - lo);
    }
    placed.clear();
    placed.reserve(size_t(hi - lo));
    for (int32_t i : source)
      if (i >= 0) placed.push_back(std::move(lo[i]));
    std::move(placed.begin(), placed.end(), lo);
  }
  touch();
}

void Book::Impl::remove_sheet(SheetId s) {
  sheet(s);
  sheets_.erase(s);
  writes_.erase(s);
  // Only a formula that names the sheet can have read it, and that formula
  // changes here: it counts as written, so that its own result and every
  // result that read it are computed anew, and the rest stand.
  std::vector<std::pair<SheetId, Rect>> rewritten;
  for_each_formula(sheets_, [&](SheetId id, int32_t col, Entry& e) {
    FormulaPtr f = formula::drop_sheet(e.cell.formula, s);
    if (f == e.cell.formula) return;
    e.cell.formula = std::move(f);
    detail::reset_calc(e);
    rewritten.emplace_back(id, Rect{e.row, col, e.row, col});
  });
  forget_parses();
  new_generation();
  for (const auto& [id, r] : rewritten) touch_cells(id, r);
}

void Book::Impl::copy_sheet_from(const Impl& src, SheetId from, SheetId to,
                                 const std::function<SheetId(SheetId)>& map,
                                 const std::function<uint32_t(uint32_t)>& style_map) {
  auto cols = src.sheet(from).cols;
  Sheet& dst = sheet(to);
  // Cells that shared a parsed form share its renamed form too.
  std::unordered_map<const formula::Formula*, FormulaPtr> renamed;
  for (auto& [col, cells] : cols) {
    for (Entry& e : cells) {
      detail::reset_calc(e);
      if (style_map && e.cell.style != 0) e.cell.style = style_map(e.cell.style);
      if (!e.cell.formula) continue;
      auto [it, added] = renamed.try_emplace(e.cell.formula.get());
      if (added) it->second = formula::remap_sheets(e.cell.formula, map);
      e.cell.formula = it->second;
    }
  }
  // A style mapped to the default leaves nothing to keep in an empty cell.
  if (style_map) {
    for (auto c = cols.begin(); c != cols.end();) {
      std::erase_if(c->second,
                    [](const Entry& e) { return !e.cell.has_content() && e.cell.style == 0; });
      c = c->second.empty() ? cols.erase(c) : std::next(c);
    }
  }
  dst.cols = std::move(cols);
  touch();
}

}  // namespace tally::cells
