// Results kept past writes. Every result notes what it read (deps); every
// write of cells is logged per sheet as a few rectangles. A result computed
// before some writes stands when none of them touches what it read, and is
// then made current, so it is tested once per write at most. A class run
// marks a few absent students at the bottom of a score column and then
// reads the whole sheet again: without this, each mark would send every
// formula of the workbook to be computed anew.
#include <algorithm>

#include "platform/cells/book_impl.h"

namespace tally::cells {

namespace {

// Writes logged per sheet before the two oldest are joined into one.
constexpr size_t kMaxWrites = 32;

Rect joined(const Rect& a, const Rect& b) {
  return Rect{std::min(a.row1, b.row1), std::min(a.col1, b.col1), std::max(a.row2, b.row2),
              std::max(a.col2, b.col2)};
}

int64_t area(const Rect& r) { return r.rows() * r.cols(); }

bool meets(const Rect& a, const Rect& b) {
  return a.row1 <= b.row2 && b.row1 <= a.row2 && a.col1 <= b.col2 && b.col1 <= a.col2;
}

// Two writes are logged as one when their joint rectangle is not much
// larger than the two: a column written cell by cell, a block column by
// column. Writes far apart stay apart, so that what lies between stays
// standing.
bool joinable(const Rect& a, const Rect& b) {
  return area(joined(a, b)) <= 2 * (area(a) + area(b)) + 64;
}

}  // namespace

namespace detail {

void Deps::add(SheetId s, const Rect& r) {
  if (home == formula::kNoSheet) {
    home = s;
    box = r;
  } else if (s == home) {
    box = joined(box, r);
  } else {
    others |= bit(s);
  }
}

void Deps::add(const Deps& d) {
  any = any || d.any;
  others |= d.others;
  if (d.home != formula::kNoSheet) add(d.home, d.box);
}

}  // namespace detail

void Book::Impl::touch_cells(SheetId s, const Rect& r) {
  ++gen_;
  sheet_gen_[detail::Deps::slot(s)] = gen_;
  std::vector<Write>& log = writes_[s];
  if (!log.empty() && joinable(log.back().r, r)) {
    log.back() = Write{gen_, joined(log.back().r, r)};
  } else {
    log.push_back(Write{gen_, r});
  }
  if (log.size() > kMaxWrites) {
    // The joint write keeps the later generation: it may stand for either.
    log[1] = Write{log[1].gen, joined(log[0].r, log[1].r)};
    log.erase(log.begin());
  }
}

bool Book::Impl::unchanged_since(const detail::Deps& d, uint64_t gen) const {
  if (d.any) return false;
  for (uint32_t rest = d.others; rest != 0; rest &= rest - 1) {
    if (sheet_gen_[size_t(__builtin_ctz(rest))] > gen) return false;
  }
  if (d.home == formula::kNoSheet || sheet_gen_[detail::Deps::slot(d.home)] <= gen) return true;
  auto found = writes_.find(d.home);
  if (found == writes_.end()) return true;
  const std::vector<Write>& log = found->second;
  for (auto w = log.rbegin(); w != log.rend() && w->gen > gen; ++w) {
    if (meets(w->r, d.box)) return false;
  }
  return true;
}

bool Book::Impl::still_valid(detail::Entry& e) {
  // Results from before the last change of layout are stale whatever they
  // read; so is one being computed right now.
  if (e.calc_gen == 0 || e.calc_gen < layout_gen_ || e.path_index >= 0) return false;
  if (!unchanged_since(e.deps, e.calc_gen)) return false;
  e.calc_gen = gen_;
  return true;
}

}  // namespace tally::cells
