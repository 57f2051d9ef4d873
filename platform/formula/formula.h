#pragma once
// The formula engine's public face: cell values, parsing a formula text once
// into a position-independent form, printing it back in either notation,
// evaluating it, and rewriting its references when cells move.
//
// Rows and columns are 1-based throughout. A parsed Formula holds each
// reference as the R1C1 form does (absolute, or an offset from the formula's
// own cell), so identical R1C1 texts share one parsed form and a formula
// copied to another cell needs no rewriting.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/runtime/variant.h"

namespace tally::formula {

using rt::CellError;

// ---- values ---------------------------------------------------------------

struct Blank {
  bool operator==(const Blank&) const = default;
};
// A cell's value: empty, a number, a text, a Boolean or an error value.
using Value = std::variant<Blank, double, std::string, bool, CellError>;

inline bool is_blank(const Value& v) { return std::holds_alternative<Blank>(v); }
inline bool is_number(const Value& v) { return std::holds_alternative<double>(v); }
inline bool is_text(const Value& v) { return std::holds_alternative<std::string>(v); }
inline bool is_bool(const Value& v) { return std::holds_alternative<bool>(v); }
inline bool is_error(const Value& v) { return std::holds_alternative<CellError>(v); }

// ---- positions --------------------------------------------------------------

// Sheets are named by stable ids, so renaming or moving a sheet keeps every
// formula that refers to it; names are looked up through SheetNames.
using SheetId = int32_t;
inline constexpr SheetId kNoSheet = -1;

inline constexpr int32_t kMaxRows = 1048576;
inline constexpr int32_t kMaxCols = 16384;

struct CellPos {
  SheetId sheet = kNoSheet;
  int32_t row = 1;
  int32_t col = 1;
  bool operator==(const CellPos&) const = default;
};

struct Rect {
  int32_t row1 = 1, col1 = 1, row2 = 1, col2 = 1;
  bool operator==(const Rect&) const = default;
  bool contains(int32_t r, int32_t c) const { return r >= row1 && r <= row2 && c >= col1 && c <= col2; }
  int64_t rows() const { return int64_t(row2) - row1 + 1; }
  int64_t cols() const { return int64_t(col2) - col1 + 1; }
};

class SheetNames {
 public:
  virtual ~SheetNames() = default;
  // The sheet of that name, compared without regard to case; kNoSheet if none.
  virtual SheetId find_sheet(std::string_view name) const = 0;
  virtual std::string sheet_name(SheetId id) const = 0;
};

// What a formula reads while it is evaluated.
class EvalContext : public SheetNames {
 public:
  // The current value of a cell (a formula cell evaluated as needed).
  virtual Value cell_value(SheetId sheet, int32_t row, int32_t col) = 0;
  // Today's date as a serial day number (for TODAY()).
  virtual double today() const = 0;
  // The active cell of the application (for CELL("row") and CELL("col")).
  virtual CellPos active_cell() const = 0;
  // The rectangle that holds every existing cell of the sheet; false when the
  // sheet is empty. Ranges reaching past it read blanks there, so an engine
  // never needs to materialise a whole column.
  virtual bool used_rect(SheetId sheet, Rect& out) const = 0;
  // The values of a rectangle, row-major, blank where no cell exists. The
  // default reads cell by cell; a store may hand one shared array to every
  // formula that reads the same range while nothing has changed.
  virtual std::shared_ptr<const std::vector<Value>> range_values(SheetId sheet, const Rect& r);
  // Told of every range a formula reads, as written and before it is cut to
  // the used rectangle: a store that keeps results past writes must know
  // that a write anywhere in it can change the result. Ignored by default.
  virtual void note_range(SheetId sheet, const Rect& r) {
    (void)sheet;
    (void)r;
  }
};

// ---- formulas ---------------------------------------------------------------

enum class Notation { A1, R1C1 };

class Formula;  // defined by the engine; immutable once parsed
using FormulaPtr = std::shared_ptr<const Formula>;

// Parses a formula text that starts with "=" (function names and references
// in any case), as written in the cell at `origin`. A text that does not
// parse raises rt::Error 1004.
FormulaPtr parse(std::string_view text, Notation notation, CellPos origin, const SheetNames& names);

// The application's normal form of the formula in the cell at `origin`:
// upper-case names and references, "=" first.
std::string print(const Formula& f, Notation notation, CellPos origin, const SheetNames& names);

// Evaluates the formula in the cell at `origin`. An array formula evaluates
// in array mode and gives its upper-left element.
Value evaluate(const Formula& f, CellPos origin, EvalContext& ctx, bool array_formula = false);

// True when the formula's result takes a date format in its cell (=TODAY()).
bool gives_date(const Formula& f);
// True when the formula must be evaluated again on every read (TODAY, CELL).
bool is_volatile(const Formula& f);

// Calls `fn` with every cell range the formula reads, as absolute rectangles
// for the formula at `origin` (a single cell is a one-cell rectangle).
void for_each_reference(const Formula& f, CellPos origin,
                        const std::function<void(SheetId, const Rect&)>& fn);

// ---- structural changes -----------------------------------------------------

// Cells of `rect` on `sheet` deleted or inserted, the neighbours shifted.
// Deleting entire rows is DeleteUp over columns 1..kMaxCols, and so on.
struct Shift {
  enum Kind { DeleteUp, DeleteLeft, InsertDown, InsertRight };
  Kind kind = DeleteUp;
  SheetId sheet = kNoSheet;
  Rect rect;
};

// Where a cell at `pos` ends up after the shift; false when it was deleted.
bool shifted_position(const Shift& s, CellPos& pos);

// The formula that a cell at `origin` (its position before the change) holds
// after the change, given that the cell itself now stands at `moved_to`.
// References to moved cells follow them, ranges inside the moved band move,
// shrink or grow with it, references to deleted cells become #REF!, ranges
// only partly inside the band stay. Returns `f` itself when nothing changed.
FormulaPtr adjust(const FormulaPtr& f, CellPos origin, CellPos moved_to, const Shift& s);

// The formula with every reference to `sheet` replaced by #REF! (the sheet
// was deleted). Returns `f` itself when it does not refer to the sheet.
FormulaPtr drop_sheet(const FormulaPtr& f, SheetId sheet);

// The formula with its sheet ids renamed through `map` (a copy of sheets into
// another workbook); ids that `map` does not know become #REF!.
FormulaPtr remap_sheets(const FormulaPtr& f, const std::function<SheetId(SheetId)>& map);

}  // namespace tally::formula
