// INDEX, MATCH and HLOOKUP. A reference in gives a reference out, so that
// INDEX of an empty cell is 0 as a result but "" beside &.
#include <cmath>

#include "platform/formula/functions.h"
#include "platform/formula/values.h"

namespace tally::formula::detail {

namespace {

struct Table {
  const RangeRef* ref = nullptr;  // set when the argument was a reference
  Grid grid;
};

Table table_of(Call& c, size_t i) {
  Table t;
  t.ref = std::get_if<RangeRef>(&c.args[i]);
  t.grid = c.ev.grid(c.args[i]);
  return t;
}

// A whole number from an index argument (truncated), or an error.
bool index_number(const Value& v, int64_t& out, CellError& err) {
  double d;
  if (!to_number(v, d, err)) return false;
  out = int64_t(std::trunc(d));
  return true;
}

// The exact match of MATCH type 0 and HLOOKUP FALSE: a number only to a
// number, a text only to a text (case-insensitive, with wildcards), a
// Boolean only to a Boolean.
bool exact(const Value& want, const Value& v) {
  if (want.index() != v.index() || is_error(v)) return false;
  if (is_text(want)) {
    const auto& p = std::get<std::string>(want);
    const auto& s = std::get<std::string>(v);
    return has_wildcards(p) ? wildcard_match(p, s) : text_equal(p, s);
  }
  return compare(want, v) == 0;
}

// Position (0-based) in `n` values read by `at`, or -1. Approximate search
// (type 1: values ascending, -1: descending) takes the last value still on
// the near side of `want`, among values of its kind.
template <class At>
int64_t find(const Value& want, int64_t n, int type, At&& at) {
  int64_t found = -1;
  for (int64_t i = 0; i < n; ++i) {
    const Value& v = at(i);
    if (type == 0) {
      if (exact(want, v)) return i;
      continue;
    }
    if (v.index() != want.index() || is_error(v)) continue;
    const int c = compare(v, want);
    if (type > 0 ? c > 0 : c < 0) break;
    found = i;
    if (c == 0 && type > 0) continue;
  }
  return found;
}

Operand cell_of(const Table& t, int64_t r, int64_t c) {
  if (t.ref) {
    RangeRef one{t.ref->sheet, Rect{t.ref->rect.row1 + int32_t(r), t.ref->rect.col1 + int32_t(c),
                                    t.ref->rect.row1 + int32_t(r), t.ref->rect.col1 + int32_t(c)}};
    return one;
  }
  return t.grid.at(int32_t(r), int32_t(c));
}

}  // namespace

Operand fn_index(Call& c) {
  if (const auto* v = std::get_if<Value>(&c.args[0]); v && is_error(*v)) return *v;
  const Table t = table_of(c, 0);
  int64_t row = 0, col = 0;
  CellError err;
  if (!index_number(c.value(1), row, err)) return Value(err);
  if (c.size() > 2 && !index_number(c.value(2), col, err)) return Value(err);
  if (row < 0 || col < 0) return Value(CellError::Value);
  // One row given one index: the index counts along the row.
  if (c.size() == 2 && t.grid.rows == 1) std::swap(row, col);
  if (t.grid.rows == 1 && row == 0) row = 1;
  if (t.grid.cols == 1 && col == 0) col = 1;
  if (row > t.grid.rows || col > t.grid.cols) return Value(CellError::Ref);
  if (row > 0 && col > 0) return cell_of(t, row - 1, col - 1);
  // 0 for a row or column: the whole column or row.
  if (t.ref) {
    RangeRef part = *t.ref;
    if (row > 0) part.rect.row1 = part.rect.row2 = t.ref->rect.row1 + int32_t(row) - 1;
    if (col > 0) part.rect.col1 = part.rect.col2 = t.ref->rect.col1 + int32_t(col) - 1;
    return part;
  }
  std::vector<Value> out;
  const int32_t rows = row > 0 ? 1 : t.grid.rows, cols = col > 0 ? 1 : t.grid.cols;
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t k = 0; k < cols; ++k)
      out.push_back(t.grid.at(row > 0 ? int32_t(row) - 1 : r, col > 0 ? int32_t(col) - 1 : k));
  return Grid::of(std::move(out), rows, cols);
}

Operand fn_match(Call& c) {
  if (const auto* v = std::get_if<Value>(&c.args[1]); v && is_error(*v)) return *v;
  const Value& want = c.value(0);
  int type = 1;
  if (c.size() > 2) {
    double d;
    CellError err;
    if (!to_number(c.value(2), d, err)) return Value(err);
    type = d > 0 ? 1 : (d < 0 ? -1 : 0);
  }
  if (is_blank(want)) return Value(CellError::NA);
  const Grid g = c.ev.grid(c.args[1]);
  if (g.rows != 1 && g.cols != 1) return Value(CellError::NA);
  const bool down = g.cols == 1;
  const int64_t i = find(want, down ? g.rows : g.cols, type, [&](int64_t k) -> const Value& {
    return down ? g.at(int32_t(k), 0) : g.at(0, int32_t(k));
  });
  if (i < 0) return Value(CellError::NA);
  return Value(double(i + 1));
}

Operand fn_hlookup(Call& c) {
  if (const auto* v = std::get_if<Value>(&c.args[1]); v && is_error(*v)) return *v;
  const Value& want = c.value(0);
  int64_t row = 0;
  CellError err;
  if (!index_number(c.value(2), row, err)) return Value(err);
  bool approximate = true;
  if (c.size() > 3) {
    const Value& how = c.value(3);
    if (is_bool(how)) {
      approximate = std::get<bool>(how);
    } else {
      double d;
      if (!to_number(how, d, err)) return Value(err);
      approximate = d != 0;
    }
  }
  const Table t = table_of(c, 1);
  if (row < 1) return Value(CellError::Value);
  if (row > t.grid.rows) return Value(CellError::Ref);
  if (is_blank(want)) return Value(CellError::NA);
  const int64_t col = find(want, t.grid.cols, approximate ? 1 : 0,
                           [&](int64_t k) -> const Value& { return t.grid.at(0, int32_t(k)); });
  if (col < 0) return Value(CellError::NA);
  return cell_of(t, row - 1, col);
}

}  // namespace tally::formula::detail
