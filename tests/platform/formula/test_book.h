#pragma once
// A small in-memory workbook for the formula tests: named sheets, cells that
// hold values or formulas (evaluated on read), a fixed today and active cell.
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "platform/formula/formula.h"
#include "platform/runtime/text.h"

namespace tally::formula::testing {

// "B2" → row 2, column 2 (no "$", no sheet).
inline CellPos a1(std::string_view text, SheetId sheet = 0) {
  CellPos p{sheet, 0, 0};
  size_t i = 0;
  for (; i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])); ++i)
    p.col = p.col * 26 + (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1);
  for (; i < text.size(); ++i) p.row = p.row * 10 + (text[i] - '0');
  if (p.row < 1 || p.col < 1) throw std::invalid_argument("bad cell name");
  return p;
}

class TestBook : public EvalContext {
 public:
  SheetId add_sheet(std::string name) {
    names_.push_back(std::move(name));
    return SheetId(names_.size() - 1);
  }

  void set(CellPos p, Value v) { cells_[key(p)] = Cell{std::move(v), nullptr, false}; }
  void set(SheetId s, std::string_view cell, Value v) { set(a1(cell, s), std::move(v)); }

  FormulaPtr set_formula(CellPos p, std::string_view text, Notation n = Notation::A1,
                         bool array = false) {
    FormulaPtr f = parse(text, n, p, *this);
    cells_[key(p)] = Cell{Value(), f, array};
    return f;
  }

  // The value the cell shows, its formula evaluated.
  Value show(CellPos p) { return cell_value(p.sheet, p.row, p.col); }

  SheetId find_sheet(std::string_view name) const override {
    for (size_t i = 0; i < names_.size(); ++i)
      if (rt::equals_nocase(names_[i], name)) return SheetId(i);
    return kNoSheet;
  }
  std::string sheet_name(SheetId id) const override {
    return id >= 0 && size_t(id) < names_.size() ? names_[size_t(id)] : std::string();
  }
  Value cell_value(SheetId sheet, int32_t row, int32_t col) override {
    ++reads;
    auto it = cells_.find({sheet, col, row});
    if (it == cells_.end()) return Value();
    if (!it->second.formula) return it->second.value;
    return evaluate(*it->second.formula, CellPos{sheet, row, col}, *this, it->second.array);
  }
  double today() const override { return today_serial; }
  CellPos active_cell() const override { return active; }
  bool used_rect(SheetId sheet, Rect& out) const override {
    bool any = false;
    for (const auto& [k, c] : cells_) {
      const auto [s, col, row] = k;
      if (s != sheet) continue;
      if (!any) out = Rect{row, col, row, col};
      out.row1 = std::min(out.row1, row);
      out.row2 = std::max(out.row2, row);
      out.col1 = std::min(out.col1, col);
      out.col2 = std::max(out.col2, col);
      any = true;
    }
    return any;
  }

  // The formula text of a cell, or "" for a cell without a formula.
  std::string text(CellPos p, Notation n = Notation::R1C1) const {
    auto it = cells_.find(key(p));
    if (it == cells_.end() || !it->second.formula) return {};
    return print(*it->second.formula, n, p, *this);
  }

  // Cells deleted or inserted as a cell store does it: cells in the band
  // move, every formula is adjusted for where it was and where it is now.
  void shift(const Shift& s) {
    std::map<std::tuple<SheetId, int32_t, int32_t>, Cell> moved;
    for (auto& [k, c] : cells_) {
      const auto [sheet, col, row] = k;
      const CellPos old{sheet, row, col};
      CellPos now = old;
      if (!shifted_position(s, now)) continue;
      if (c.formula) c.formula = adjust(c.formula, old, now, s);
      moved[key(now)] = std::move(c);
    }
    cells_ = std::move(moved);
  }

  void drop(SheetId s) {
    for (auto& [k, c] : cells_)
      if (c.formula) c.formula = drop_sheet(c.formula, s);
  }

  double today_serial = 46000;
  CellPos active{0, 1, 1};
  int64_t reads = 0;

 private:
  struct Cell {
    Value value;
    FormulaPtr formula;
    bool array = false;
  };
  static std::tuple<SheetId, int32_t, int32_t> key(CellPos p) { return {p.sheet, p.col, p.row}; }

  std::vector<std::string> names_;
  std::map<std::tuple<SheetId, int32_t, int32_t>, Cell> cells_;
};

}  // namespace tally::formula::testing
