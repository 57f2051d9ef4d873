#include "platform/formula/fast_count.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "platform/formula/values.h"

namespace tally::formula::detail {

namespace {

const Node& unwrap(const Node& n) {
  const Node* p = &n;
  while (p->kind == NodeKind::Paren) p = &p->args[0];
  return *p;
}

bool is_comparison(const Node& n) { return n.kind == NodeKind::Binary && n.op >= BinaryOp::Eq; }

// One comparison, written with the range on the left: element op operand.
struct Test {
  BinaryOp op;
  Value operand;
  bool on(const Value& e) const { return comparison_holds(op, compare(e, operand)); }
};

BinaryOp mirrored(BinaryOp op) {
  switch (op) {
    case BinaryOp::Lt:
      return BinaryOp::Gt;
    case BinaryOp::Gt:
      return BinaryOp::Lt;
    case BinaryOp::Le:
      return BinaryOp::Ge;
    case BinaryOp::Ge:
      return BinaryOp::Le;
    default:
      return op;
  }
}

// A range's values by kind: numbers sorted, the count of empty cells, and
// the other values one by one (absence marks and such, few).
struct Summary {
  std::vector<double> numbers;
  int64_t blanks = 0;
  std::vector<Value> others;
  bool has_error = false;
};

struct CacheEntry {
  std::weak_ptr<const std::vector<Value>> data;
  const std::vector<Value>* raw = nullptr;
  std::array<int32_t, 6> shape{};
  std::shared_ptr<const Summary> summary;
};

std::array<int32_t, 6> shape_of(const Grid& g) {
  return {g.rows, g.cols, g.row0, g.col0, g.data_rows, g.data_cols};
}

// The summary of a grid, kept for as long as its shared values live: every
// formula of a rank column reads the same array. A statistics sheet computed
// column by column reads the score columns of all its blocks in turn, so the
// cache holds more ranges than a sheet has blocks.
std::shared_ptr<const Summary> summary_of(const Grid& g) {
  thread_local std::array<CacheEntry, 32> cache;
  thread_local size_t next = 0;
  const auto shape = shape_of(g);
  if (g.data) {
    for (const CacheEntry& e : cache) {
      if (e.raw == g.data.get() && e.shape == shape && e.data.lock() == g.data) return e.summary;
    }
  }
  auto s = std::make_shared<Summary>();
  int64_t stored = 0;
  if (g.data) {
    stored = int64_t(g.data->size());
    for (const Value& v : *g.data) {
      if (const double* d = std::get_if<double>(&v))
        s->numbers.push_back(*d);
      else if (is_blank(v))
        ++s->blanks;
      else if (is_error(v))
        s->has_error = true;
      else
        s->others.push_back(v);
    }
    std::sort(s->numbers.begin(), s->numbers.end());
  }
  s->blanks += g.size() - stored;
  if (g.data) {
    CacheEntry& slot = cache[next++ % cache.size()];
    slot = CacheEntry{g.data, g.data.get(), shape, s};
  }
  return s;
}

// How many of the sorted numbers pass every test.
int64_t count_numbers(const std::vector<double>& sorted, const std::vector<Test>& tests) {
  size_t lo = 0, hi = sorted.size();
  for (const Test& t : tests) {
    double k;
    if (is_number(t.operand))
      k = std::get<double>(t.operand);
    else if (is_blank(t.operand))
      k = 0;  // an empty cell beside a number is 0
    else {
      // Any number is below any text or Boolean: the test passes all or none.
      if (!t.on(Value(0.0))) return 0;
      continue;
    }
    auto first_not_below = [&] {
      return size_t(std::partition_point(sorted.begin(), sorted.end(),
                                         [&](double e) { return compare_numbers(e, k) < 0; }) -
                    sorted.begin());
    };
    auto first_above = [&] {
      return size_t(std::partition_point(sorted.begin(), sorted.end(),
                                         [&](double e) { return compare_numbers(e, k) <= 0; }) -
                    sorted.begin());
    };
    switch (t.op) {
      case BinaryOp::Lt:
        hi = std::min(hi, first_not_below());
        break;
      case BinaryOp::Le:
        hi = std::min(hi, first_above());
        break;
      case BinaryOp::Gt:
        lo = std::max(lo, first_above());
        break;
      case BinaryOp::Ge:
        lo = std::max(lo, first_not_below());
        break;
      case BinaryOp::Eq:
        lo = std::max(lo, first_not_below());
        hi = std::min(hi, first_above());
        break;
      default:
        return -1;  // <> a number cuts a hole: not an interval
    }
  }
  return hi > lo ? int64_t(hi - lo) : 0;
}

}  // namespace

std::optional<double> count_products(Evaluator& ev, const Node& arg) {
  // The factors of a product chain a*b*c, left-associated.
  std::vector<const Node*> factors;
  const Node* p = &unwrap(arg);
  while (p->kind == NodeKind::Binary && p->op == BinaryOp::Mul) {
    factors.push_back(&unwrap(p->args[1]));
    p = &unwrap(p->args[0]);
  }
  factors.push_back(p);
  if (factors.size() < 2) return std::nullopt;  // Booleans alone sum to 0: general path

  double scale = 1;
  const Node* range_node = nullptr;
  std::vector<Test> tests;
  for (const Node* f : factors) {
    if (f->kind == NodeKind::Number) {
      scale *= f->number;
      continue;
    }
    if (!is_comparison(*f)) return std::nullopt;
    const Node& l = unwrap(f->args[0]);
    const Node& r = unwrap(f->args[1]);
    const bool left = l.kind == NodeKind::Area;
    const Node& ref = left ? l : r;
    const Node& other = left ? r : l;
    if (ref.kind != NodeKind::Area || other.kind == NodeKind::Area) return std::nullopt;
    if (range_node && !(range_node->ref == ref.ref)) return std::nullopt;
    range_node = &ref;
    const Operand o = ev.eval(other, true);
    Value k;
    if (const auto* v = std::get_if<Value>(&o)) {
      k = *v;
    } else if (const auto* one = std::get_if<RangeRef>(&o);
               one && one->rect.rows() == 1 && one->rect.cols() == 1) {
      k = ev.ctx().cell_value(one->sheet, one->rect.row1, one->rect.col1);
    } else {
      return std::nullopt;
    }
    if (is_error(k)) return std::nullopt;
    tests.push_back(Test{left ? f->op : mirrored(f->op), std::move(k)});
  }
  if (!range_node) return std::nullopt;
  const Operand range = ev.eval(*range_node, true);
  const auto* rr = std::get_if<RangeRef>(&range);
  if (!rr || (rr->rect.rows() == 1 && rr->rect.cols() == 1)) return std::nullopt;
  const auto summary = summary_of(ev.read(*rr));
  if (summary->has_error) return std::nullopt;

  const int64_t numbers = count_numbers(summary->numbers, tests);
  if (numbers < 0) return std::nullopt;
  auto passes = [&](const Value& v) {
    return std::all_of(tests.begin(), tests.end(), [&](const Test& t) { return t.on(v); });
  };
  int64_t n = numbers + (passes(Value()) ? summary->blanks : 0);
  for (const Value& v : summary->others) n += passes(v) ? 1 : 0;
  return double(n) * scale;
}

}  // namespace tally::formula::detail
