// LEFT, TODAY, ROW, COLUMN and CELL: functions of the text, the clock and
// the position of cells.
#include <cmath>

#include "platform/formula/functions.h"
#include "platform/formula/values.h"
#include "platform/runtime/text.h"

namespace tally::formula::detail {

namespace {

// Row or column numbers of a reference: one number for one row (column), a
// column (row) of numbers otherwise.
Operand positions(Call& c, bool rows) {
  if (c.size() == 0) return Value(double(rows ? c.ev.origin().row : c.ev.origin().col));
  const auto* r = std::get_if<RangeRef>(&c.args[0]);
  if (!r) return Value(CellError::Value);
  const int32_t first = rows ? r->rect.row1 : r->rect.col1;
  const int64_t n = rows ? r->rect.rows() : r->rect.cols();
  if (n == 1) return Value(double(first));
  NumGrid g;
  g.rows = rows ? int32_t(n) : 1;
  g.cols = rows ? 1 : int32_t(n);
  g.v.resize(size_t(n));
  for (int64_t i = 0; i < n; ++i) g.v[size_t(i)] = double(first + i);
  return g;
}

}  // namespace

Operand fn_left(Call& c) {
  const std::string s = to_text(c.value(0));
  double n = 1;
  if (c.size() > 1) {
    CellError err;
    if (!to_number(c.value(1), n, err)) return Value(err);
  }
  if (n < 0) return Value(CellError::Value);
  const double len = double(rt::utf16_length(s));
  return Value(rt::left(s, int64_t(std::trunc(std::fmin(n, len)))));
}

Operand fn_today(Call& c) { return Value(std::floor(c.ev.ctx().today())); }

Operand fn_row(Call& c) { return positions(c, true); }
Operand fn_column(Call& c) { return positions(c, false); }

Operand fn_cell(Call& c) {
  const Value& info = c.value(0);
  if (!is_text(info)) return Value(CellError::Value);
  int32_t row, col;
  if (c.size() > 1) {
    const auto* r = std::get_if<RangeRef>(&c.args[1]);
    if (!r) return Value(CellError::Value);
    row = r->rect.row1;
    col = r->rect.col1;
  } else {
    // Without a reference CELL describes the cell the user last selected.
    const CellPos active = c.ev.ctx().active_cell();
    row = active.row;
    col = active.col;
  }
  const auto& what = std::get<std::string>(info);
  if (text_equal(what, "row")) return Value(double(row));
  if (text_equal(what, "col")) return Value(double(col));
  return Value(CellError::Value);
}

}  // namespace tally::formula::detail
