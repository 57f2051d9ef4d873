// The evaluator proper: references, operators and the one dispatcher for
// function calls. Arrays come from array constants, from ranges read where an
// array is wanted, and from lifting a function over an array argument.
#include "platform/formula/eval.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/formula/fast_count.h"
#include "platform/formula/formula_impl.h"
#include "platform/formula/functions.h"
#include "platform/formula/values.h"

namespace tally::formula {

namespace detail {

Grid Grid::of(std::vector<Value> values, int32_t rows, int32_t cols) {
  Grid g;
  g.rows = g.data_rows = rows;
  g.cols = g.data_cols = cols;
  g.data = std::make_shared<const std::vector<Value>>(std::move(values));
  return g;
}

namespace {

struct Shape {
  int32_t rows = 1, cols = 1;
};

Shape shape_of(const Operand& o) {
  if (const auto* g = std::get_if<Grid>(&o)) return {g->rows, g->cols};
  if (const auto* n = std::get_if<NumGrid>(&o)) return {n->rows, n->cols};
  return {};
}

// The element (r, c) of an operand stretched over a larger array: a single
// row or column repeats, anything else beyond its edge is #N/A.
Value element(const Operand& o, int32_t r, int32_t c) {
  if (const auto* v = std::get_if<Value>(&o)) return *v;
  const Shape s = shape_of(o);
  if (s.rows == 1) r = 0;
  if (s.cols == 1) c = 0;
  if (r >= s.rows || c >= s.cols) return CellError::NA;
  if (const auto* g = std::get_if<Grid>(&o)) return g->at(r, c);
  return std::get<NumGrid>(o).at(r, c);
}

Shape broadcast(Shape a, Shape b) { return {std::max(a.rows, b.rows), std::max(a.cols, b.cols)}; }

bool is_comparison(BinaryOp op) { return op >= BinaryOp::Eq; }

Value apply(BinaryOp op, const Value& a, const Value& b) {
  if (is_error(a)) return a;
  if (op == BinaryOp::Concat || is_comparison(op)) {
    if (is_error(b)) return b;
    if (op == BinaryOp::Concat) return to_text(a) + to_text(b);
    return comparison_holds(op, compare(a, b));
  }
  double x, y;
  CellError e;
  if (!to_number(a, x, e)) return e;
  if (!to_number(b, y, e)) return e;
  return arithmetic(op, x, y);
}

// A whole column compared with one value, straight into 1s and 0s. Gives
// up (false) on an error element, which only the general path can carry.
bool compare_fast(BinaryOp op, const Grid& g, const Value& k, bool grid_left, NumGrid& out) {
  if (g.size() > kMaxArrayElements) return false;
  out.rows = g.rows;
  out.cols = g.cols;
  out.booleans = true;
  auto result = [&](int cmp) -> double {
    return comparison_holds(op, grid_left ? cmp : -cmp) ? 1.0 : 0.0;
  };
  // Looked up, not branched on: scores in sheet order fall either side of the
  // value at random, which a branch would mispredict half the time.
  const double by_sign[3] = {result(-1), result(0), result(1)};
  // Everything outside the stored block is blank and compares alike.
  out.v.assign(size_t(g.size()), result(compare(Value(), k)));
  if (!g.data) return true;
  const double* kn = std::get_if<double>(&k);
  const Value* src = g.data->data();
  for (int32_t r = 0; r < g.data_rows; ++r) {
    double* dst = out.v.data() + size_t(r + g.row0) * size_t(g.cols) + size_t(g.col0);
    for (int32_t c = 0; c < g.data_cols; ++c, ++src) {
      const double* d = std::get_if<double>(src);
      int cmp;
      if (kn && d) {
        cmp = int(*d > *kn) - int(*d < *kn);
        // Numbers that agree to 15 digits are equal; only near ones need the check.
        const double ad = std::fabs(*d), ak = std::fabs(*kn);
        if (std::fabs(*d - *kn) <= 1e-14 * (ad > ak ? ad : ak)) cmp = compare(*src, k);
      } else {
        if (is_error(*src)) return false;
        cmp = compare(*src, k);
      }
      dst[c] = by_sign[cmp + 1];
    }
  }
  return true;
}

// Products and sums of dense numbers and Booleans (as 1 and 0) with each
// other or with one number; false when the shapes or values need the
// general path.
bool arithmetic_fast(BinaryOp op, const Operand& a, const Operand& b, NumGrid& out) {
  if (op != BinaryOp::Mul && op != BinaryOp::Add && op != BinaryOp::Sub) return false;
  const auto* ga = std::get_if<NumGrid>(&a);
  const auto* gb = std::get_if<NumGrid>(&b);
  const auto* va = std::get_if<Value>(&a);
  const auto* vb = std::get_if<Value>(&b);
  if (!ga && !gb) return false;
  if ((!ga && !(va && is_number(*va))) || (!gb && !(vb && is_number(*vb)))) return false;
  if (ga && gb && (ga->rows != gb->rows || ga->cols != gb->cols)) return false;
  const NumGrid& shape = ga ? *ga : *gb;
  out.rows = shape.rows;
  out.cols = shape.cols;
  out.booleans = false;
  out.v.resize(shape.v.size());
  const double ka = va ? std::get<double>(*va) : 0, kb = vb ? std::get<double>(*vb) : 0;
  for (size_t i = 0; i < out.v.size(); ++i) {
    const double x = ga ? ga->v[i] : ka, y = gb ? gb->v[i] : kb;
    if (op == BinaryOp::Mul) {
      out.v[i] = x * y;
    } else {
      const Value r = arithmetic(op, x, y);
      if (!is_number(r)) return false;
      out.v[i] = std::get<double>(r);
    }
    if (!std::isfinite(out.v[i])) return false;
  }
  return true;
}

}  // namespace

Grid Evaluator::read(const RangeRef& r) {
  const size_t kept = std::min(next_read_, reads_.size());
  for (size_t i = 0; i < kept; ++i)
    if (reads_[i].ref.sheet == r.sheet && reads_[i].ref.rect == r.rect) return reads_[i].grid;
  Grid g = read_fresh(r);
  reads_[next_read_++ % reads_.size()] = Read{r, g};
  return g;
}

Grid Evaluator::read_fresh(const RangeRef& r) {
  ctx_.note_range(r.sheet, r.rect);
  Grid g;
  g.rows = int32_t(r.rect.rows());
  g.cols = int32_t(r.rect.cols());
  Rect used;
  if (!ctx_.used_rect(r.sheet, used)) return g;
  const Rect sub{std::max(used.row1, r.rect.row1), std::max(used.col1, r.rect.col1),
                 std::min(used.row2, r.rect.row2), std::min(used.col2, r.rect.col2)};
  if (sub.row1 > sub.row2 || sub.col1 > sub.col2) return g;
  auto data = ctx_.range_values(r.sheet, sub);
  if (!data || int64_t(data->size()) != sub.rows() * sub.cols()) return g;
  g.data = std::move(data);
  g.row0 = sub.row1 - r.rect.row1;
  g.col0 = sub.col1 - r.rect.col1;
  g.data_rows = int32_t(sub.rows());
  g.data_cols = int32_t(sub.cols());
  return g;
}

Value Evaluator::scalar(const Operand& o) {
  if (const auto* v = std::get_if<Value>(&o)) return *v;
  if (const auto* r = std::get_if<RangeRef>(&o)) {
    const Rect& q = r->rect;
    int32_t row = q.row1, col = q.col1;
    if (q.rows() > 1) {
      if (q.cols() > 1 || origin_.row < q.row1 || origin_.row > q.row2) return CellError::Value;
      row = origin_.row;
    } else if (q.cols() > 1) {
      if (origin_.col < q.col1 || origin_.col > q.col2) return CellError::Value;
      col = origin_.col;
    }
    return ctx_.cell_value(r->sheet, row, col);
  }
  if (shape_of(o).rows < 1 || shape_of(o).cols < 1) return CellError::Value;
  return element(o, 0, 0);
}

Grid Evaluator::grid(const Operand& o) {
  if (const auto* r = std::get_if<RangeRef>(&o)) return read(*r);
  if (const auto* g = std::get_if<Grid>(&o)) return *g;
  if (const auto* n = std::get_if<NumGrid>(&o)) {
    std::vector<Value> values;
    values.reserve(n->v.size());
    for (int32_t r = 0; r < n->rows; ++r)
      for (int32_t c = 0; c < n->cols; ++c) values.push_back(n->at(r, c));
    return Grid::of(std::move(values), n->rows, n->cols);
  }
  return Grid::of({std::get<Value>(o)}, 1, 1);
}

Operand Evaluator::settle(Operand o, bool array_ctx) {
  const auto* r = std::get_if<RangeRef>(&o);
  if (!r) return o;
  if (r->rect.rows() == 1 && r->rect.cols() == 1)
    return ctx_.cell_value(r->sheet, r->rect.row1, r->rect.col1);
  if (array_ctx) return read(*r);
  return scalar(o);
}

Value Evaluator::run(const Node& root, bool array_mode) {
  Operand o = eval(root, array_mode);
  Value v;
  if (const auto* r = std::get_if<RangeRef>(&o); r && array_mode)
    v = ctx_.cell_value(r->sheet, r->rect.row1, r->rect.col1);
  else
    v = scalar(o);
  // A formula that ends on an empty cell shows 0, not an empty cell.
  if (is_blank(v)) return 0.0;
  return v;
}

Operand Evaluator::eval(const Node& n, bool array_ctx) {
  switch (n.kind) {
    case NodeKind::Number:
      return Value(n.number);
    case NodeKind::Text:
      return Value(n.text);
    case NodeKind::Boolean:
      return Value(n.boolean);
    case NodeKind::Error:
      return Value(n.error);
    case NodeKind::Array:
      return Grid::of(n.array.values, n.array.rows, n.array.cols);
    case NodeKind::Cell:
    case NodeKind::Area:
      return reference(n);
    case NodeKind::RefError:
      return Value(CellError::Ref);
    case NodeKind::Missing:
      return Operand{};  // a blank value
    case NodeKind::Paren:
    case NodeKind::Plus:
      return eval(n.args[0], array_ctx);
    case NodeKind::Negate:
    case NodeKind::Percent:
      return unary(n, array_ctx);
    case NodeKind::Binary:
      return binary(n, array_ctx);
    case NodeKind::Call:
      return call(n, array_ctx);
  }
  return Value(CellError::Value);
}

Operand Evaluator::reference(const Node& n) {
  const Reference& ref = n.ref;
  RangeRef r;
  r.sheet = ref.sheet == kNoSheet ? origin_.sheet : ref.sheet;
  const int32_t r1 = resolve(ref.row1, origin_.row), r2 = resolve(ref.row2, origin_.row);
  const int32_t c1 = resolve(ref.col1, origin_.col), c2 = resolve(ref.col2, origin_.col);
  r.rect = Rect{std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
  if (r.rect.row1 < 1 || r.rect.col1 < 1 || r.rect.row2 > kMaxRows || r.rect.col2 > kMaxCols)
    return Value(CellError::Ref);
  return r;
}

Operand Evaluator::unary(const Node& n, bool array_ctx) {
  Operand o = settle(eval(n.args[0], array_ctx), array_ctx);
  const bool negate = n.kind == NodeKind::Negate;
  auto one = [&](const Value& v) -> Value {
    double x;
    CellError e;
    if (!to_number(v, x, e)) return e;
    if (negate) return x == 0 ? 0.0 : -x;
    return x / 100;
  };
  if (const auto* v = std::get_if<Value>(&o)) return one(*v);
  if (auto* ng = std::get_if<NumGrid>(&o)) {
    for (double& d : ng->v) d = negate ? (d == 0 ? 0.0 : -d) : d / 100;
    ng->booleans = false;
    return o;
  }
  const Grid& g = std::get<Grid>(o);
  if (g.size() > kMaxArrayElements) return Value(CellError::Num);
  std::vector<Value> out;
  out.reserve(size_t(g.size()));
  for (int32_t r = 0; r < g.rows; ++r)
    for (int32_t c = 0; c < g.cols; ++c) out.push_back(one(g.at(r, c)));
  return Grid::of(std::move(out), g.rows, g.cols);
}

Operand Evaluator::binary(const Node& n, bool array_ctx) {
  const Operand a = settle(eval(n.args[0], array_ctx), array_ctx);
  const Operand b = settle(eval(n.args[1], array_ctx), array_ctx);
  const auto* va = std::get_if<Value>(&a);
  const auto* vb = std::get_if<Value>(&b);
  if (va && vb) return apply(n.op, *va, *vb);
  NumGrid fast;
  if (is_comparison(n.op)) {
    const auto* ga = std::get_if<Grid>(&a);
    const auto* gb = std::get_if<Grid>(&b);
    if (ga && vb && !is_error(*vb) && compare_fast(n.op, *ga, *vb, true, fast)) return fast;
    if (gb && va && !is_error(*va) && compare_fast(n.op, *gb, *va, false, fast)) return fast;
  } else if (arithmetic_fast(n.op, a, b, fast)) {
    return fast;
  }
  const Shape s = broadcast(shape_of(a), shape_of(b));
  if (int64_t(s.rows) * s.cols > kMaxArrayElements) return Value(CellError::Num);
  std::vector<Value> out;
  out.reserve(size_t(s.rows) * size_t(s.cols));
  for (int32_t r = 0; r < s.rows; ++r)
    for (int32_t c = 0; c < s.cols; ++c)
      out.push_back(apply(n.op, element(a, r, c), element(b, r, c)));
  return Grid::of(std::move(out), s.rows, s.cols);
}

Operand Evaluator::call(const Node& n, bool array_ctx) {
  const FunctionSpec* fn_info = find_function(n.text);
  if (!fn_info) return Value(CellError::Name);
  if (fn_info->impl == fn_sumproduct && n.args.size() == 1)
    if (auto counted = count_products(*this, n.args[0])) return number_result(*counted);
  std::vector<Operand> args;
  args.reserve(n.args.size());
  bool lifted = false;
  for (size_t i = 0; i < n.args.size(); ++i) {
    const Node& a = n.args[i];
    switch (fn_info->param(i)) {
      case Param::Value:
        args.push_back(settle(eval(a, array_ctx), array_ctx));
        lifted = lifted || is_array(args.back());
        break;
      case Param::Ref: {
        Operand o = eval(a, array_ctx);
        if (const auto* v = std::get_if<Value>(&o)) {
          if (is_error(*v)) return *v;
          if (a.kind != NodeKind::Missing) return Value(CellError::Value);
        }
        if (is_array(o)) return Value(CellError::Value);
        args.push_back(std::move(o));
        break;
      }
      case Param::Array:
        args.push_back(eval(a, true));
        break;
      case Param::Any:
        args.push_back(eval(a, array_ctx));
        break;
    }
  }
  if (!lifted) {
    for (size_t i = 0; i < args.size(); ++i)
      if (fn_info->param(i) == Param::Value && is_error(std::get<Value>(args[i]))) return args[i];
    Call c{*this, args};
    return fn_info->impl(c);
  }
  // An array where one value belongs: one call per element, the results
  // making an array of the arguments' common shape.
  Shape s{1, 1};
  for (size_t i = 0; i < args.size(); ++i)
    if (fn_info->param(i) == Param::Value) s = broadcast(s, shape_of(args[i]));
  if (int64_t(s.rows) * s.cols > kMaxArrayElements) return Value(CellError::Num);
  std::vector<Value> out;
  out.reserve(size_t(s.rows) * size_t(s.cols));
  std::vector<Operand> one(args.size());
  for (int32_t r = 0; r < s.rows; ++r) {
    for (int32_t c = 0; c < s.cols; ++c) {
      std::optional<Value> err;
      for (size_t i = 0; i < args.size(); ++i) {
        if (fn_info->param(i) != Param::Value) {
          one[i] = args[i];
          continue;
        }
        Value v = element(args[i], r, c);
        if (is_error(v) && !err) err = v;
        one[i] = std::move(v);
      }
      if (err) {
        out.push_back(*err);
        continue;
      }
      Call call{*this, one};
      out.push_back(scalar(fn_info->impl(call)));
    }
  }
  return Grid::of(std::move(out), s.rows, s.cols);
}

}  // namespace detail

}  // namespace tally::formula
