// Automatic calculation: results after writes, circular references, deep
// chains, volatile functions and the sharing of parsed forms.
#include <gtest/gtest.h>

#include "platform/cells/book.h"
#include "platform/runtime/error.h"
#include "tests/platform/cells/value_print.h"

namespace tally::cells {
namespace {

using formula::Blank;
using formula::Notation;

class CalcTest : public ::testing::Test {
 protected:
  void a1(int32_t row, int32_t col, const char* text) {
    book.set_formula(s, row, col, text, Notation::A1);
  }
  void r1c1(int32_t row, int32_t col, const char* text) {
    book.set_formula(s, row, col, text, Notation::R1C1);
  }
  Value at(int32_t row, int32_t col) { return book.value(s, row, col); }

  Book book;
  SheetId s = book.add_sheet("Sheet1");
};

TEST_F(CalcTest, ReadingAfterAWriteGivesTheCurrentResultOfAChain) {
  book.set_value(s, 1, 1, 1.0);
  a1(2, 1, "=A1+1");
  a1(3, 1, "=A2*10");
  a1(4, 1, "=A9");  // an empty cell reads as 0
  EXPECT_EQ(at(3, 1), Value(20.0));
  EXPECT_EQ(at(4, 1), Value(0.0));
  book.set_value(s, 1, 1, 5.0);
  EXPECT_EQ(at(3, 1), Value(60.0));
  a1(2, 1, "=A1-5");
  EXPECT_EQ(at(3, 1), Value(0.0));
  book.clear_contents(s, Rect{1, 1, 2, 1});
  EXPECT_EQ(at(3, 1), Value(0.0));
  book.set_value(s, 9, 1, std::string("x"));
  EXPECT_EQ(at(4, 1), Value(std::string("x")));
}

TEST_F(CalcTest, CircularReferencesGiveZeroAndTheirReadersGoOn) {
  a1(1, 1, "=B1+1");
  a1(1, 2, "=A1+1");
  a1(1, 3, "=A1+5");
  a1(2, 1, "=A2");
  EXPECT_EQ(at(1, 1), Value(0.0));
  EXPECT_EQ(at(1, 2), Value(0.0));
  EXPECT_EQ(at(1, 3), Value(5.0));
  EXPECT_EQ(at(2, 1), Value(0.0));
  // Breaking the cycle by freezing one of its cells to the 0 it showed.
  book.set_value(s, 1, 1, 0.0);
  EXPECT_EQ(at(1, 2), Value(1.0));
  EXPECT_EQ(at(1, 3), Value(5.0));
}

TEST_F(CalcTest, ChainsOfTwentyThousandCellsNeedNoDeepStack) {
  book.set_value(s, 1, 1, 1.0);
  for (int32_t r = 2; r <= 20000; ++r) r1c1(r, 1, "=R[-1]C+1");
  // Read from the far end first: nothing of the chain is computed yet.
  EXPECT_EQ(at(20000, 1), Value(20000.0));
  EXPECT_EQ(at(10000, 1), Value(10000.0));
  book.set_value(s, 1, 1, 2.0);
  EXPECT_EQ(at(20000, 1), Value(20001.0));
}

TEST_F(CalcTest, ALongCircularChainEnds) {
  r1c1(1, 1, "=R20000C+1");
  for (int32_t r = 2; r <= 20000; ++r) r1c1(r, 1, "=R[-1]C+1");
  const Value v = at(20000, 1);
  ASSERT_TRUE(formula::is_number(v));
  EXPECT_GE(std::get<double>(v), 0.0);
  EXPECT_LE(std::get<double>(v), 20000.0);
}

TEST_F(CalcTest, VolatileFormulasAndTheirReadersFollowTheClockAndTheActiveCell) {
  double today = 46000;
  CellPos active{s, 5, 3};
  book.set_today([&] { return today; });
  book.set_active_cell([&] { return active; });
  a1(1, 1, "=TODAY()");
  a1(1, 2, "=A1+1");
  a1(2, 1, "=CELL(\"row\")");
  a1(2, 2, "=A2*10");
  a1(3, 1, "=A1+B1");  // read first: B1 then finds A1 already computed
  EXPECT_EQ(at(3, 1), Value(92001.0));
  EXPECT_EQ(at(1, 2), Value(46001.0));
  EXPECT_EQ(at(2, 2), Value(50.0));
  today = 46005;
  active = CellPos{s, 7, 1};
  EXPECT_EQ(at(1, 2), Value(46006.0));
  EXPECT_EQ(at(2, 2), Value(70.0));
  EXPECT_EQ(at(1, 1), Value(46005.0));
}

TEST_F(CalcTest, ATextThatDoesNotParseLeavesTheCellAsItWas) {
  book.set_value(s, 1, 1, 7.0);
  for (const char* bad : {"=SUM(", "=1+", "SUM(A1)", "=(1"}) {
    try {
      a1(1, 1, bad);
      ADD_FAILURE() << bad << " was accepted";
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), rt::err::kApplication) << bad;
    }
    EXPECT_EQ(at(1, 1), Value(7.0)) << bad;
    EXPECT_EQ(book.cell(s, 1, 1)->formula, nullptr) << bad;
  }
}

TEST_F(CalcTest, FreezingReplacesFormulasByTheirValues) {
  book.set_value(s, 1, 1, 1.0);
  a1(2, 1, "=A1*2");
  a1(3, 1, "=A2+1");
  a1(4, 1, "=\"\"");
  EXPECT_EQ(at(3, 1), Value(3.0));
  EXPECT_EQ(at(4, 1), Value(std::string()));
  // Written back cell by cell as the values they show.
  book.set_value(s, 2, 1, at(2, 1));
  book.set_value(s, 4, 1, Blank{});  // a formula giving "" leaves an empty cell
  EXPECT_EQ(book.cell(s, 2, 1)->formula, nullptr);
  EXPECT_EQ(book.cell(s, 4, 1), nullptr);
  book.set_value(s, 1, 1, 10.0);
  EXPECT_EQ(at(2, 1), Value(2.0));
  EXPECT_EQ(at(3, 1), Value(3.0));
}

TEST_F(CalcTest, CompetitionRanksOverOneRangeFollowChangedTotals) {
  // Totals in B2:B8, ranks beside them: ties share a rank, the next skips.
  const double totals[] = {500, 620, 500, 710, 480, 620, 300};
  for (int32_t i = 0; i < 7; ++i) {
    book.set_value(s, 2 + i, 2, totals[i]);
    r1c1(2 + i, 3, "=SUMPRODUCT((R2C[-1]:R8C[-1]>RC[-1])*1)+1");
  }
  const double ranks[] = {4, 2, 4, 1, 6, 2, 7};
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(at(2 + i, 3), Value(ranks[i])) << "row " << 2 + i;
  book.set_value(s, 8, 2, 800.0);
  const double after[] = {5, 3, 5, 2, 7, 3, 1};
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(at(2 + i, 3), Value(after[i])) << "row " << 2 + i;
}

TEST_F(CalcTest, RangesReadFormulaCellsAtTheirCurrentValue) {
  for (int32_t r = 1; r <= 3; ++r) book.set_value(s, r, 1, double(r));
  for (int32_t r = 1; r <= 3; ++r) r1c1(r, 2, "=RC[-1]*10");
  a1(5, 2, "=SUM(B1:B3)");
  a1(6, 2, "=SUM(B1:B3)+SUM(B1:B3)");
  EXPECT_EQ(at(5, 2), Value(60.0));
  EXPECT_EQ(at(6, 2), Value(120.0));
  book.set_value(s, 2, 1, 5.0);
  EXPECT_EQ(at(5, 2), Value(90.0));
  EXPECT_EQ(at(6, 2), Value(180.0));
}

TEST_F(CalcTest, IdenticalR1C1TextsShareOneParsedForm) {
  for (int32_t r = 1; r <= 3; ++r) r1c1(r, 2, "=RC[-1]*2");
  r1c1(4, 2, "=RC[-1]*3");
  const Cell* first = book.cell(s, 1, 2);
  EXPECT_EQ(book.cell(s, 3, 2)->formula.get(), first->formula.get());
  EXPECT_NE(book.cell(s, 4, 2)->formula.get(), first->formula.get());
  EXPECT_EQ(book.formula_text(s, 3, 2, Notation::A1), "=A3*2");
  EXPECT_EQ(book.formula_text(s, 3, 2, Notation::R1C1), "=RC[-1]*2");
}

TEST_F(CalcTest, FormulasReadOtherSheetsByName) {
  SheetId data = book.add_sheet("登分表");
  book.set_value(data, 3, 3, 150.0);
  a1(1, 1, "=登分表!C3*2");
  EXPECT_EQ(at(1, 1), Value(300.0));
  book.rename_sheet(data, "统计表");
  EXPECT_NE(book.formula_text(s, 1, 1, Notation::A1).find("统计表!C3"), std::string::npos);
  book.set_value(data, 3, 3, 100.0);
  EXPECT_EQ(at(1, 1), Value(200.0));
}

}  // namespace
}  // namespace tally::cells
