// One worksheet's substream: its settings, columns, rows and cells, window
// and merged areas.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/runtime/error.h"
#include "platform/xls/controls.h"
#include "platform/xls/formula_codec.h"
#include "platform/xls/records.h"
#include "platform/xls/writer.h"

namespace tally::xls::detail {

namespace {

constexpr unsigned kDefaultRowTwips = 270;  // 13.5 points, the default of the Chinese version

void put_u16_record(Writer& w, uint16_t id, unsigned v) {
  Writer d;
  d.u16(v);
  put_record(w, id, d);
}

bool fits_cell(int32_t row, int32_t col) {
  return row >= 1 && col >= 1 && row <= kMaxRows && col <= kMaxCols;
}

// A cell to write: a cell of the sheet, or a blank that carries a merged
// area's format into its covered cells.
struct Item {
  int32_t row, col;
  const doc::Cell* cell;
  uint32_t style;
};

bool before(const Item& a, const Item& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; }
bool same_place(const Item& a, const Item& b) { return a.row == b.row && a.col == b.col; }

// The sheet's cells in row order, the first of two at one place kept, then
// the blanks that merged areas need. Sorting a vector, not a set per cell:
// a score sheet holds some 100,000 cells and is written twice per export.
std::vector<Item> collect_items(const doc::Sheet& s) {
  std::vector<Item> items;
  items.reserve(s.cells.size());
  for (const doc::Cell& c : s.cells)
    if (fits_cell(c.row, c.col)) items.push_back({c.row, c.col, &c, c.style});
  std::stable_sort(items.begin(), items.end(), before);
  items.erase(std::unique(items.begin(), items.end(), same_place), items.end());
  auto cell_at = [&](int32_t row, int32_t col) -> const Item* {
    const Item key{row, col, nullptr, 0};
    auto it = std::lower_bound(items.begin(), items.end(), key, before);
    return it != items.end() && same_place(*it, key) ? &*it : nullptr;
  };
  // Without a format of their own the covered cells would lose the outline
  // of the merged area.
  std::set<std::pair<int32_t, int32_t>> covered;
  std::vector<Item> blanks;
  for (const doc::Rect& m : s.merges) {
    const Item* anchor = cell_at(m.row1, m.col1);
    if (!anchor || anchor->style == 0) continue;
    const uint32_t style = anchor->style;
    for (int32_t r = m.row1; r <= std::min(m.row2, kMaxRows); ++r)
      for (int32_t c = m.col1; c <= std::min(m.col2, kMaxCols); ++c)
        if (!cell_at(r, c) && covered.emplace(r, c).second) blanks.push_back({r, c, nullptr, style});
  }
  if (!blanks.empty()) {
    items.insert(items.end(), blanks.begin(), blanks.end());
    std::sort(items.begin(), items.end(), before);
  }
  return items;
}

uint16_t xf_of(const Tables& t, uint32_t style) {
  return style < t.style_xf.size() ? t.style_xf[style] : 15;
}

void cell_header(Writer& d, int32_t row, int32_t col, uint16_t xf) {
  d.u16(unsigned(row - 1));
  d.u16(unsigned(col - 1));
  d.u16(xf);
}

// The cached result of a formula, in the 8 bytes of the FORMULA record.
void put_cached(Writer& d, const formula::Value& v) {
  auto special = [&](unsigned kind, unsigned byte2) {
    d.u8(kind);
    d.u8(0);
    d.u8(byte2);
    d.u8(0);
    d.u8(0);
    d.u8(0);
    d.u16(0xFFFF);
  };
  if (auto n = std::get_if<double>(&v))
    d.f64(*n);
  else if (auto s = std::get_if<std::string>(&v))
    special(s->empty() ? 3 : 0, 0);
  else if (auto b = std::get_if<bool>(&v))
    special(1, *b ? 1 : 0);
  else if (auto e = std::get_if<rt::CellError>(&v))
    special(2, unsigned(*e));
  else
    special(3, 0);
}

void put_formula(Writer& w, const doc::Cell& c, uint16_t xf, const Tables& t) {
  Tokens tk = encode_formula(c.formula, c.row, c.col,
                             c.array ? FormulaUse::Array : FormulaUse::Cell, t.sheet_names);
  Writer d;
  cell_header(d, c.row, c.col, xf);
  put_cached(d, c.value);
  // A volatile formula (TODAY, CELL …) is calculated again whenever the file opens.
  bool volatile_formula = tk.rgce.size() >= 2 && tk.rgce[0] == 0x19 && (tk.rgce[1] & 0x01);
  d.u16(volatile_formula ? 0x0001 : 0);
  d.u32(0);
  if (c.array) {
    d.u16(5);
    d.u8(0x01);  // tExp: the array formula anchored in this cell
    d.u16(unsigned(c.row - 1));
    d.u16(unsigned(c.col - 1));
  } else {
    d.u16(unsigned(tk.rgce.size()));
    d.append(tk.rgce);
    d.append(tk.extra);
  }
  put_record(w, rec::kFormula, d);
  if (c.array) {
    Writer a;
    a.u16(unsigned(c.row - 1));
    a.u16(unsigned(c.row - 1));
    a.u8(unsigned(c.col - 1));
    a.u8(unsigned(c.col - 1));
    a.u16(0);
    a.u32(0);
    a.u16(unsigned(tk.rgce.size()));
    a.append(tk.rgce);
    a.append(tk.extra);
    put_record(w, rec::kArray, a);
  }
  if (auto s = std::get_if<std::string>(&c.value); s && !s->empty()) {
    Writer st;
    put_string(st, *s, true);
    put_record(w, rec::kString, st);
  }
}

void put_cell(Writer& w, const Item& it, const Tables& t) {
  uint16_t xf = xf_of(t, it.style);
  const doc::Cell* c = it.cell;
  if (c && !c->formula.empty()) return put_formula(w, *c, xf, t);
  // One buffer for every plain cell of a sheet, not one allocation each.
  thread_local Writer d;
  d.bytes().clear();
  cell_header(d, it.row, it.col, xf);
  uint16_t id = rec::kBlank;
  if (c) {
    if (auto n = std::get_if<double>(&c->value)) {
      id = rec::kNumber;
      d.f64(*n);
    } else if (auto s = std::get_if<std::string>(&c->value)) {
      id = rec::kLabelSst;
      d.u32(t.sst.index_of(*s));
    } else if (auto b = std::get_if<bool>(&c->value)) {
      id = rec::kBoolErr;
      d.u8(*b ? 1 : 0);
      d.u8(0);
    } else if (auto e = std::get_if<rt::CellError>(&c->value)) {
      id = rec::kBoolErr;
      d.u8(unsigned(*e));
      d.u8(1);
    }
  }
  put_record(w, id, d);
}

void put_row(Writer& w, int32_t row, int32_t first_col, int32_t last_col, const doc::Sheet& s) {
  thread_local Writer d;
  d.bytes().clear();
  d.u16(unsigned(row - 1));
  d.u16(unsigned(first_col - 1));
  d.u16(unsigned(last_col));
  auto h = s.row_heights.find(row);
  bool custom = h != s.row_heights.end();
  d.u16(custom ? unsigned(std::lround(std::clamp(h->second, 0.0, 409.0) * 20)) : kDefaultRowTwips);
  d.u16(0);
  d.u16(0);
  d.u16(0x0100 | (custom ? 0x40 : 0));
  d.u16(0x000F);
  put_record(w, rec::kRow, d);
}

struct RowSpan {
  int32_t row, first_col, last_col;
};

void put_rows_and_cells(Writer& w, const doc::Sheet& s, const std::vector<Item>& items,
                        const Tables& t) {
  // The items come in row order, so each row's span is a run of them.
  std::vector<RowSpan> rows;
  for (const Item& it : items) {
    if (rows.empty() || rows.back().row != it.row)
      rows.push_back({it.row, it.col, it.col});
    else
      rows.back().last_col = std::max(rows.back().last_col, it.col);
  }
  const size_t with_cells = rows.size();
  auto by_row = [](const RowSpan& a, const RowSpan& b) { return a.row < b.row; };
  for (const auto& [r, h] : s.row_heights) {
    const RowSpan empty{r, 1, 0};
    if (r >= 1 && r <= kMaxRows &&
        !std::binary_search(rows.begin(), rows.begin() + ptrdiff_t(with_cells), empty, by_row))
      rows.push_back(empty);
  }
  std::inplace_merge(rows.begin(), rows.begin() + ptrdiff_t(with_cells), rows.end(), by_row);
  // Rows go in blocks of 32: the row records first, then their cells.
  size_t next = 0;
  for (size_t i = 0; i < rows.size();) {
    const int32_t block = (rows[i].row - 1) / 32;
    size_t end = i;
    while (end < rows.size() && (rows[end].row - 1) / 32 == block) ++end;
    for (size_t r = i; r < end; ++r) put_row(w, rows[r].row, rows[r].first_col, rows[r].last_col, s);
    const int32_t last_row = rows[end - 1].row;
    while (next < items.size() && items[next].row <= last_row) put_cell(w, items[next++], t);
    i = end;
  }
}

void put_colinfos(Writer& w, const doc::Sheet& s, const Tables& t) {
  std::set<int32_t> cols;
  for (const auto& [c, v] : s.col_widths) cols.insert(c);
  for (const auto& [c, v] : s.col_styles) cols.insert(c);
  double fallback = s.default_col_width.value_or(8) + 0.43;
  auto key = [&](int32_t c) {
    auto wi = s.col_widths.find(c);
    auto st = s.col_styles.find(c);
    unsigned width = unsigned(std::lround(
        std::clamp(wi != s.col_widths.end() ? wi->second : fallback, 0.0, 255.0) * 256));
    return std::tuple(width, st != s.col_styles.end() ? xf_of(t, st->second) : uint16_t(15),
                      wi != s.col_widths.end());
  };
  for (auto it = cols.begin(); it != cols.end();) {
    int32_t first = *it;
    if (first < 1 || first > kMaxCols) {
      ++it;
      continue;
    }
    int32_t last = first;
    auto k = key(first);
    for (++it; it != cols.end() && *it == last + 1 && *it <= kMaxCols && key(*it) == k; ++it)
      ++last;
    Writer d;
    d.u16(unsigned(first - 1));
    d.u16(unsigned(last - 1));
    d.u16(std::get<0>(k));
    d.u16(std::get<1>(k));
    d.u16(std::get<2>(k) ? 0x0002 : 0);
    d.u16(0);
    put_record(w, rec::kColInfo, d);
  }
}

void put_dimensions(Writer& w, const std::vector<Item>& items) {
  Writer d;
  if (items.empty()) {
    d.zeros(14);
  } else {
    int32_t c1 = kMaxCols, c2 = 1;
    for (const Item& it : items) {
      c1 = std::min(c1, it.col);
      c2 = std::max(c2, it.col);
    }
    d.u32(uint32_t(items.front().row - 1));
    d.u32(uint32_t(items.back().row));
    d.u16(unsigned(c1 - 1));
    d.u16(unsigned(c2));
    d.u16(0);
  }
  put_record(w, rec::kDimensions, d);
}

void put_window(Writer& w, bool active) {
  Writer d;
  // Grid lines, headers, zeros, outline symbols; the active sheet is also
  // selected and shown.
  d.u16(0x00B6 | (active ? 0x0600 : 0));
  d.u16(0);
  d.u16(0);
  d.u16(64);
  d.u16(0);
  d.u16(0);
  d.u16(0);
  d.u32(0);
  put_record(w, rec::kWindow2, d);
  Writer sel;  // SELECTION: A1
  sel.u8(3);
  sel.u16(0);
  sel.u16(0);
  sel.u16(0);
  sel.u16(1);
  sel.u16(0);
  sel.u16(0);
  sel.u8(0);
  sel.u8(0);
  put_record(w, 0x001D, sel);
}

void put_merges(Writer& w, const doc::Sheet& s) {
  std::vector<doc::Rect> ms;
  for (const doc::Rect& m : s.merges)
    if (fits_cell(m.row1, m.col1) && fits_cell(m.row2, m.col2) && m.row1 <= m.row2 &&
        m.col1 <= m.col2)
      ms.push_back(m);
  constexpr size_t kPerRecord = 1026;  // what one record holds
  for (size_t i = 0; i < ms.size(); i += kPerRecord) {
    size_t n = std::min(kPerRecord, ms.size() - i);
    Writer d;
    d.u16(unsigned(n));
    for (size_t k = i; k < i + n; ++k) {
      d.u16(unsigned(ms[k].row1 - 1));
      d.u16(unsigned(ms[k].row2 - 1));
      d.u16(unsigned(ms[k].col1 - 1));
      d.u16(unsigned(ms[k].col2 - 1));
    }
    put_record(w, rec::kMergedCells, d);
  }
}

}  // namespace

void write_sheet(Writer& w, const doc::Workbook& book, size_t index, Tables& t) {
  const doc::Sheet& s = book.sheets[index];
  {
    Writer d;
    d.u16(0x0600);
    d.u16(0x0010);
    d.u16(0x0DBB);
    d.u16(0x07CC);
    d.u32(0x000100C1);
    d.u32(0x00000406);
    put_record(w, rec::kBof, d);
  }
  put_u16_record(w, rec::kCalcMode, 1);
  put_u16_record(w, rec::kCalcCount, 100);
  put_u16_record(w, rec::kRefMode, 1);
  put_u16_record(w, rec::kIteration, 0);
  {
    Writer d;
    d.f64(0.001);
    put_record(w, rec::kDelta, d);
  }
  put_u16_record(w, rec::kSaveRecalc, 1);
  put_u16_record(w, 0x002A, 0);  // PRINTHEADERS
  put_u16_record(w, 0x002B, 0);  // PRINTGRIDLINES
  put_u16_record(w, 0x0082, 1);  // GRIDSET
  {
    Writer d;  // GUTS: no outline
    d.zeros(8);
    put_record(w, 0x0080, d);
  }
  {
    Writer d;  // DEFAULTROWHEIGHT
    d.u16(0);
    d.u16(kDefaultRowTwips);
    put_record(w, 0x0225, d);
  }
  put_u16_record(w, 0x0081, 0x04C1);  // WSBOOL: the usual sheet options
  put_u16_record(w, rec::kDefColWidth,
                 unsigned(std::lround(std::clamp(s.default_col_width.value_or(8), 0.0, 255.0))));
  put_colinfos(w, s, t);
  std::vector<Item> items = collect_items(s);
  put_dimensions(w, items);
  put_rows_and_cells(w, s, items, t);
  write_controls(w, book, index, t.ctls);
  put_window(w, int(index) == active_tab(book));
  put_merges(w, s);
  write_condfmts(w, s, t);
  put_record(w, rec::kEof, std::vector<uint8_t>{});
}

}  // namespace tally::xls::detail
