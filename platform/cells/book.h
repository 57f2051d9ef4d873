#pragma once
// The cell contents of one workbook: sparse sheets of cells (a constant or a
// formula, and an opaque style id that moves with the cell), with automatic
// calculation and the structural operations that move cells.
//
// Memory follows the filled cells, never the addressed range: operations over
// large rectangles visit only the cells that exist.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/formula/formula.h"

namespace tally::cells {

using formula::CellPos;
using formula::FormulaPtr;
using formula::Notation;
using formula::Rect;
using formula::SheetId;
using formula::Value;

// One cell as stored. A cell exists when it has a value, a formula or a style.
struct Cell {
  Value value;               // the constant, or the formula's last result
  FormulaPtr formula;        // null for a constant
  bool array = false;        // entered as a single-cell array formula
  uint32_t style = 0;        // the object model's style id; 0 is the default
  bool has_content() const { return formula != nullptr || !formula::is_blank(value); }
};

class Book : public formula::SheetNames {
 public:
  Book();
  ~Book() override;
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;

  // ---- sheets (ids are stable; order is the object model's business) ----
  SheetId add_sheet(std::string name);
  // References to the sheet from other sheets become #REF!.
  void remove_sheet(SheetId sheet);
  void rename_sheet(SheetId sheet, std::string name);
  SheetId find_sheet(std::string_view name) const override;
  std::string sheet_name(SheetId sheet) const override;
  bool has_sheet(SheetId sheet) const;

  // ---- contents ----
  // A constant; Blank clears the content (the style stays).
  void set_value(SheetId sheet, int32_t row, int32_t col, Value v);
  // A formula text starting with "="; rt::Error 1004 when it does not parse,
  // and the cell keeps what it held.
  void set_formula(SheetId sheet, int32_t row, int32_t col, std::string_view text,
                   Notation notation, bool array = false);
  // Clears contents (not styles) of every cell of the rectangle.
  void clear_contents(SheetId sheet, const Rect& r);

  // The current value (a formula evaluated as needed; a circular reference
  // gives 0, as the application shows it, and never recurses without end).
  Value value(SheetId sheet, int32_t row, int32_t col);
  // The stored cell, or null when it does not exist.
  const Cell* cell(SheetId sheet, int32_t row, int32_t col) const;
  // The formula text in the application's normal form; empty for a constant.
  std::string formula_text(SheetId sheet, int32_t row, int32_t col, Notation notation) const;

  uint32_t style(SheetId sheet, int32_t row, int32_t col) const;
  void set_style(SheetId sheet, int32_t row, int32_t col, uint32_t style);

  // Visits the existing cells of the rectangle, column by column, rows
  // ascending within a column.
  void for_each_cell(SheetId sheet, const Rect& r,
                     const std::function<void(int32_t row, int32_t col, const Cell&)>& fn) const;
  // The smallest rectangle holding every existing cell; false for an empty sheet.
  bool used_rect(SheetId sheet, Rect& out) const;
  // The same over the cells with content (style-only cells left out).
  bool content_rect(SheetId sheet, Rect& out) const;
  // How many cells the sheet stores (content or style).
  size_t cell_count(SheetId sheet) const;
  // Last row with content in `col` at or above `below`, 0 when none; and the
  // same along a row. The object model's End and last-used probes use these.
  int32_t last_content_row(SheetId sheet, int32_t col, int32_t at_or_above) const;
  int32_t last_content_col(SheetId sheet, int32_t row, int32_t at_or_left_of) const;

  // ---- moving cells ----
  // Every formula of the workbook is adjusted as formula::adjust describes.
  void shift(const formula::Shift& s);
  // Deletes several runs of entire rows, each a pair (first row, last row),
  // disjoint and not touching: the same as one shift (DeleteUp over every
  // column) per run, the lowest run first, but every cell moves only once.
  void delete_rows(SheetId sheet, const std::vector<std::pair<int32_t, int32_t>>& runs);
  // Copies contents and styles of `from` to the same-sized block at
  // (row, col); formulas keep their relative references relative.
  void copy_block(SheetId from_sheet, const Rect& from, SheetId to_sheet, int32_t row, int32_t col);
  // Reorders the rows of `r`: row r.row1 + i receives the old row
  // r.row1 + order[i], within the columns of `r` (a sort). Formulas move
  // with their rows and keep their relative references relative.
  void permute_rows(SheetId sheet, const Rect& r, const std::vector<int32_t>& order);
  // Copies a whole sheet of another book into `to` of this one; sheet ids in
  // its formulas are renamed through `map`, and style ids through
  // `style_map` when the two books number their styles apart (kept as they
  // are without one). `src` may be this book.
  void copy_sheet_from(const Book& src, SheetId from, SheetId to,
                       const std::function<SheetId(SheetId)>& map,
                       const std::function<uint32_t(uint32_t)>& style_map = {});

  // How a rectangle anchored to cells of `s.sheet` (a merged area, the range
  // of a conditional format) follows a shift, by the rules that formula
  // ranges follow: it moves, shrinks or grows with the band it lies in, and
  // stays when it reaches outside the band. False when every cell of it was
  // deleted; `r` is then unchanged.
  static bool shift_rect(const formula::Shift& s, Rect& r);

  // ---- calculation environment ----
  void set_today(std::function<double()> today);
  void set_active_cell(std::function<CellPos()> active);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tally::cells
