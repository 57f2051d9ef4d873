#include "test_app.h"

namespace tally::app {
namespace {

using testing_support::AppTest;
using testing_support::error_of;

TEST_F(AppTest, DeleteShiftLeftKeepsFormulasOnTheRight) {
  column("B2", {1.0});
  at("C2")->set_value(10.0);
  at("D2")->set_value(20.0);
  at("A5")->set_formula("=C2+D2");
  at("A6")->set_formula("=B2");
  at("D2")->interior()->set_color_index(6);
  at("C4:D4")->merge();
  at("B2")->delete_(xlShiftToLeft);
  EXPECT_EQ(at("B2")->value(), rt::Variant(10.0));
  EXPECT_EQ(at("C2")->value(), rt::Variant(20.0));
  EXPECT_EQ(at("A5")->formula(), "=B2+C2");
  EXPECT_EQ(at("A5")->value(), rt::Variant(30.0));
  EXPECT_EQ(at("A6")->value(), rt::Variant(rt::CellError::Ref));
  EXPECT_EQ(at("C2")->interior()->color_index(), 6);          // the format moved with its cell
  EXPECT_EQ(at("C4")->merge_area()->address(), "$C$4:$D$4");  // another row: stays
}

TEST_F(AppTest, DeletingColumnsMovesMergesAndConditions) {
  at("C1:D1")->merge();
  at("C2:D3")->format_conditions()->add(xlExpression, {}, "=TRUE");
  ws->set_scroll_area("A1:GH4998");
  at("B:B")->delete_();
  EXPECT_EQ(at("B1")->merge_area()->address(), "$B$1:$C$1");
  EXPECT_EQ(ws->conditions()[0]->ranges()[0], (Rect{2, 2, 3, 3}));
  EXPECT_EQ(ws->scroll_area(), "$A$1:$GG$4998");
}

TEST_F(AppTest, BlankRowsDeletedThroughSpecialCells) {
  column("A1", {"学号", "s1", "", "s3", "", "s5"});
  column("B1", {"x", "1", "", "3", "", "5"});
  at("C1")->set_formula("=\"\"");  // gives "" but is not blank
  Ref<Range> blanks = at("A1:A4999")->special_cells(xlCellTypeBlanks);
  EXPECT_EQ(blanks->address(), "$A$3,$A$5");
  blanks->entire_row()->delete_();
  EXPECT_EQ(at("A3")->value(), rt::Variant("s3"));
  EXPECT_EQ(at("B4")->value(), rt::Variant(5.0));
  EXPECT_EQ(at("A5")->end(xlUp)->row(), 4);
}

TEST_F(AppTest, SpecialCellsWithoutBlanksFails) {
  column("A1", {1.0, 2.0});
  at("B1")->set_formula("=\"\"");
  at("B2")->set_value(3.0);
  try {
    at("A1:B2")->special_cells(xlCellTypeBlanks);
    FAIL() << "no error";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), 1004);
    EXPECT_EQ(e.description(), "No cells were found.");
  }
  // Cells past the used range are not looked at either.
  EXPECT_EQ(error_of([&] { at("A1:B100")->special_cells(xlCellTypeBlanks); }), 1004);
}

TEST_F(AppTest, InsertShiftsDownAndTakesTheFormatAbove) {
  column("A1", {1.0, 2.0});
  at("A1")->set_number_format("0.00%");
  at("A3")->set_formula("=A2");
  at("A2")->entire_row()->insert(xlShiftDown, xlFormatFromLeftOrAbove);
  EXPECT_EQ(at("A3")->value(), rt::Variant(2.0));
  EXPECT_EQ(at("A4")->formula(), "=A3");
  EXPECT_EQ(at("A2")->number_format(), "0.00%");
}

}  // namespace
}  // namespace tally::app
