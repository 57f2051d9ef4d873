// SUM, AVERAGE, MAX, MIN and SUMPRODUCT.
//
// The aggregates read their arguments two ways, as the application does: a
// value typed as an argument counts when it converts to a number (TRUE as 1,
// "5" as 5, "five" is #VALUE!), while inside a reference or an array only
// numbers count and texts, Booleans and empty cells are left out. An error
// anywhere is the result.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/formula/functions.h"
#include "platform/formula/values.h"

namespace tally::formula::detail {

namespace {

// Every stored value of a grid; what lies outside the stored block is blank
// and so left out by every caller.
template <class Fn>
bool each_stored(const Grid& g, Fn&& fn) {
  if (!g.data) return true;
  for (const Value& v : *g.data)
    if (!fn(v)) return false;
  return true;
}

// Feeds every number the arguments hold to `add`; the first error met is
// returned instead.
template <class Add>
std::optional<CellError> each_number(Call& c, Add&& add) {
  std::optional<CellError> err;
  auto in_array = [&](const Value& v) {
    if (is_number(v))
      add(std::get<double>(v));
    else if (is_error(v))
      err = std::get<CellError>(v);
    return !err;
  };
  for (const Operand& o : c.args) {
    if (const auto* v = std::get_if<Value>(&o)) {
      double d;
      CellError e;
      if (!to_number(*v, d, e)) return e;
      add(d);
    } else if (const auto* n = std::get_if<NumGrid>(&o)) {
      if (!n->booleans)
        for (double d : n->v) add(d);
    } else {
      const Grid g = std::holds_alternative<Grid>(o) ? std::get<Grid>(o) : c.ev.grid(o);
      each_stored(g, in_array);
      if (err) return err;
    }
  }
  return std::nullopt;
}

Operand extreme(Call& c, bool want_max) {
  double best =
      want_max ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  bool any = false;
  if (auto e = each_number(c, [&](double d) {
        any = true;
        best = want_max ? std::fmax(best, d) : std::fmin(best, d);
      })) {
    return Value(*e);
  }
  return Value(any ? best : 0.0);
}

}  // namespace

Operand fn_sum(Call& c) {
  double sum = 0;
  if (auto e = each_number(c, [&](double d) { sum += d; })) return Value(*e);
  return number_result(sum);
}

Operand fn_average(Call& c) {
  double sum = 0;
  int64_t n = 0;
  if (auto e = each_number(c, [&](double d) {
        sum += d;
        ++n;
      })) {
    return Value(*e);
  }
  if (n == 0) return Value(CellError::Div0);
  return number_result(sum / double(n));
}

Operand fn_max(Call& c) { return extreme(c, true); }
Operand fn_min(Call& c) { return extreme(c, false); }

Operand fn_sumproduct(Call& c) {
  // Each argument as dense numbers where it already is (comparison and
  // product arrays), as values otherwise; all of one shape.
  std::vector<Grid> grids(c.size());
  std::vector<const NumGrid*> dense(c.size(), nullptr);
  int32_t rows = -1, cols = -1;
  for (size_t i = 0; i < c.size(); ++i) {
    int32_t r, k;
    if (const auto* n = std::get_if<NumGrid>(&c.args[i])) {
      dense[i] = n;
      r = n->rows;
      k = n->cols;
    } else {
      if (const auto* v = std::get_if<Value>(&c.args[i]); v && is_error(*v)) return *v;
      grids[i] = c.ev.grid(c.args[i]);
      r = grids[i].rows;
      k = grids[i].cols;
    }
    if (rows < 0) rows = r, cols = k;
    if (r != rows || k != cols) return Value(CellError::Value);
  }
  double sum = 0;
  if (c.size() == 1 && dense[0]) {
    // The rank and band formulas: one array of products already dense.
    if (!dense[0]->booleans)
      for (double d : dense[0]->v) sum += d;
    return number_result(sum);
  }
  // Outside the stored block of a range every product holds an empty cell
  // and so is 0: only the common stored part needs reading.
  int32_t r1 = 0, c1 = 0, r2 = rows - 1, c2 = cols - 1;
  for (size_t i = 0; i < c.size(); ++i) {
    if (dense[i]) continue;
    const Grid& g = grids[i];
    r1 = std::max(r1, g.row0);
    c1 = std::max(c1, g.col0);
    r2 = std::min(r2, g.row0 + g.data_rows - 1);
    c2 = std::min(c2, g.col0 + g.data_cols - 1);
  }
  for (int32_t r = r1; r <= r2; ++r) {
    for (int32_t k = c1; k <= c2; ++k) {
      double product = 1;
      for (size_t i = 0; i < c.size(); ++i) {
        if (const NumGrid* n = dense[i]) {
          // A Boolean is not a number here: (range>=2) without *1 sums to 0.
          product *= n->booleans ? 0 : n->v[size_t(r) * size_t(cols) + size_t(k)];
          continue;
        }
        const Value& v = grids[i].at(r, k);
        if (is_error(v)) return v;
        product *= is_number(v) ? std::get<double>(v) : 0;
      }
      sum += product;
    }
  }
  return number_result(sum);
}

}  // namespace tally::formula::detail
