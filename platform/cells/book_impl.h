#pragma once
// The insides of a Book, shared by the files that implement it: the sparse
// storage, the calculation state and the caches.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/cells/book.h"

namespace tally::cells {

namespace detail {

// One stored cell with its place in its column and its calculation state.
// The state lives here, not in Cell, because the object model sees Cell and
// has no business with it.
struct Entry {
  int32_t row = 0;
  int32_t path_index = -1;  // position on the evaluation path while evaluated
  Cell cell;
  uint64_t calc_gen = 0;    // generation of the cached result; 0 = none
  uint64_t calc_epoch = 0;  // read epoch of a result that reads something volatile
  bool volatile_result = false;
  bool circular = false;  // the cached result is a circular reference's 0
  bool queued = false;    // waiting in the deep-chain driver
};

// A column is a vector sorted by row: the filled cells of a score sheet are
// contiguous runs written top-down, so appends dominate and lookups are a
// binary search.
using Column = std::vector<Entry>;

struct Sheet {
  std::string name;
  std::map<int32_t, Column> cols;  // no empty columns are kept
  // Per column, the position where the last look-up in it ended. Reads and
  // writes go down a column cell by cell (a range, a column of formulas
  // each reading its own row), so the next look-up usually lands there or
  // one further, without a search. Only a guess, checked before it is used.
  mutable std::vector<uint32_t> guesses;
  uint32_t& guess(int32_t col) const {
    if (size_t(col) >= guesses.size()) guesses.resize(size_t(col) + 1, 0);
    return guesses[size_t(col)];
  }
  // Content rectangle cached for the generation it was computed in.
  mutable uint64_t content_gen = 0;
  mutable bool content_any = false;
  mutable Rect content;
};

Column::iterator lower_row(Column& col, int32_t row);
Column::const_iterator lower_row(const Column& col, int32_t row);
// The same, trying `guess` and the place after it before searching; `guess`
// is left where the look-up ended.
Column::const_iterator lower_row(const Column& col, int32_t row, uint32_t& guess);

// Bounds of the rows [row1, row2] within a column, as iterators.
std::pair<Column::iterator, Column::iterator> row_span(Column& col, int32_t row1, int32_t row2);
std::pair<Column::const_iterator, Column::const_iterator> row_span(const Column& col, int32_t row1,
                                                                   int32_t row2);

// Forgets every cached result, so a copied or moved entry is evaluated anew.
void reset_calc(Entry& e);

}  // namespace detail

struct Book::Impl {
  explicit Impl(Book& book);

  // ---- sheets ----
  detail::Sheet& sheet(SheetId id);
  const detail::Sheet& sheet(SheetId id) const;
  const detail::Sheet* find(SheetId id) const;
  SheetId find_sheet(std::string_view name) const;

  // ---- cells ----
  detail::Entry* entry(SheetId s, int32_t row, int32_t col);
  const detail::Entry* entry(SheetId s, int32_t row, int32_t col) const;
  // The entry at (row, col), created empty when missing.
  detail::Entry& make_entry(detail::Sheet& sh, int32_t row, int32_t col);
  // Drops the entry when it holds neither content nor style.
  void prune(detail::Sheet& sh, int32_t row, int32_t col);
  void content_rect(const detail::Sheet& sh, bool& any, Rect& out) const;

  // Every write that can change a value bumps the generation, which makes
  // every cached result and range array stale at once.
  void touch() { ++gen_; }
  uint64_t gen() const { return gen_; }

  // ---- calculation (calc.cpp) ----
  Value value(SheetId s, int32_t row, int32_t col);
  // True when the entry's cached result is current and not a circular 0.
  bool entry_fresh(const detail::Entry& e) const { return fresh(e) && !e.circular; }
  Value read_cell(SheetId s, int32_t row, int32_t col);
  std::shared_ptr<const std::vector<Value>> read_range(SheetId s, const Rect& r);
  FormulaPtr parse_shared(std::string_view text, Notation notation, CellPos origin);
  void forget_parses() { parse_cache_.clear(); }
  formula::EvalContext& context() { return *ctx_; }

  // ---- moving (moves.cpp) ----
  void shift(const formula::Shift& s);
  void delete_rows(SheetId s, std::vector<std::pair<int32_t, int32_t>> runs);
  void copy_block(SheetId from_sheet, const Rect& from, SheetId to_sheet, int32_t row, int32_t col);
  void permute_rows(SheetId s, const Rect& r, const std::vector<int32_t>& order);
  void remove_sheet(SheetId s);
  void copy_sheet_from(const Impl& src, SheetId from, SheetId to,
                       const std::function<SheetId(SheetId)>& map,
                       const std::function<uint32_t(uint32_t)>& style_map);

  Book& book_;
  std::map<SheetId, detail::Sheet> sheets_;
  SheetId next_id_ = 1;
  std::function<double()> today_;
  std::function<CellPos()> active_;

  // ---- calculation state (calc.cpp) ----
  struct Context;  // what the formula engine reads through
  struct Frame {
    detail::Entry* entry = nullptr;  // null for a range being gathered
    bool incomplete = false;
    bool volatile_read = false;
    bool circular = false;
  };
  struct Pending {
    detail::Entry* entry;
    CellPos pos;
  };
  struct RangeKey {
    SheetId sheet;
    Rect r;
    bool operator<(const RangeKey& o) const;
  };
  struct RangeSlot {
    std::shared_ptr<const std::vector<Value>> values;  // null: seen once, not kept
    bool volatile_read = false;
    uint64_t epoch = 0;
  };

  bool fresh(const detail::Entry& e) const;
  Value read_formula(detail::Entry& e, CellPos pos);
  void evaluate_entry(detail::Entry& e, CellPos pos);
  void note_child(const Frame& child);
  void mark_circular_from(size_t index);
  void drive(detail::Entry& e, CellPos pos);
  void start_range_generation();
  void gather(SheetId s, const Rect& r, std::vector<Value>& out);

  uint64_t gen_ = 1;
  uint64_t epoch_ = 1;
  std::vector<Frame> path_;
  std::vector<Pending> todo_;
  bool deferred_set_ = false;
  Pending deferred_{nullptr, {}};
  std::unique_ptr<formula::EvalContext> ctx_;

  std::map<RangeKey, RangeSlot> ranges_;
  uint64_t ranges_gen_ = 0;
  size_t ranges_cells_ = 0;

  std::unordered_map<std::string, FormulaPtr> parse_cache_;
};

}  // namespace tally::cells
