#pragma once
// The insides of a Book, shared by the files that implement it: the sparse
// storage, the calculation state and the caches.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/cells/book.h"

namespace tally::cells {

namespace detail {

// What a cached result was computed from, kept so that a write elsewhere
// leaves it standing: the first sheet it read with the smallest rectangle
// holding every cell it read there (ranges as written, empty cells
// included), and the other sheets it read, a bit each (sheet id mod 32;
// sheets sharing a bit only make the test stricter). `any`: a result that
// any write makes stale. Kept small: every stored cell carries one.
struct Deps {
  Rect box{1, 1, 0, 0};
  SheetId home = formula::kNoSheet;
  uint32_t others = 0;
  bool any = false;

  static constexpr size_t kSlots = 32;
  static size_t slot(SheetId s) { return size_t(uint32_t(s) % kSlots); }
  static uint32_t bit(SheetId s) { return uint32_t(1) << slot(s); }
  void add(SheetId s, const Rect& r);
  void add(const Deps& d);
};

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
  Deps deps;              // what the cached result read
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

  // Every write that can change a value bumps the generation. A change
  // other than writing cells (moving, copying or removing them, sheets
  // coming and going) makes every cached result stale at once; writing the
  // cells of a rectangle only those results that read into it (deps.cpp).
  void touch() {
    ++gen_;
    layout_gen_ = gen_;
    writes_.clear();  // every result from before is stale now
  }
  void touch_cells(SheetId s, const Rect& r);
  // A change no result can have read (a sheet added): the caches of one
  // generation start afresh, every result stands.
  void new_generation() { ++gen_; }
  uint64_t gen() const { return gen_; }

  // ---- calculation (calc.cpp) ----
  Value value(SheetId s, int32_t row, int32_t col);
  // True when the entry's cached result is current and not a circular 0.
  bool entry_fresh(detail::Entry& e) { return fresh(e) && !e.circular; }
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
    detail::Deps deps;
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
    detail::Deps deps;  // of the formula cells in the range
  };
  // Writes to one sheet since results were last all made stale, oldest
  // first; `gen` is the latest write a rectangle stands for.
  struct Write {
    uint64_t gen;
    Rect r;
  };

  bool fresh(detail::Entry& e);
  // Whether nothing the result read was written after it was computed; a
  // result that passes is made current, so the test runs once per write.
  bool still_valid(detail::Entry& e);
  bool unchanged_since(const detail::Deps& d, uint64_t gen) const;
  // Adds what the evaluation in hand read.
  void note(SheetId s, const Rect& r) {
    if (!path_.empty()) path_.back().deps.add(s, r);
  }
  void note(const detail::Deps& d) {
    if (!path_.empty()) path_.back().deps.add(d);
  }
  Value read_formula(detail::Entry& e, CellPos pos);
  void evaluate_entry(detail::Entry& e, CellPos pos);
  void note_child(const Frame& child);
  void mark_circular_from(size_t index);
  void drive(detail::Entry& e, CellPos pos);
  void start_range_generation();
  void gather(SheetId s, const Rect& r, std::vector<Value>& out);

  uint64_t gen_ = 1;
  uint64_t layout_gen_ = 1;                 // the last change other than writing cells
  std::array<uint64_t, detail::Deps::kSlots> sheet_gen_{};  // per sheet bit, the last write
  std::map<SheetId, std::vector<Write>> writes_;
  uint64_t epoch_ = 1;
  std::vector<Frame> path_;
  std::vector<Pending> todo_;
  bool deferred_set_ = false;
  Pending deferred_{nullptr, {}};
  std::unique_ptr<formula::EvalContext> ctx_;

  // Small ranges read by many formulas (a header row under every row's
  // SUMIF) are kept in a few slots of their own, not in the map: most small
  // ranges are read once (a row's own cells), and tracking each of them would
  // cost more than reading it. A slot hit since the hand last passed it is
  // spared once (a clock).
  struct SmallSlot {
    SheetId sheet = formula::kNoSheet;
    Rect r;
    uint64_t gen = 0;
    bool used = false;
    std::shared_ptr<const std::vector<Value>> values;
    detail::Deps deps;
  };
  std::array<SmallSlot, 8> small_;
  size_t small_hand_ = 0;
  const SmallSlot* find_small(SheetId s, const Rect& r);
  void keep_small(SheetId s, const Rect& r, std::shared_ptr<const std::vector<Value>> values,
                  const detail::Deps& deps);

  std::map<RangeKey, RangeSlot> ranges_;
  uint64_t ranges_gen_ = 0;
  size_t ranges_cells_ = 0;

  std::unordered_map<std::string, FormulaPtr> parse_cache_;
};

}  // namespace tally::cells
