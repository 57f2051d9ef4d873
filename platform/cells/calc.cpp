// Automatic calculation: a formula cell's result is computed when it is read
// and kept until the next write anywhere in the book (one generation counter
// instead of dependency tracking: score sheets are written in bulk and then
// read in bulk, so almost every read after the last write hits the cache).
//
// Evaluation recurses through the cells a formula reads, but only to a fixed
// depth. A cell needed deeper than that is deferred: the evaluation in hand
// is thrown away, the deferred cell is computed first from a fresh, shallow
// stack, and the evaluation is tried again. A chain of any length thus needs
// a bounded stack, and costs about twice its length.
#include <algorithm>
#include <tuple>

#include "platform/cells/book_impl.h"
#include "platform/runtime/date.h"

namespace tally::cells {

using detail::Entry;
using detail::Sheet;

namespace {

// Frames of formula evaluation held on the machine stack at once. The
// engine's own recursion inside one formula comes on top of each, so this
// stays far below what a thread's stack can take, also under sanitizers.
constexpr size_t kMaxDepth = 64;

// Range arrays kept per generation, in cells; past it, arrays are built for
// each reader and not kept.
constexpr size_t kRangeBudget = size_t(2) << 20;

constexpr size_t kParseCacheLimit = 16384;

// Ranges of fewer cells than this are not kept at all.
constexpr size_t kSmallRange = 64;

}  // namespace

struct Book::Impl::Context final : public formula::EvalContext {
  explicit Context(Book::Impl& impl) : impl_(impl) {}

  SheetId find_sheet(std::string_view name) const override { return impl_.find_sheet(name); }
  std::string sheet_name(SheetId id) const override { return impl_.book_.sheet_name(id); }
  Value cell_value(SheetId sheet, int32_t row, int32_t col) override {
    return impl_.read_cell(sheet, row, col);
  }
  double today() const override { return impl_.today_(); }
  CellPos active_cell() const override { return impl_.active_ ? impl_.active_() : CellPos{}; }
  bool used_rect(SheetId sheet, Rect& out) const override {
    const Sheet* sh = impl_.find(sheet);
    if (!sh) return false;
    bool any = false;
    impl_.content_rect(*sh, any, out);
    return any;
  }
  std::shared_ptr<const std::vector<Value>> range_values(SheetId sheet, const Rect& r) override {
    return impl_.read_range(sheet, r);
  }
  void note_range(SheetId sheet, const Rect& r) override { impl_.note(sheet, r); }

  Book::Impl& impl_;
};

Book::Impl::Impl(Book& book)
    : book_(book), today_(rt::today_serial), ctx_(std::make_unique<Context>(*this)) {}

bool Book::Impl::RangeKey::operator<(const RangeKey& o) const {
  return std::tie(sheet, r.col1, r.row1, r.col2, r.row2) <
         std::tie(o.sheet, o.r.col1, o.r.row1, o.r.col2, o.r.row2);
}

bool Book::Impl::fresh(Entry& e) {
  if (e.calc_gen != gen_ && !still_valid(e)) return false;
  return !e.volatile_result || e.calc_epoch == epoch_;
}

FormulaPtr Book::Impl::parse_shared(std::string_view text, Notation notation, CellPos origin) {
  // An R1C1 text means the same in every cell, so 5,000 cells filled with one
  // text hold one parsed form between them.
  if (notation != Notation::R1C1) return formula::parse(text, notation, origin, book_);
  std::string key(text);
  if (auto it = parse_cache_.find(key); it != parse_cache_.end()) return it->second;
  FormulaPtr f = formula::parse(text, notation, origin, book_);
  if (parse_cache_.size() >= kParseCacheLimit) parse_cache_.clear();
  parse_cache_.emplace(std::move(key), f);
  return f;
}

// ---- reads -----------------------------------------------------------------

Value Book::Impl::value(SheetId s, int32_t row, int32_t col) {
  Entry* e = entry(s, row, col);
  if (!e) return Value{};
  if (!e->cell.formula) return e->cell.value;
  if (!path_.empty()) return read_formula(*e, CellPos{s, row, col});
  // Each outside read is a new moment for TODAY() and CELL().
  ++epoch_;
  if (!fresh(*e)) drive(*e, CellPos{s, row, col});
  return e->cell.value;
}

Value Book::Impl::read_cell(SheetId s, int32_t row, int32_t col) {
  note(s, Rect{row, col, row, col});  // an empty cell too: a write may fill it
  Entry* e = entry(s, row, col);
  if (!e) return Value{};
  if (!e->cell.formula) return e->cell.value;
  return read_formula(*e, CellPos{s, row, col});
}

Value Book::Impl::read_formula(Entry& e, CellPos pos) {
  if (fresh(e)) {
    if (!path_.empty() && e.volatile_result) path_.back().volatile_read = true;
    note(e.deps);
    return e.cell.value;
  }
  if (e.path_index >= 0) {
    mark_circular_from(size_t(e.path_index));
    return 0.0;
  }
  if (path_.size() >= kMaxDepth) {
    if (!deferred_set_) {
      deferred_ = Pending{&e, pos};
      deferred_set_ = true;
    }
    path_.back().incomplete = true;
    return 0.0;
  }
  evaluate_entry(e, pos);
  bool done = fresh(e);
  if (!path_.empty()) {
    if (!done) path_.back().incomplete = true;
    if (done && e.volatile_result) path_.back().volatile_read = true;
  }
  if (done) note(e.deps);
  return done ? e.cell.value : Value(0.0);
}

void Book::Impl::evaluate_entry(Entry& e, CellPos pos) {
  e.path_index = int32_t(path_.size());
  path_.push_back(Frame{&e, false, false, false, {}});
  Value v;
  try {
    v = formula::evaluate(*e.cell.formula, pos, *ctx_, e.cell.array);
  } catch (...) {
    path_.pop_back();
    e.path_index = -1;
    throw;
  }
  Frame f = path_.back();
  path_.pop_back();
  e.path_index = -1;
  e.deps = f.deps;
  if (f.circular) {
    e.cell.value = 0.0;
    e.circular = true;
    e.volatile_result = false;
  } else if (f.incomplete) {
    e.calc_gen = 0;
    return;
  } else {
    // A formula never shows an empty cell: a reference to one gives 0.
    e.cell.value = formula::is_blank(v) ? Value(0.0) : std::move(v);
    e.circular = false;
    e.volatile_result = f.volatile_read || formula::is_volatile(*e.cell.formula);
  }
  e.calc_gen = gen_;
  e.calc_epoch = epoch_;
}

void Book::Impl::mark_circular_from(size_t index) {
  // Every formula from the one read again up to the reader is on the cycle.
  for (size_t i = index; i < path_.size(); ++i) path_[i].circular = true;
}

void Book::Impl::drive(Entry& top, CellPos pos) {
  todo_.clear();
  todo_.push_back(Pending{&top, pos});
  top.queued = true;
  try {
    while (!todo_.empty()) {
      Pending t = todo_.back();
      if (fresh(*t.entry)) {
        t.entry->queued = false;
        todo_.pop_back();
        continue;
      }
      deferred_set_ = false;
      evaluate_entry(*t.entry, t.pos);
      if (fresh(*t.entry)) continue;
      if (!deferred_set_) {
        // Unfinished without a deferral cannot happen; keep what it gave
        // rather than trying forever.
        t.entry->calc_gen = gen_;
        t.entry->calc_epoch = epoch_;
        t.entry->deps = detail::Deps{};
        t.entry->deps.any = true;
        continue;
      }
      Pending d = deferred_;
      if (d.entry->queued) {
        // A chain too long for one stack that comes back to a cell already
        // waiting: a circular reference. The waiting cells on it give 0.
        auto at = std::find_if(todo_.begin(), todo_.end(),
                               [&](const Pending& p) { return p.entry == d.entry; });
        for (; at != todo_.end(); ++at) {
          Entry& c = *at->entry;
          c.cell.value = 0.0;
          c.circular = true;
          c.volatile_result = false;
          c.calc_gen = gen_;
          c.calc_epoch = epoch_;
          c.deps = detail::Deps{};
          c.deps.any = true;  // what it read is not known: the next write ends it
        }
        continue;
      }
      d.entry->queued = true;
      todo_.push_back(d);
    }
  } catch (...) {
    for (const Pending& p : todo_) p.entry->queued = false;
    todo_.clear();
    throw;
  }
}

// ---- ranges ----------------------------------------------------------------

void Book::Impl::gather(SheetId s, const Rect& r, std::vector<Value>& out) {
  auto found = sheets_.find(s);
  if (found == sheets_.end()) return;
  Sheet& sh = found->second;
  const int64_t width = r.cols();
  for (auto c = sh.cols.lower_bound(r.col1); c != sh.cols.end() && c->first <= r.col2; ++c) {
    detail::Column& cells = c->second;
    auto first = detail::lower_row(cells, r.row1, sh.guess(c->first));
    for (auto it = cells.begin() + (first - cells.cbegin()); it != cells.end() && it->row <= r.row2;
         ++it) {
      Value v =
          it->cell.formula ? read_formula(*it, CellPos{s, it->row, c->first}) : it->cell.value;
      out[size_t((it->row - r.row1) * width + (c->first - r.col1))] = std::move(v);
    }
  }
}

void Book::Impl::start_range_generation() {
  if (ranges_gen_ == gen_) return;
  ranges_.clear();
  ranges_cells_ = 0;
  ranges_gen_ = gen_;
}

const Book::Impl::SmallSlot* Book::Impl::find_small(SheetId s, const Rect& r) {
  for (SmallSlot& slot : small_) {
    if (slot.gen == gen_ && slot.sheet == s && slot.r == r) {
      slot.used = true;
      return &slot;
    }
  }
  return nullptr;
}

void Book::Impl::keep_small(SheetId s, const Rect& r,
                            std::shared_ptr<const std::vector<Value>> values,
                            const detail::Deps& deps) {
  for (;;) {
    SmallSlot& slot = small_[small_hand_];
    small_hand_ = (small_hand_ + 1) % small_.size();
    if (slot.used && slot.gen == gen_) {
      slot.used = false;
      continue;
    }
    slot = SmallSlot{s, r, gen_, false, std::move(values), deps};
    return;
  }
}

std::shared_ptr<const std::vector<Value>> Book::Impl::read_range(SheetId s, const Rect& r) {
  start_range_generation();
  if (r.rows() <= 0 || r.cols() <= 0) return std::make_shared<const std::vector<Value>>();
  const size_t n = size_t(r.rows() * r.cols());
  // A range of a few cells (a row's own scores under its total) is read
  // afresh by each reader: keeping track of it costs more than reading it.
  const bool small = n < kSmallRange;
  if (small) {
    if (const SmallSlot* kept = find_small(s, r)) {
      note(kept->deps);
      return kept->values;
    }
  }
  const RangeKey key{s, r};
  bool seen = false;
  if (auto it = small ? ranges_.end() : ranges_.find(key); it != ranges_.end()) {
    const RangeSlot& slot = it->second;
    if (slot.values && (!slot.volatile_read || slot.epoch == epoch_)) {
      if (slot.volatile_read && !path_.empty()) path_.back().volatile_read = true;
      note(slot.deps);
      return slot.values;
    }
    seen = true;
  }

  auto out = std::make_shared<std::vector<Value>>(n);
  // The range is a frame of its own, so what its cells need (a deferral, a
  // volatile read) decides whether the array may be kept.
  path_.push_back(Frame{nullptr, false, false, false, {}});
  try {
    gather(s, r, *out);
  } catch (...) {
    path_.pop_back();
    throw;
  }
  Frame f = path_.back();
  path_.pop_back();
  if (!path_.empty()) {
    if (f.incomplete) path_.back().incomplete = true;
    if (f.volatile_read) path_.back().volatile_read = true;
  }
  note(f.deps);
  if (f.incomplete) return out;
  if (small) {
    if (!f.volatile_read && !f.circular) keep_small(s, r, out, f.deps);
    return out;
  }
  // A range read once is left alone; from its second reader on it is kept,
  // so a column of rank formulas shares one array.
  if (!seen) {
    ranges_.emplace(key, RangeSlot{});
  } else if (ranges_cells_ + n <= kRangeBudget) {
    ranges_[key] = RangeSlot{out, f.volatile_read, epoch_, f.deps};
    ranges_cells_ += n;
  }
  return out;
}

}  // namespace tally::cells
