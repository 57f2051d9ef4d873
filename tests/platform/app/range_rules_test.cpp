// Addressing members of a range, the used range, fonts and conditional
// formats, and what stays anchored through inserted and deleted rows.
#include "test_app.h"

namespace tally::app {
namespace {

using testing_support::AppTest;
using testing_support::error_of;

TEST_F(AppTest, AddressingMembers) {
  struct Case {
    const char* literal;
    int32_t row, column;
    int64_t count;
    const char* entire_row;
    const char* entire_column;
  } cases[] = {
      {"k2:p4999", 2, 11, 6 * 4998, "$2:$4999", "$K:$P"},
      {"c5000", 5000, 3, 1, "$5000:$5000", "$C:$C"},
      {"f:f", 1, 6, 1048576, "$1:$1048576", "$F:$F"},
      {"2:2", 2, 1, 16384, "$2:$2", "$1:$1048576"},  // every cell: as rows
      {"A1:B2,d4", 1, 1, 5, "$1:$2,$4:$4", "$A:$B,$D:$D"},
  };
  for (const Case& c : cases) {
    Ref<Range> r = at(c.literal);
    EXPECT_EQ(r->row(), c.row) << c.literal;
    EXPECT_EQ(r->column(), c.column) << c.literal;
    EXPECT_EQ(r->count(), c.count) << c.literal;
    EXPECT_EQ(r->entire_row()->address(), c.entire_row) << c.literal;
    EXPECT_EQ(r->entire_column()->address(), c.entire_column) << c.literal;
  }
}

TEST_F(AppTest, TheLastCellOfTheSheetAndNoFurther) {
  EXPECT_EQ(ws->cells(1048576, 16384)->address(), "$XFD$1048576");
  EXPECT_EQ(error_of([&] { ws->cells(1048577, 1); }), 1004);
  EXPECT_EQ(error_of([&] { at("XFD1")->offset(0, 1); }), 1004);
  EXPECT_EQ(error_of([&] { at("A1048576")->cells(2, 1); }), 1004);
  EXPECT_EQ(error_of([&] { at("A1048575")->resize(3, 1); }), 1004);
  EXPECT_EQ(error_of([&] { ws->rows(rt::Variant(int32_t(1048577))); }), 1004);
  EXPECT_EQ(error_of([&] { ws->columns(rt::Variant(int32_t(16385))); }), 1004);
  EXPECT_EQ(error_of([&] { at("B2")->range("XFD1"); }), 1004);  // relative: past XFD
}

TEST_F(AppTest, UsedRangeCoversContentsFormatsAndMerges) {
  EXPECT_EQ(ws->used_range()->address(), "$A$1");  // an empty sheet
  at("C3")->set_value("x");
  EXPECT_EQ(ws->used_range()->address(), "$C$3");
  at("E7")->set_formula("=C3");
  EXPECT_EQ(ws->used_range()->address(), "$C$3:$E$7");
  at("B9")->font()->set_bold(true);  // a format alone counts
  EXPECT_EQ(ws->used_range()->address(), "$B$3:$E$9");
  at("F1:G2")->merge();
  EXPECT_EQ(ws->used_range()->address(), "$B$1:$G$9");
}

TEST_F(AppTest, FontColourIndexItalicAndTint) {
  Ref<Range> r = at("A1:B1");
  r->font()->set_italic(true);
  r->font()->set_color_index(3);  // red in the standard palette
  r->font()->set_tint_and_shade(-0.25);
  EXPECT_TRUE(at("B1")->font()->italic());
  EXPECT_EQ(at("B1")->font()->color(), 255);  // as a long: blue, green, red
  EXPECT_EQ(at("B1")->font()->color_index(), 3);
  EXPECT_DOUBLE_EQ(at("B1")->font()->tint_and_shade(), -0.25);
  EXPECT_FALSE(at("C1")->font()->italic());
  EXPECT_EQ(at("C1")->font()->color_index(), xlAutomatic);
}

TEST_F(AppTest, ConditionalFormatFillByIndexAndByTheme) {
  Ref<FormatConditions> fc = at("A1:q4999")->format_conditions();
  Ref<FormatCondition> a = fc->add(xlExpression, {}, "=$A1=\"\"");
  Ref<FormatCondition> b = fc->add(xlExpression, {}, "=ROW()=2");
  a->interior()->set_color_index(6);  // yellow
  EXPECT_EQ(a->interior()->color_index(), 6);
  EXPECT_EQ(a->interior()->color(), 0x00FFFF);
  b->interior()->set_theme_color(xlThemeColorAccent1);
  b->interior()->set_tint_and_shade(0.4);
  EXPECT_EQ(b->interior()->theme_color(), xlThemeColorAccent1);
  EXPECT_DOUBLE_EQ(b->interior()->tint_and_shade(), 0.4);
  EXPECT_FALSE(b->stop_if_true());
  // Priorities follow the order, and SetFirstPriority moves one to the front.
  EXPECT_EQ(fc->item(1), a);
  b->set_first_priority();
  EXPECT_EQ(fc->item(1), b);
  EXPECT_EQ(a->priority(), 2);
  EXPECT_EQ(at("q4999")->format_conditions()->count(), 2);
  EXPECT_EQ(at("r1")->format_conditions()->count(), 0);
  a->delete_();
  EXPECT_EQ(fc->count(), 1);
  EXPECT_EQ(b->priority(), 1);
  EXPECT_EQ(testing_support::error_of([&] { fc->item(2); }), 9);
}

TEST_F(AppTest, RowsInsertedAndDeletedCarryWhatIsAnchored) {
  at("B3")->set_value(7.0);
  at("B3")->borders(xlEdgeBottom)->set_line_style(xlContinuous);
  at("B3")->set_number_format("0.0");
  at("B3:C4")->format_conditions()->add(xlExpression, {}, "=TRUE");
  at("B6:C6")->merge();
  ws->set_scroll_area("A1:C6");
  at("E10")->set_formula("=SUM(B3:B4)");
  at("2:2")->insert();
  EXPECT_EQ(at("B4")->value(), rt::Variant(7.0));
  EXPECT_EQ(at("B4")->borders(xlEdgeBottom)->line_style(), xlContinuous);
  EXPECT_EQ(at("B4")->number_format(), "0.0");
  EXPECT_EQ(ws->conditions()[0]->ranges()[0], (Rect{4, 2, 5, 3}));
  EXPECT_TRUE(at("B7:C7")->merge_cells());
  EXPECT_EQ(ws->scroll_area(), "$A$1:$C$7");
  EXPECT_EQ(at("E11")->formula(), "=SUM(B4:B5)");
  at("1:2")->delete_();
  EXPECT_EQ(at("B2")->value(), rt::Variant(7.0));
  EXPECT_EQ(at("B2")->borders(xlEdgeBottom)->line_style(), xlContinuous);
  EXPECT_EQ(ws->conditions()[0]->ranges()[0], (Rect{2, 2, 3, 3}));
  EXPECT_TRUE(at("B5:C5")->merge_cells());
  EXPECT_EQ(ws->scroll_area(), "$A$1:$C$5");
  EXPECT_EQ(at("E9")->formula(), "=SUM(B2:B3)");
  EXPECT_EQ(at("E9")->value(), rt::Variant(7.0));
}

TEST_F(AppTest, DeletingCellsUpMovesOnlyTheirColumns) {
  column("A1", {1.0, 2.0, 3.0, 4.0});
  column("B1", {10.0, 20.0, 30.0, 40.0});
  at("D1")->set_formula("=A3");
  at("D2")->set_formula("=A2");
  at("D3")->set_formula("=SUM(A1:A4)");
  at("A2")->delete_(xlShiftUp);
  EXPECT_EQ(at("A2")->value(), rt::Variant(3.0));
  EXPECT_TRUE(at("A4")->value().is_empty());
  EXPECT_EQ(at("B2")->value(), rt::Variant(20.0));  // the next column stays
  EXPECT_EQ(at("D1")->formula(), "=A2");            // follows the moved cell
  EXPECT_EQ(at("D2")->value(), rt::Variant(rt::CellError::Ref));
  EXPECT_EQ(at("D3")->formula(), "=SUM(A1:A3)");
  EXPECT_EQ(at("D3")->value(), rt::Variant(8.0));
}

TEST_F(AppTest, ClearContentsKeepsFormatsAndMerges) {
  at("A1")->set_value(0.5);
  at("A1")->set_number_format("0.00%");
  at("B1")->set_formula("=A1");
  at("A3")->set_value("标题");
  at("A3:C3")->merge();
  at("A1:C3")->clear_contents();
  EXPECT_TRUE(at("A1")->value().is_empty());
  EXPECT_FALSE(at("B1")->has_formula());
  EXPECT_TRUE(at("A3")->value().is_empty());
  EXPECT_EQ(at("A1")->number_format(), "0.00%");
  EXPECT_TRUE(at("A3:C3")->merge_cells());
  at("A1")->set_value(0.25);  // the kept format still applies
  EXPECT_EQ(at("A1")->number_format(), "0.00%");
}

}  // namespace
}  // namespace tally::app
