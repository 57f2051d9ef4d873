// Moving cells: shifts with formula adjustment, block copies, the row order
// of a sort, and removing or copying sheets.
#include <gtest/gtest.h>

#include "platform/cells/book.h"
#include "platform/runtime/error.h"
#include "tests/platform/cells/value_print.h"

namespace tally::cells {
namespace {

using formula::Blank;
using formula::kMaxCols;
using formula::Notation;
using formula::Shift;
using rt::CellError;

class MovesTest : public ::testing::Test {
 protected:
  void r1c1(SheetId sh, int32_t row, int32_t col, const char* text) {
    book.set_formula(sh, row, col, text, Notation::R1C1);
  }
  void a1(SheetId sh, int32_t row, int32_t col, const char* text) {
    book.set_formula(sh, row, col, text, Notation::A1);
  }
  Value at(int32_t row, int32_t col) { return book.value(s, row, col); }
  std::string text(int32_t row, int32_t col) {
    return book.formula_text(s, row, col, Notation::R1C1);
  }
  void delete_left(int32_t row, int32_t col) {
    book.shift(Shift{Shift::DeleteLeft, s, Rect{row, col, row, col}});
  }

  Book book;
  SheetId s = book.add_sheet("登分表");
};

// The set-up lays out six subjects from C and then deletes the unticked ones
// cell by cell in rows 1, 5005 and 5006; the total's formula and the full
// marks formula of the configuration block must follow.
TEST_F(MovesTest, DeletingUntickedSubjectsKeepsTheTotalsRight) {
  const char* subjects[] = {"语文", "数学", "英语", "政治", "历史", "地理"};
  const double marks[] = {150, 150, 150, 100, 100, 100};
  for (int32_t i = 0; i < 6; ++i) {
    book.set_value(s, 1, 3 + i, std::string(subjects[i]));
    book.set_value(s, 5005, 3 + i, std::string("教师") + std::to_string(i));
    book.set_value(s, 5006, 3 + i, marks[i]);
  }
  book.set_value(s, 1, 9, std::string("总分"));
  r1c1(s, 5006, 9, "=SUM(RC3:RC[-1])");  // I5006
  r1c1(s, 5011, 3, "=R[-5]C[6]");        // C5011 reads I5006
  a1(s, 20, 10, "=F5006");               // a reference to a deleted cell
  EXPECT_EQ(at(5011, 3), Value(750.0));

  for (int32_t row : {1, 5005, 5006}) delete_left(row, 6);  // 政治
  EXPECT_EQ(at(1, 6), Value(std::string("历史")));
  EXPECT_EQ(at(1, 8), Value(std::string("总分")));
  EXPECT_EQ(book.cell(s, 1, 9), nullptr);
  EXPECT_EQ(at(5006, 8), Value(650.0));
  EXPECT_EQ(at(5011, 3), Value(650.0));
  EXPECT_EQ(text(5006, 8), "=SUM(RC3:RC[-1])");
  EXPECT_EQ(text(5011, 3), "=R[-5]C[5]");
  EXPECT_EQ(at(20, 10), Value(CellError::Ref));

  for (int32_t row : {1, 5005, 5006}) delete_left(row, 3);  // 语文
  EXPECT_EQ(at(1, 3), Value(std::string("数学")));
  EXPECT_EQ(at(5005, 3), Value(std::string("教师1")));
  EXPECT_EQ(at(5006, 7), Value(500.0));
  EXPECT_EQ(at(5011, 3), Value(500.0));
  EXPECT_EQ(text(5011, 3), "=R[-5]C[4]");
}

TEST_F(MovesTest, InsertedRowsGrowRangesAndMoveReferences) {
  for (int32_t r = 1; r <= 5; ++r) book.set_value(s, r, 1, double(r));
  book.set_style(s, 4, 1, 3);
  a1(s, 1, 3, "=SUM(A2:A4)");
  a1(s, 1, 4, "=A5");
  a1(s, 9, 1, "=A1+A5");  // moves itself, to row 11
  book.shift(Shift{Shift::InsertDown, s, Rect{3, 1, 4, kMaxCols}});
  EXPECT_EQ(book.formula_text(s, 1, 3, Notation::A1), "=SUM(A2:A6)");
  EXPECT_EQ(book.formula_text(s, 1, 4, Notation::A1), "=A7");
  EXPECT_EQ(book.formula_text(s, 11, 1, Notation::A1), "=A1+A7");
  EXPECT_EQ(book.cell(s, 9, 1), nullptr);
  EXPECT_EQ(book.cell(s, 3, 1), nullptr);
  EXPECT_EQ(book.style(s, 6, 1), 3u);
  book.set_value(s, 3, 1, 10.0);
  EXPECT_EQ(at(1, 3), Value(19.0));
  EXPECT_EQ(at(1, 4), Value(5.0));
  EXPECT_EQ(at(11, 1), Value(6.0));
}

TEST_F(MovesTest, InsertsThatWouldPushContentOffTheSheetAreRefused) {
  book.set_value(s, formula::kMaxRows - 1, 2, 1.0);
  book.set_value(s, 3, kMaxCols, 2.0);
  book.set_style(s, formula::kMaxRows, 2, 6);  // formatting alone may fall off
  struct Case {
    const char* what;
    Shift shift;
    bool refused;
  };
  const Case cases[] = {
      {"two rows pushed past the last", {Shift::InsertDown, s, Rect{5, 1, 6, kMaxCols}}, true},
      {"one row: the last row is empty", {Shift::InsertDown, s, Rect{5, 2, 5, 2}}, false},
      {"a column of other rows", {Shift::InsertRight, s, Rect{1, 1, 2, 1}}, false},
      {"a column through row 3", {Shift::InsertRight, s, Rect{3, 5, 3, 5}}, true},
  };
  for (const Case& c : cases) {
    const size_t before = book.cell_count(s);
    try {
      book.shift(c.shift);
      EXPECT_FALSE(c.refused) << c.what;
    } catch (const rt::Error& e) {
      EXPECT_TRUE(c.refused) << c.what;
      EXPECT_EQ(e.number(), rt::err::kApplication) << c.what;
      EXPECT_EQ(book.cell_count(s), before) << c.what;
    }
  }
  EXPECT_EQ(at(formula::kMaxRows, 2), Value(1.0));
  EXPECT_EQ(book.style(s, formula::kMaxRows, 2), 0u);
}

TEST_F(MovesTest, DeletedRowsTurnReferencesIntoRefErrors) {
  for (int32_t r = 1; r <= 6; ++r) book.set_value(s, r, 1, double(r));
  SheetId other = book.add_sheet("统计表");
  a1(other, 1, 1, "=登分表!A3");
  a1(other, 2, 1, "=SUM(登分表!A1:A6)");
  a1(other, 3, 1, "=登分表!A6");
  book.shift(Shift{Shift::DeleteUp, s, Rect{3, 1, 4, kMaxCols}});
  EXPECT_EQ(book.value(other, 1, 1), Value(CellError::Ref));
  EXPECT_EQ(book.value(other, 2, 1), Value(1.0 + 2 + 5 + 6));
  EXPECT_EQ(book.value(other, 3, 1), Value(6.0));
  EXPECT_EQ(at(4, 1), Value(6.0));
  EXPECT_EQ(book.cell(s, 5, 1), nullptr);
}

TEST_F(MovesTest, SortedRowsTakeTheirFormulasAlong) {
  // A2:B4 sorted ascending by A; D1 points into the range from outside.
  const double scores[] = {30, 10, 20};
  for (int32_t i = 0; i < 3; ++i) {
    book.set_value(s, 2 + i, 1, scores[i]);
    r1c1(s, 2 + i, 2, "=RC[-1]*2");
    book.set_style(s, 2 + i, 1, uint32_t(i + 1));
  }
  book.set_value(s, 2, 3, std::string("beside"));  // outside the sorted columns
  a1(s, 1, 4, "=A2");
  EXPECT_EQ(at(1, 4), Value(30.0));
  book.permute_rows(s, Rect{2, 1, 4, 2}, {1, 2, 0});
  const double sorted[] = {10, 20, 30};
  const uint32_t styles[] = {2, 3, 1};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(at(2 + i, 1), Value(sorted[i]));
    EXPECT_EQ(at(2 + i, 2), Value(sorted[i] * 2));
    EXPECT_EQ(book.style(s, 2 + i, 1), styles[i]);
  }
  EXPECT_EQ(at(2, 3), Value(std::string("beside")));
  EXPECT_EQ(book.formula_text(s, 1, 4, Notation::A1), "=A2");
  EXPECT_EQ(at(1, 4), Value(10.0));
}

TEST_F(MovesTest, CopiedBlocksReplaceTheDestinationAndShareFormulas) {
  book.set_value(s, 1, 1, 1.0);
  book.set_value(s, 2, 1, 2.0);
  r1c1(s, 2, 2, "=R[-1]C[-1]+RC[-1]");
  book.set_style(s, 1, 2, 8);                     // B1: formatted, empty
  book.set_value(s, 5, 5, 99.0);                  // E5 will be overwritten by the empty B1
  book.copy_block(s, Rect{1, 1, 2, 2}, s, 5, 4);  // to D5:E6
  EXPECT_EQ(at(5, 4), Value(1.0));
  EXPECT_EQ(at(6, 4), Value(2.0));
  EXPECT_EQ(at(6, 5), Value(3.0));
  EXPECT_EQ(at(5, 5), Value(Blank{}));
  EXPECT_EQ(book.style(s, 5, 5), 8u);
  EXPECT_EQ(book.cell(s, 6, 5)->formula.get(), book.cell(s, 2, 2)->formula.get());
  EXPECT_EQ(book.formula_text(s, 6, 5, Notation::A1), "=D5+D6");

  // Overlapping blocks: A1:A2 copied one row down.
  book.copy_block(s, Rect{1, 1, 2, 1}, s, 2, 1);
  EXPECT_EQ(at(1, 1), Value(1.0));
  EXPECT_EQ(at(2, 1), Value(1.0));
  EXPECT_EQ(at(3, 1), Value(2.0));
  EXPECT_EQ(at(2, 2), Value(2.0));  // B2 reads A1 + A2 = 1 + 1

  EXPECT_THROW(book.copy_block(s, Rect{1, 1, 2, 2}, s, formula::kMaxRows, 1), rt::Error);
}

TEST_F(MovesTest, RemovedSheetsLeaveRefErrorsBehind) {
  SheetId other = book.add_sheet("统计表");
  book.set_value(other, 1, 1, 5.0);
  a1(s, 1, 1, "=统计表!A1+1");
  a1(s, 2, 1, "=A1*2");
  EXPECT_EQ(at(2, 1), Value(12.0));
  book.remove_sheet(other);
  EXPECT_FALSE(book.has_sheet(other));
  EXPECT_EQ(at(1, 1), Value(CellError::Ref));
  EXPECT_EQ(at(2, 1), Value(CellError::Ref));
  EXPECT_EQ(book.find_sheet("统计表"), formula::kNoSheet);
  // A new sheet of the old name does not revive the reference.
  SheetId again = book.add_sheet("统计表");
  book.set_value(again, 1, 1, 7.0);
  EXPECT_EQ(at(1, 1), Value(CellError::Ref));
  EXPECT_THROW(book.remove_sheet(other), rt::Error);
}

TEST_F(MovesTest, SheetsCopiedFromAnotherBookReferToTheirNewSheets) {
  Book src;
  SheetId scores = src.add_sheet("登分表");
  SheetId stats = src.add_sheet("统计表");
  src.set_value(scores, 2, 3, 88.0);
  src.set_formula(stats, 1, 1, "=登分表!C2*2", Notation::A1);
  src.set_formula(stats, 2, 1, "=A1+1", Notation::A1);
  src.set_style(stats, 3, 3, 4);

  SheetId to_scores = book.add_sheet("Sheet2");
  SheetId to_stats = book.add_sheet("Sheet3");
  auto map = [&](SheetId id) {
    return id == scores ? to_scores : id == stats ? to_stats : formula::kNoSheet;
  };
  book.set_value(to_stats, 9, 9, 1.0);  // replaced by the copy
  book.copy_sheet_from(src, scores, to_scores, map);
  // This book numbers its styles apart: the source's 4 is its 14.
  book.copy_sheet_from(src, stats, to_stats, map, [](uint32_t st) { return st + 10; });
  EXPECT_EQ(book.value(to_stats, 1, 1), Value(176.0));
  EXPECT_EQ(book.value(to_stats, 2, 1), Value(177.0));
  EXPECT_EQ(book.style(to_stats, 3, 3), 14u);
  EXPECT_EQ(book.cell(to_stats, 9, 9), nullptr);
  // The copy reads its own book, not the source.
  book.set_value(to_scores, 2, 3, 10.0);
  EXPECT_EQ(book.value(to_stats, 1, 1), Value(20.0));
  EXPECT_EQ(src.value(stats, 1, 1), Value(176.0));
}

}  // namespace
}  // namespace tally::cells

namespace tally::cells {
namespace {

// Deleting several runs of rows at once must leave the book exactly as one
// shift per run would, lowest run first: cells, and formulas on this sheet and
// on another that point into, across and below the runs.
TEST(DeleteRows, ManyRunsAtOnceEqualOneShiftPerRun) {
  const std::vector<std::pair<int32_t, int32_t>> runs = {{3, 3}, {5, 7}, {10, 10}};
  auto build = [](Book& b, SheetId& s, SheetId& other) {
    s = b.add_sheet("登分表");
    other = b.add_sheet("统计表");
    for (int32_t r = 1; r <= 12; ++r) b.set_value(s, r, 1, double(r));
    b.set_formula(s, 12, 2, "=SUM(R1C1:R11C1)", Notation::R1C1);
    b.set_formula(s, 11, 3, "=R[-1]C1+R[-5]C1", Notation::R1C1);
    b.set_formula(other, 1, 1, "=登分表!R4C1*登分表!R9C1", Notation::R1C1);
    b.set_formula(other, 2, 1, "=SUM(登分表!R2C1:R8C1)", Notation::R1C1);
  };
  Book once, each;
  SheetId s1, o1, s2, o2;
  build(once, s1, o1);
  build(each, s2, o2);
  once.delete_rows(s1, runs);
  for (auto it = runs.rbegin(); it != runs.rend(); ++it)
    each.shift(formula::Shift{formula::Shift::DeleteUp, s2,
                              Rect{it->first, 1, it->second, formula::kMaxCols}});

  for (int32_t r = 1; r <= 12; ++r) {
    for (int32_t c = 1; c <= 3; ++c) {
      SCOPED_TRACE(testing::Message() << "row " << r << " col " << c);
      EXPECT_EQ(once.value(s1, r, c), each.value(s2, r, c));
      EXPECT_EQ(once.formula_text(s1, r, c, Notation::R1C1),
                each.formula_text(s2, r, c, Notation::R1C1));
    }
  }
  for (int32_t r = 1; r <= 2; ++r) {
    EXPECT_EQ(once.formula_text(o1, r, 1, Notation::R1C1),
              each.formula_text(o2, r, 1, Notation::R1C1));
    EXPECT_EQ(once.value(o1, r, 1), each.value(o2, r, 1));
  }
  // Rows 1, 2, 4, 8, 9, 11, 12 remain; the sum follows to row 7.
  EXPECT_EQ(once.value(s1, 7, 2), Value(1.0 + 2 + 4 + 8 + 9 + 11));
  EXPECT_EQ(once.value(o1, 1, 1), Value(4.0 * 9));
}

}  // namespace
}  // namespace tally::cells
