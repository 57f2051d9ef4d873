// Results kept past writes that do not touch what they read: every such
// result must be what a computation from scratch gives. The cases below
// are the ways a result can depend on a cell without naming it alone (an
// empty cell, a whole column beyond the used rows, another sheet, a chain,
// a removed sheet); the replay compares a book that was read between its
// writes with one built afresh from the same writes.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/cells/book.h"
#include "platform/runtime/error.h"
#include "tests/platform/cells/value_print.h"

namespace tally::cells {
namespace {

using formula::Notation;

Value num(double d) { return Value(d); }

struct Case {
  const char* name;
  // Lays out the book; its sheets are Sheet1 (`a`) and Sheet2.
  std::function<void(Book&, SheetId a, SheetId b)> lay_out;
  Rect read;  // the formula cell on sheet `a` read before and after
  Value before;
  std::function<void(Book&, SheetId a, SheetId b)> write;
  Value after;
};

void f(Book& book, SheetId s, int32_t row, int32_t col, const char* text) {
  book.set_formula(s, row, col, text, Notation::A1);
}

TEST(KeptResults, AWriteIntoWhatAResultReadMakesItComputedAgain) {
  const Case cases[] = {
      {"an empty cell it read, written",
       [](Book& bk, SheetId a, SheetId) { f(bk, a, 1, 1, "=C50+1"); }, Rect{1, 1, 1, 1}, num(1),
       [](Book& bk, SheetId a, SheetId) { bk.set_value(a, 50, 3, 4.0); }, num(5)},
      {"a whole column, written below its used rows",
       [](Book& bk, SheetId a, SheetId) {
         bk.set_value(a, 1, 2, 2.0);
         f(bk, a, 1, 1, "=SUM(B:B)");
       },
       Rect{1, 1, 1, 1}, num(2), [](Book& bk, SheetId a, SheetId) { bk.set_value(a, 900, 2, 3.0); },
       num(5)},
      {"another sheet, through a formula there",
       [](Book& bk, SheetId a, SheetId s2) {
         bk.set_value(a, 1, 3, 1.0);
         f(bk, s2, 1, 1, "=Sheet1!C1*2");
         f(bk, a, 1, 1, "=Sheet2!A1+1");
       },
       Rect{1, 1, 1, 1}, num(3), [](Book& bk, SheetId a, SheetId) { bk.set_value(a, 1, 3, 5.0); },
       num(11)},
      {"a chain down a column, its top written",
       [](Book& bk, SheetId a, SheetId) {
         bk.set_value(a, 1, 2, 1.0);
         for (int32_t r = 2; r <= 150; ++r)
           bk.set_formula(a, r, 2, "=R[-1]C+1", Notation::R1C1);
         f(bk, a, 1, 1, "=B150");
       },
       Rect{1, 1, 1, 1}, num(150), [](Book& bk, SheetId a, SheetId) { bk.set_value(a, 1, 2, 11.0); },
       num(160)},
      {"a header row under SUMIF, a header renamed",
       [](Book& bk, SheetId a, SheetId) {
         bk.set_value(a, 1, 2, std::string("物理"));
         bk.set_value(a, 1, 3, std::string("化学"));
         bk.set_value(a, 2, 2, 70.0);
         bk.set_value(a, 2, 3, 80.0);
         f(bk, a, 2, 1, "=SUMIF(B1:C1,\"物理\",B2:C2)");
       },
       Rect{2, 1, 2, 1}, num(70),
       [](Book& bk, SheetId a, SheetId) { bk.set_value(a, 1, 3, std::string("物理")); }, num(150)},
      {"a range kept for many readers, one cell of it cleared",
       [](Book& bk, SheetId a, SheetId) {
         for (int32_t r = 1; r <= 100; ++r) bk.set_value(a, r, 2, 1.0);
         for (int32_t r = 1; r <= 100; ++r)
           bk.set_formula(a, r, 3, "=SUM(R1C2:R100C2)", Notation::R1C1);
         f(bk, a, 1, 1, "=C1+C100");
       },
       Rect{1, 1, 1, 1}, num(200),
       [](Book& bk, SheetId a, SheetId) { bk.clear_contents(a, Rect{40, 2, 41, 2}); }, num(196)},
      {"a range of formulas kept for many readers, what those formulas read written",
       [](Book& bk, SheetId a, SheetId) {
         for (int32_t r = 1; r <= 100; ++r) {
           bk.set_value(a, r, 1, 1.0);
           bk.set_formula(a, r, 2, "=RC[-1]", Notation::R1C1);
         }
         for (int32_t r = 1; r <= 3; ++r)
           bk.set_formula(a, r, 3, "=SUM(R1C2:R100C2)", Notation::R1C1);
         bk.value(a, 1, 3);  // the first reader and the second keep the range
         bk.value(a, 2, 3);
       },
       Rect{3, 3, 3, 3}, num(100), [](Book& bk, SheetId a, SheetId) { bk.set_value(a, 5, 1, 3.0); },
       num(102)},
      {"a small range of formulas kept, what those formulas read written",
       [](Book& bk, SheetId a, SheetId) {
         for (int32_t r = 1; r <= 3; ++r) {
           bk.set_value(a, r, 1, 1.0);
           bk.set_formula(a, r, 2, "=RC[-1]", Notation::R1C1);
           bk.set_formula(a, r, 3, "=SUM(R1C2:R3C2)", Notation::R1C1);
         }
         bk.value(a, 1, 3);
       },
       Rect{2, 3, 2, 3}, num(3), [](Book& bk, SheetId a, SheetId) { bk.set_value(a, 2, 1, 5.0); },
       num(7)},
      {"a sheet it read, removed",
       [](Book& bk, SheetId a, SheetId s2) {
         f(bk, s2, 1, 1, "=7");
         f(bk, a, 1, 2, "=Sheet2!A1");
         f(bk, a, 1, 1, "=B1");
       },
       Rect{1, 1, 1, 1}, num(7), [](Book& bk, SheetId, SheetId s2) { bk.remove_sheet(s2); },
       Value(rt::CellError::Ref)},
      {"a cycle, broken by a write",
       [](Book& bk, SheetId a, SheetId) {
         f(bk, a, 1, 2, "=C1+1");
         f(bk, a, 1, 3, "=B1+1");
         f(bk, a, 1, 1, "=B1+10");
       },
       Rect{1, 1, 1, 1}, num(10), [](Book& bk, SheetId a, SheetId) { bk.set_value(a, 1, 3, 4.0); },
       num(15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Book book;
    const SheetId a = book.add_sheet("Sheet1");
    const SheetId b = book.add_sheet("Sheet2");
    c.lay_out(book, a, b);
    EXPECT_EQ(book.value(a, c.read.row1, c.read.col1), c.before);
    // Writes elsewhere, on both sheets, leave the result as it was.
    book.set_value(a, 3000, 40, 1.0);
    book.set_value(b, 3000, 40, 1.0);
    EXPECT_EQ(book.value(a, c.read.row1, c.read.col1), c.before);
    c.write(book, a, b);
    EXPECT_EQ(book.value(a, c.read.row1, c.read.col1), c.after);
  }
}

// One step of the replay: a write, or a read of every formula cell (which
// fills the caches the next writes must mend).
struct Step {
  enum Kind { Number, Formula, Clear, Read } kind;
  int sheet;
  int32_t row, col;
  double number;
  std::string formula;
};

// Formulas in column `col` read only columns to their left or the cell
// above, on either sheet: chains and cross-sheet readers without cycles,
// whose results do not depend on the order they are computed in.
std::string random_formula(std::mt19937& rng, int32_t row, int32_t col) {
  auto pick = [&](int lo, int hi) { return int(std::uniform_int_distribution<>(lo, hi)(rng)); };
  auto column = [&](int32_t c) { return std::string(1, char('A' + c - 1)); };
  const std::string left = column(pick(1, col - 1));
  const std::string sheet = pick(0, 3) == 0 ? "Sheet2!" : "";
  const std::string r = std::to_string(pick(1, 40));
  switch (pick(0, 5)) {
    case 0:
      return "=" + sheet + left + r + "+1";
    case 1:
      return "=SUM(" + sheet + left + "1:" + left + "40)";
    case 2:
      return "=SUM(" + sheet + left + ":" + left + ")";
    case 3:
      return "=SUMIF(" + sheet + "A1:" + left + "1,\"x\"," + left + r + ":" + left + r + ")+" +
             left + r;
    case 4: {
      if (row == 1) return "=1";
      std::string above = "=";
      above += column(col);
      above += std::to_string(row - 1);
      return above + "*2";
    }
    default:
      return "=COUNTIF(" + sheet + left + "1:" + left + "60,\">3\")";
  }
}

std::vector<Step> random_steps(unsigned seed, int count) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return int(std::uniform_int_distribution<>(lo, hi)(rng)); };
  std::vector<Step> steps;
  for (int i = 0; i < count; ++i) {
    Step s{};
    s.sheet = pick(0, 1);
    s.row = pick(1, 45);
    s.col = pick(1, 6);
    switch (pick(0, 9)) {
      case 0:
      case 1:
      case 2:
        s.kind = Step::Number;
        s.number = pick(0, 9);
        break;
      case 3:
      case 4:
      case 5:
        s.kind = Step::Formula;
        s.col = pick(2, 6);
        s.formula = random_formula(rng, s.row, s.col);
        break;
      case 6:
        s.kind = Step::Clear;
        break;
      default:
        s.kind = Step::Read;
        break;
    }
    steps.push_back(s);
  }
  return steps;
}

void apply(Book& book, const SheetId sheets[2], const Step& s) {
  const SheetId at = sheets[s.sheet];
  switch (s.kind) {
    case Step::Number:
      book.set_value(at, s.row, s.col, s.number);
      break;
    case Step::Formula:
      book.set_formula(at, s.row, s.col, s.formula, Notation::A1);
      break;
    case Step::Clear:
      book.clear_contents(at, Rect{s.row, s.col, s.row + 2, s.col});
      break;
    case Step::Read:
      break;
  }
}

std::vector<Value> every_value(Book& book, const SheetId sheets[2]) {
  std::vector<Value> out;
  for (int k = 0; k < 2; ++k)
    for (int32_t col = 1; col <= 6; ++col)
      for (int32_t row = 1; row <= 48; ++row) out.push_back(book.value(sheets[k], row, col));
  return out;
}

TEST(KeptResults, ABookReadBetweenItsWritesAgreesWithOneBuiltAfresh) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<Step> steps = random_steps(seed, 160);
    Book kept;
    const SheetId kept_sheets[2] = {kept.add_sheet("Sheet1"), kept.add_sheet("Sheet2")};
    for (size_t i = 0; i < steps.size(); ++i) {
      apply(kept, kept_sheets, steps[i]);
      if (steps[i].kind != Step::Read && i % 5 != 4) {
        // A partial read, in another order, leaves some results cached
        // and others not.
        for (int32_t row = 45; row >= 1; row -= 3) kept.value(kept_sheets[i % 2], row, 4);
        continue;
      }
      Book fresh;
      const SheetId fresh_sheets[2] = {fresh.add_sheet("Sheet1"), fresh.add_sheet("Sheet2")};
      for (size_t j = 0; j <= i; ++j) apply(fresh, fresh_sheets, steps[j]);
      ASSERT_EQ(every_value(kept, kept_sheets), every_value(fresh, fresh_sheets))
          << "after step " << i;
    }
  }
}

}  // namespace
}  // namespace tally::cells
