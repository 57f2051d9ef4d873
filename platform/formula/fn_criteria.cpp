// SUMIF and COUNTIF, with the application's criteria: a value, or a text
// that may start with = <> < > <= >= and may hold the wildcards * ? ~.
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/formula/functions.h"
#include "platform/formula/values.h"

namespace tally::formula::detail {

namespace {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

struct Criterion {
  Op op = Op::Eq;
  Value operand;                     // number, text, Boolean or error
  bool wildcards = false;            // a text operand of = or <> with * ? ~
  bool empty_only = false;           // "=": only empty cells; "<>": only filled ones
  bool empty_or_blank_text = false;  // "": empty cells and empty texts
  TextFold fold = TextFold::Other;   // of a text operand

  bool matches(const Value& v) const {
    if (empty_only) return (op == Op::Eq) == is_blank(v);
    if (empty_or_blank_text) return is_blank(v) || (is_text(v) && std::get<std::string>(v).empty());
    if (op == Op::Ne) return !equal(v);
    if (op == Op::Eq) return equal(v);
    // Ordering criteria compare only values of the operand's own kind: ">=60"
    // passes over the text "80" and empty cells.
    if (v.index() != operand.index() || is_error(v)) return false;
    const int c = compare(v, operand);
    switch (op) {
      case Op::Lt:
        return c < 0;
      case Op::Gt:
        return c > 0;
      case Op::Le:
        return c <= 0;
      default:
        return c >= 0;
    }
  }

  bool equal(const Value& v) const {
    if (v.index() != operand.index()) return false;
    if (is_text(v)) {
      const auto& s = std::get<std::string>(v);
      const auto& p = std::get<std::string>(operand);
      return wildcards ? wildcard_match(p, s) : text_equal(p, fold, s);
    }
    if (is_error(v)) return std::get<CellError>(v) == std::get<CellError>(operand);
    return compare(v, operand) == 0;
  }
};

Criterion criterion(const Value& crit) {
  Criterion k;
  if (is_blank(crit)) {
    k.empty_or_blank_text = true;
    return k;
  }
  if (!is_text(crit)) {
    k.operand = crit;
    return k;
  }
  std::string_view s = std::get<std::string>(crit);
  bool written_op = true;
  if (s.starts_with("<>"))
    k.op = Op::Ne, s.remove_prefix(2);
  else if (s.starts_with("<="))
    k.op = Op::Le, s.remove_prefix(2);
  else if (s.starts_with(">="))
    k.op = Op::Ge, s.remove_prefix(2);
  else if (s.starts_with("<"))
    k.op = Op::Lt, s.remove_prefix(1);
  else if (s.starts_with(">"))
    k.op = Op::Gt, s.remove_prefix(1);
  else if (s.starts_with("="))
    k.op = Op::Eq, s.remove_prefix(1);
  else
    written_op = false;
  if (s.empty()) {
    if (!written_op)
      k.empty_or_blank_text = true;
    else if (k.op == Op::Eq || k.op == Op::Ne)
      k.empty_only = true;
    else
      k.operand = std::string();
    return k;
  }
  double d;
  CellError e;
  if (text_number(s, d)) {
    k.operand = d;
  } else if (text_equal(s, "TRUE") || text_equal(s, "FALSE")) {
    k.operand = text_equal(s, "TRUE");
  } else if (rt::parse_cell_error(s, e)) {
    k.operand = e;
  } else {
    k.operand = std::string(s);
    k.fold = text_fold(s);
    k.wildcards = (k.op == Op::Eq || k.op == Op::Ne) && has_wildcards(s);
  }
  return k;
}

// Calls `fn(r, c)` for every cell of the grid's stored block, and of the
// block `also` (grid coordinates: row0, col0, rows, cols) when the criterion
// accepts an empty cell, that the criterion accepts. Cells outside both
// blocks are empty on every side and left to the caller.
template <class Fn>
void each_match(const Grid& g, const Criterion& k, const Rect& also, Fn&& fn) {
  const bool blank_matches = k.matches(Value());
  auto visit = [&](int32_t r1, int32_t c1, int32_t r2, int32_t c2, bool skip_stored) {
    for (int32_t r = std::max(r1, 0); r <= std::min(r2, g.rows - 1); ++r) {
      for (int32_t c = std::max(c1, 0); c <= std::min(c2, g.cols - 1); ++c) {
        if (skip_stored && r >= g.row0 && r < g.row0 + g.data_rows && c >= g.col0 &&
            c < g.col0 + g.data_cols)
          continue;
        if (k.matches(g.at(r, c))) fn(r, c);
      }
    }
  };
  visit(g.row0, g.col0, g.row0 + g.data_rows - 1, g.col0 + g.data_cols - 1, false);
  if (blank_matches) visit(also.row1, also.col1, also.row2, also.col2, true);
}

}  // namespace

Operand fn_countif(Call& c) {
  const auto* range = std::get_if<RangeRef>(&c.args[0]);
  if (!range) return Value(CellError::Value);
  const Grid g = c.ev.read(*range);
  const Criterion k = criterion(c.value(1));
  double n = 0;
  each_match(g, k, Rect{0, 0, -1, -1}, [&](int32_t, int32_t) { ++n; });
  // The cells beyond the stored block are empty: all counted or none.
  if (k.matches(Value())) n += double(g.size() - int64_t(g.data_rows) * g.data_cols);
  return Value(n);
}

Operand fn_sumif(Call& c) {
  const auto* range = std::get_if<RangeRef>(&c.args[0]);
  if (!range) return Value(CellError::Value);
  const Grid g = c.ev.read(*range);
  // A sum range of another size counts from its upper-left cell in the shape
  // of the criteria range.
  RangeRef sum_ref = *range;
  if (c.size() > 2) {
    const auto* s = std::get_if<RangeRef>(&c.args[2]);
    if (!s) return Value(CellError::Value);
    sum_ref.sheet = s->sheet;
    sum_ref.rect =
        Rect{s->rect.row1, s->rect.col1,
             std::min<int32_t>(kMaxRows, s->rect.row1 + int32_t(range->rect.rows()) - 1),
             std::min<int32_t>(kMaxCols, s->rect.col1 + int32_t(range->rect.cols()) - 1)};
  }
  const Grid sums =
      sum_ref.rect == range->rect && sum_ref.sheet == range->sheet ? g : c.ev.read(sum_ref);
  const Criterion k = criterion(c.value(1));
  double total = 0;
  std::optional<CellError> err;
  // Empty criteria cells can only add where the sum range holds values.
  const Rect sum_block{sums.row0, sums.col0, sums.row0 + sums.data_rows - 1,
                       sums.col0 + sums.data_cols - 1};
  each_match(g, k, sum_block, [&](int32_t r, int32_t col) {
    if (err || r >= sums.rows || col >= sums.cols) return;
    const Value& v = sums.at(r, col);
    if (is_number(v))
      total += std::get<double>(v);
    else if (is_error(v))
      err = std::get<CellError>(v);
  });
  if (err) return Value(*err);
  return number_result(total);
}

}  // namespace tally::formula::detail
