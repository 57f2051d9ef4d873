#pragma once
// Formulas as the file keeps them: tokens in reverse Polish order, with the
// constant data of array constants after them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xls/bytes.h"

namespace tally::xls::detail {

struct Tokens {
  std::vector<uint8_t> rgce;   // the tokens
  std::vector<uint8_t> extra;  // array constants' data
};

enum class FormulaUse {
  Cell,       // a cell's formula: references absolute with relative flags
  Array,      // an array formula: operands evaluated as arrays
  Condition,  // a conditional format: references as offsets from the origin
};

// Compiles an A1 formula text ("=…") written in the cell at row/col (1-based).
// A function or construct the format lacks raises rt::Error 1004 naming the
// formula.
Tokens encode_formula(const std::string& text, int32_t row, int32_t col, FormulaUse use,
                      const std::vector<std::string>& sheet_names);

// Tokens that are well formed but name what this reader does not know (an
// add-in function, another workbook); the cell keeps its value.
class UnsupportedFormula : public Damaged {
 public:
  using Damaged::Damaged;
};

struct DecodeContext {
  const std::vector<std::string>* sheet_names = nullptr;
  const std::vector<int>* extern_sheets = nullptr;  // EXTERNSHEET entry -> sheet, -1 if other
  const std::vector<std::string>* names = nullptr;  // defined names, 1-based in tokens
  int32_t row = 1, col = 1;                         // where offsets count from
};

// The A1 text ("=…") of `cce` tokens at `tokens`, their array data following
// in `extra`. Damaged when the tokens are malformed or of a kind not known.
std::string decode_formula(const uint8_t* tokens, size_t cce, Reader& extra,
                           const DecodeContext& ctx);

}  // namespace tally::xls::detail

namespace tally::xls::detail {
// "A1", "$B$7", … for a 1-based cell.
std::string formula_cell_text(int32_t row, int32_t col, bool abs_row = false, bool abs_col = false);
}  // namespace tally::xls::detail
