#pragma once
// The evaluator: walks a formula's tree for one cell and one evaluation.
#include <array>

#include "platform/formula/ast.h"
#include "platform/formula/operand.h"

namespace tally::formula::detail {

class Evaluator {
 public:
  Evaluator(EvalContext& ctx, CellPos origin) : ctx_(ctx), origin_(origin) {}

  // The value of a whole formula as its cell shows it. In array mode every
  // reference is read as an array wherever a single value is expected.
  Value run(const Node& root, bool array_mode);

  // `array_ctx`: the expression is read as an array (inside SUMPRODUCT, or an
  // array formula); otherwise a range where one value is expected gives the
  // cell of the formula's own row or column.
  Operand eval(const Node& n, bool array_ctx);

  // One value from an operand: a range through the formula's row or column
  // (implicit intersection), an array by its upper-left element.
  Value scalar(const Operand& o);
  // Any operand as a grid (a value as a 1 × 1 grid, a range read).
  Grid grid(const Operand& o);
  // The values of a range, blank beyond the sheet's used rectangle.
  Grid read(const RangeRef& r);

  EvalContext& ctx() { return ctx_; }
  CellPos origin() const { return origin_; }

 private:
  Grid read_fresh(const RangeRef& r);
  Operand reference(const Node& n);
  Operand binary(const Node& n, bool array_ctx);
  Operand unary(const Node& n, bool array_ctx);
  Operand call(const Node& n, bool array_ctx);
  // Reads a range as an array, or through the formula's cell, as `array_ctx` asks.
  Operand settle(Operand o, bool array_ctx);

  EvalContext& ctx_;
  CellPos origin_;
  // The last ranges read, which stay as they are for the whole evaluation:
  // a function lifted over an array of criteria reads the same two ranges
  // once per element.
  struct Read {
    RangeRef ref;
    Grid grid;
  };
  std::array<Read, 4> reads_;
  size_t next_read_ = 0;
};

}  // namespace tally::formula::detail
