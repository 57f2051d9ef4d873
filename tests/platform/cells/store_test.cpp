// The store without formulas: values, styles, walks, probes and sheets.
#include <gtest/gtest.h>

#include "platform/cells/book.h"
#include "platform/runtime/error.h"
#include "tests/platform/cells/value_print.h"
#include "tests/support/error_of.h"

namespace tally::cells {
namespace {

using formula::Blank;
using rt::CellError;

constexpr int32_t kGG = 189;  // column GG

class StoreTest : public ::testing::Test {
 protected:
  Book book;
  SheetId s = book.add_sheet("Sheet1");
};

TEST_F(StoreTest, ValuesOfEveryKindReadBackAsWritten) {
  const std::vector<Value> cases = {1.5,  -0.0,  std::string("登分表"), std::string(""),
                                    true, false, CellError::NA,         CellError::Div0};
  int32_t row = 1;
  for (const Value& v : cases) book.set_value(s, row++, 2, v);
  row = 1;
  for (const Value& v : cases) {
    EXPECT_EQ(book.value(s, row, 2), v) << "row " << row;
    ASSERT_NE(book.cell(s, row, 2), nullptr);
    EXPECT_TRUE(book.cell(s, row, 2)->has_content()) << "row " << row;
    ++row;
  }
  EXPECT_EQ(book.value(s, 100, 100), Value(Blank{}));
  EXPECT_EQ(book.cell(s, 100, 100), nullptr);
}

TEST_F(StoreTest, BlankRemovesTheCellUnlessItHasAStyle) {
  book.set_value(s, 1, 1, 3.0);
  book.set_value(s, 2, 1, 4.0);
  book.set_style(s, 2, 1, 7);
  book.set_value(s, 1, 1, Blank{});
  book.set_value(s, 2, 1, Blank{});
  EXPECT_EQ(book.cell(s, 1, 1), nullptr);
  ASSERT_NE(book.cell(s, 2, 1), nullptr);
  EXPECT_FALSE(book.cell(s, 2, 1)->has_content());
  EXPECT_EQ(book.style(s, 2, 1), 7u);
  book.set_style(s, 2, 1, 0);
  EXPECT_EQ(book.cell(s, 2, 1), nullptr);
  EXPECT_EQ(book.cell_count(s), 0u);
}

TEST_F(StoreTest, MemoryFollowsFilledCellsNotTheAddressedRange) {
  book.set_value(s, 1, 1, 1.0);
  book.set_value(s, 10000, kGG, 2.0);
  EXPECT_EQ(book.cell_count(s), 2u);
  Rect used;
  ASSERT_TRUE(book.used_rect(s, used));
  EXPECT_EQ(used, (Rect{1, 1, 10000, kGG}));

  int visited = 0;
  book.for_each_cell(s, Rect{1, 1, 10000, kGG}, [&](int32_t, int32_t, const Cell&) { ++visited; });
  EXPECT_EQ(visited, 2);

  book.clear_contents(s, Rect{1, 1, 10000, kGG});
  EXPECT_EQ(book.cell_count(s), 0u);
  EXPECT_FALSE(book.used_rect(s, used));
}

TEST_F(StoreTest, ClearContentsKeepsStylesAndCellsOutsideTheRange) {
  book.set_value(s, 2, 2, 1.0);
  book.set_value(s, 3, 2, 2.0);
  book.set_style(s, 3, 2, 4);
  book.set_value(s, 4, 2, 3.0);  // below the range
  book.set_value(s, 2, 3, 5.0);  // right of it
  book.clear_contents(s, Rect{1, 1, 3, 2});
  EXPECT_EQ(book.cell(s, 2, 2), nullptr);
  ASSERT_NE(book.cell(s, 3, 2), nullptr);
  EXPECT_EQ(book.value(s, 3, 2), Value(Blank{}));
  EXPECT_EQ(book.style(s, 3, 2), 4u);
  EXPECT_EQ(book.value(s, 4, 2), Value(3.0));
  EXPECT_EQ(book.value(s, 2, 3), Value(5.0));
}

TEST_F(StoreTest, ForEachGoesColumnByColumnRowsAscendingInsideTheRect) {
  // Written out of order on purpose.
  book.set_value(s, 5, 3, 1.0);
  book.set_value(s, 2, 3, 1.0);
  book.set_style(s, 4, 1, 9);
  book.set_value(s, 3, 1, 1.0);
  book.set_value(s, 9, 2, 1.0);  // outside the rect
  book.set_value(s, 3, 4, 1.0);  // outside the rect
  std::vector<std::pair<int32_t, int32_t>> seen;
  book.for_each_cell(s, Rect{2, 1, 8, 3},
                     [&](int32_t r, int32_t c, const Cell&) { seen.emplace_back(c, r); });
  const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 3}, {1, 4}, {3, 2}, {3, 5}};
  EXPECT_EQ(seen, expected);
}

TEST_F(StoreTest, UsedRectCountsFormattedCellsContentRectDoesNot) {
  book.set_value(s, 2, 2, 1.0);
  book.set_value(s, 3, 3, std::string("x"));
  book.set_style(s, 100, 26, 3);
  book.set_style(s, 1, 1, 3);
  Rect used, content;
  ASSERT_TRUE(book.used_rect(s, used));
  ASSERT_TRUE(book.content_rect(s, content));
  EXPECT_EQ(used, (Rect{1, 1, 100, 26}));
  EXPECT_EQ(content, (Rect{2, 2, 3, 3}));
  // The content rectangle follows later writes.
  book.set_value(s, 50, 5, 1.0);
  ASSERT_TRUE(book.content_rect(s, content));
  EXPECT_EQ(content, (Rect{2, 2, 50, 5}));
}

TEST_F(StoreTest, LastContentProbesSkipGapsAndStyleOnlyCells) {
  // Column C: content at 2..4 and 20, a formatted but empty cell at 30.
  for (int32_t r : {2, 3, 4, 20}) book.set_value(s, r, 3, 1.0);
  book.set_style(s, 30, 3, 5);
  // Row 7: content in A, B and F, a formatted empty cell in H.
  for (int32_t c : {1, 2, 6}) book.set_value(s, 7, c, 1.0);
  book.set_style(s, 7, 8, 5);

  struct Case {
    int32_t line, probe, expected;
  };
  for (const Case& c :
       std::vector<Case>{{3, 65536, 20}, {3, 20, 20}, {3, 19, 4}, {3, 1, 0}, {4, 65536, 0}}) {
    EXPECT_EQ(book.last_content_row(s, c.line, c.probe), c.expected)
        << "column " << c.line << " from row " << c.probe;
  }
  for (const Case& c : std::vector<Case>{{7, kGG, 6}, {7, 5, 2}, {7, 1, 1}, {8, kGG, 0}}) {
    EXPECT_EQ(book.last_content_col(s, c.line, c.probe), c.expected)
        << "row " << c.line << " from column " << c.probe;
  }
}

TEST_F(StoreTest, SheetsAreFoundByNameWithoutRegardToCase) {
  SheetId cn = book.add_sheet("登分表");
  SheetId de = book.add_sheet("Äpfel");
  struct Case {
    const char* name;
    SheetId expected;
  };
  for (const Case& c : std::vector<Case>{{"sheet1", s},
                                         {"SHEET1", s},
                                         {"登分表", cn},
                                         {"äPFEL", de},
                                         {"Sheet", formula::kNoSheet},
                                         {"", formula::kNoSheet}}) {
    EXPECT_EQ(book.find_sheet(c.name), c.expected) << c.name;
  }
  book.rename_sheet(cn, "统计表");
  EXPECT_EQ(book.find_sheet("登分表"), formula::kNoSheet);
  EXPECT_EQ(book.find_sheet("统计表"), cn);
  EXPECT_EQ(book.sheet_name(cn), "统计表");
}

TEST_F(StoreTest, BadAddressesAndMissingSheetsAreErrorsNotCrashes) {
  EXPECT_EQ(::tally::testing_support::error_of([&] { book.set_value(s + 99, 1, 1, 1.0); }), rt::err::kSubscript);
  EXPECT_EQ(::tally::testing_support::error_of([&] { book.value(s + 99, 1, 1); }), rt::err::kSubscript);
  EXPECT_EQ(::tally::testing_support::error_of([&] { book.set_value(s, 0, 1, 1.0); }), rt::err::kApplication);
  EXPECT_EQ(::tally::testing_support::error_of([&] { book.set_value(s, 1, formula::kMaxCols + 1, 1.0); }),
            rt::err::kApplication);
  EXPECT_EQ(::tally::testing_support::error_of([&] { book.set_style(s, formula::kMaxRows + 1, 1, 2); }),
            rt::err::kApplication);
  EXPECT_EQ(::tally::testing_support::error_of([&] { book.clear_contents(s, Rect{5, 1, 4, 1}); }), rt::err::kApplication);
  EXPECT_EQ(book.cell_count(s), 0u);
}

TEST_F(StoreTest, PermuteRowsRejectsAnOrderThatIsNoPermutation) {
  for (const std::vector<int32_t>& order :
       std::vector<std::vector<int32_t>>{{0, 1}, {0, 0, 1}, {0, 1, 3}, {-1, 0, 1}}) {
    EXPECT_THROW(book.permute_rows(s, Rect{1, 1, 3, 1}, order), rt::Error);
  }
}

}  // namespace
}  // namespace tally::cells
