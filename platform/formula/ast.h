#pragma once
// The parsed tree of a formula, for code that needs more than evaluating or
// printing it (compiling it to a file format's tokens, for instance).
//
// A tree is position independent: every coordinate of a reference is either
// absolute (the row or column number itself) or relative (an offset from the
// row or column of the cell that holds the formula), as the R1C1 notation
// writes them. "=A1" typed in B2 and "=R[-1]C[-1]" are the same tree; so are
// "=$A$1" and "=R1C1". Sheets are named by id (see formula.h).
//
// The tree keeps the text's own shape: parentheses the author wrote stay as
// Paren nodes and "+" before an operand as a Plus node, so printing gives the
// formula back as it was typed (up to case and spacing).
//
// The tree of a Formula never changes: adjusting a formula makes a new one.
// A reference to a Node stays valid as long as its Formula lives.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/formula/formula.h"

namespace tally::formula {

enum class NodeKind : uint8_t {
  Number,    // `number`
  Text,      // `text`, quotes removed and doubled quotes made single
  Boolean,   // `boolean`
  Error,     // `error`: an error literal such as #N/A typed in the formula
  Array,     // `array`: an array constant {1,2;3,4}
  Cell,      // `ref`: one cell; only row1 and col1 are used
  Area,      // `ref`: a rectangle, whole rows or whole columns
  RefError,  // `ref.sheet` only: a reference whose cells were deleted (#REF!)
  Binary,    // `op` applied to args[0] and args[1]
  Negate,    // unary minus of args[0]
  Plus,      // unary plus of args[0] (no effect on the value)
  Percent,   // args[0] followed by "%" (divided by 100)
  Paren,     // args[0] in parentheses as written
  Call,      // function `text` (upper case) applied to `args`
  Missing,   // an omitted argument, as the middle one of INDEX(r,,2)
};

// clang-format off
enum class BinaryOp : uint8_t {
  Add, Sub, Mul, Div, Pow, Concat,  // + - * / ^ &
  Eq, Ne, Lt, Gt, Le, Ge,           // = <> < > <= >=
};
// clang-format on

// One row or column coordinate of a reference.
struct Coord {
  // Absolute: the 1-based row or column. Relative: the offset from the
  // formula's own row or column (0 for "RC" or "R[0]C").
  int32_t n = 1;
  bool absolute = true;
  bool operator==(const Coord&) const = default;
};

struct Reference {
  // The sheet the reference names; kNoSheet when it names none and so means
  // the sheet of the formula's cell.
  SheetId sheet = kNoSheet;
  Coord row1, col1, row2, col2;
  // Whole columns ("A:C", "C1:C3", "C[-1]") span rows 1..kMaxRows and whole
  // rows ("2:2", "R2") columns 1..kMaxCols: the spanned coordinates then hold
  // those absolute bounds and are not written when printed.
  enum class Span : uint8_t { Cells, WholeRows, WholeColumns };
  Span span = Span::Cells;
  bool operator==(const Reference&) const = default;
};

// An array constant: `rows` × `cols` literal values (numbers, texts,
// Booleans, errors), row-major.
struct ArrayConstant {
  int32_t rows = 0;
  int32_t cols = 0;
  std::vector<Value> values;
};

struct Node {
  NodeKind kind = NodeKind::Missing;
  BinaryOp op = BinaryOp::Add;
  double number = 0;
  bool boolean = false;
  CellError error = CellError::NA;
  std::string text;
  Reference ref;
  ArrayConstant array;
  std::vector<Node> args;  // operands of an operator, arguments of a call
};

// The tree of a parsed formula (the part after "=").
const Node& root(const Formula& f);

// The absolute row or column a coordinate denotes for a formula whose cell is
// at row or column `origin`. May fall outside the sheet for a relative
// coordinate; evaluation gives #REF! there.
inline int32_t resolve(const Coord& c, int32_t origin) { return c.absolute ? c.n : origin + c.n; }

// True when `name` (upper case) is a function this engine evaluates; any
// other name parses and evaluates to #NAME?.
bool is_known_function(std::string_view name);

}  // namespace tally::formula
