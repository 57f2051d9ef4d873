#include "test_app.h"

#include "platform/runtime/convert.h"

namespace tally::app {
namespace {

using testing_support::AppTest;

struct AssignCase {
  rt::Variant given;
  rt::VarType type;  // of the Value read back
  rt::Variant read;  // the Value read back
  bool formula;
};

class ValueAssignment : public AppTest, public ::testing::WithParamInterface<AssignCase> {};

TEST_P(ValueAssignment, StoresAsTheApplicationDoes) {
  const AssignCase& c = GetParam();
  at("B2")->set_value(c.given);
  rt::Variant v = at("B2")->value();
  EXPECT_EQ(v.type(), c.type);
  EXPECT_EQ(v, c.read);
  EXPECT_EQ(at("B2")->has_formula(), c.formula);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ValueAssignment,
    ::testing::Values(
        AssignCase{rt::Variant("150"), rt::VarType::Double, rt::Variant(150.0), false},
        AssignCase{rt::Variant(" -2.5 "), rt::VarType::Double, rt::Variant(-2.5), false},
        AssignCase{rt::Variant("150分"), rt::VarType::String, rt::Variant("150分"), false},
        AssignCase{rt::Variant(""), rt::VarType::Empty, rt::Variant(), false},
        AssignCase{rt::Variant("'001"), rt::VarType::String, rt::Variant("001"), false},
        AssignCase{rt::Variant("=1+2"), rt::VarType::Double, rt::Variant(3.0), true},
        AssignCase{rt::Variant(true), rt::VarType::Boolean, rt::Variant(true), false},
        AssignCase{rt::Variant(int16_t(7)), rt::VarType::Double, rt::Variant(7.0), false},
        AssignCase{rt::Variant(rt::CellError::NA), rt::VarType::Error,
                   rt::Variant(rt::CellError::NA), false},
        AssignCase{rt::Variant(rt::Date{45000}), rt::VarType::Date, rt::Variant(rt::Date{45000}),
                   false}));

TEST_F(AppTest, TodayTakesADateFormat) {
  app->set_today([] { return 45292.0; });  // 2024-01-01
  at("A1")->set_formula("=TODAY()");
  EXPECT_EQ(at("A1")->value(), rt::Variant(rt::Date{45292}));
  EXPECT_EQ(rt::to_string(at("A1")->value()), "2024/1/1");
  EXPECT_EQ(at("A1")->value2().type(), rt::VarType::Double);
}

TEST_F(AppTest, MergedCellsReadEmptyButTheirUpperLeft) {
  at("A1")->set_value("标题");
  at("A1:C2")->merge();
  EXPECT_EQ(at("A1")->value(), rt::Variant("标题"));
  EXPECT_TRUE(at("B1")->value().is_empty());
  EXPECT_TRUE(at("C2")->value().is_empty());
}

TEST_F(AppTest, FreezeReplacesFormulasByValues) {
  at("A1")->set_value(2.0);
  at("B1")->set_formula_r1c1("=RC[-1]*10");
  at("C1")->set_formula("=\"\"");
  at("D1")->set_formula("=1/0");
  Ref<Range> r = at("A1:GG10000");
  r->set_values(r->values());
  EXPECT_FALSE(at("B1")->has_formula());
  EXPECT_EQ(at("B1")->value(), rt::Variant(20.0));
  EXPECT_TRUE(at("C1")->value().is_empty());  // "" leaves the cell empty
  EXPECT_EQ(at("D1")->value(), rt::Variant(rt::CellError::Div0));
  // Only the filled cells exist afterwards.
  EXPECT_LE(ws->book().cell_count(ws->id()), 4u);
  at("A1")->set_value(3.0);
  EXPECT_EQ(at("B1")->value(), rt::Variant(20.0));
}

TEST_F(AppTest, ValuesCopyBetweenSheets) {
  at("A1")->set_value("学号");
  at("B2")->set_value(90.0);
  Ref<Worksheet> other = wb->sheets()->add();
  other->range("A1:B2")->set_values(ws->range("A1:B2")->values());
  EXPECT_EQ(other->range("A1")->value(), rt::Variant("学号"));
  EXPECT_EQ(other->range("B2")->value(), rt::Variant(90.0));
  EXPECT_TRUE(other->range("B1")->value().is_empty());
}

TEST_F(AppTest, FormulaOverARangeMovesRelatively) {
  at("A1:A3")->set_value(5.0);
  at("B1:B3")->set_formula("=A1*2");
  EXPECT_EQ(at("B3")->formula(), "=A3*2");
  EXPECT_EQ(at("B3")->formula_r1c1(), "=RC[-1]*2");
  at("C1")->set_formula_array("=SUM(A1:A3*2)");
  EXPECT_EQ(at("C1")->value(), rt::Variant(30.0));
}

TEST_F(AppTest, FormulaArrayTakesR1C1TextWhenItIsNoA1Formula) {
  const char* names[][2] = {{"S01", "张三"}, {"S02", "李四"}, {"S03", "王五"}};
  for (int r = 0; r < 3; ++r) {
    ws->cells(r + 1, 1)->set_value(names[r][0]);
    ws->cells(r + 1, 2)->set_value(names[r][1]);
  }
  at("D1")->set_value("S02");
  at("E1")->set_formula_array("=INDEX(R1C2:R3C2,MATCH(rc[-1],R1C1:R3C1,0))");
  EXPECT_EQ(at("E1")->value(), rt::Variant("李四"));
  EXPECT_EQ(at("E1")->formula(), "=INDEX($B$1:$B$3,MATCH(D1,$A$1:$A$3,0))");
  EXPECT_EQ(testing_support::error_of([&] { at("E2")->set_formula_array("=SUM(("); }), 1004);
}

TEST_F(AppTest, ABadFormulaFailsAndKeepsTheCell) {
  at("A1")->set_value(1.0);
  EXPECT_EQ(testing_support::error_of([&] { at("A1")->set_formula("=SUM(("); }), 1004);
  EXPECT_EQ(at("A1")->value(), rt::Variant(1.0));
}

TEST_F(AppTest, BadAddressesFailClearly) {
  using testing_support::error_of;
  EXPECT_EQ(error_of([&] { ws->range("XFE1"); }), 1004);
  EXPECT_EQ(error_of([&] { ws->range("A0"); }), 1004);
  EXPECT_EQ(error_of([&] { ws->cells(0, 1); }), 1004);
  EXPECT_EQ(error_of([&] { ws->cells(1, 16385); }), 1004);
  EXPECT_EQ(error_of([&] { at("A1")->offset(-1, 0); }), 1004);
  EXPECT_EQ(error_of([&] { ws->rows(rt::Variant("E:E")); }), 1004);
  EXPECT_EQ(error_of([&] { at("A1")->set_value(rt::Variant(Ref<Range>(at("B1")))); }), 13);
  EXPECT_EQ(ws->rows(rt::Variant("2:2"))->address(), "$2:$2");
  EXPECT_EQ(ws->columns(rt::Variant("f"))->address(), "$F:$F");
  EXPECT_EQ(at("B2")->cells(2, 3)->address(), "$D$3");
}

TEST_F(AppTest, AnArrayOfAnotherShapeFillsAsTheApplicationDoes) {
  Values two(1, 2);
  two.set(1, 1, rt::Variant(1.0));
  two.set(1, 2, rt::Variant("b"));
  at("A1:C2")->set_values(two);
  EXPECT_EQ(at("B1")->value(), rt::Variant("b"));
  EXPECT_EQ(at("C1")->value(), rt::Variant(rt::CellError::NA));  // past the array
  EXPECT_EQ(at("A2")->value(), rt::Variant(rt::CellError::NA));
  Values one(1, 1);
  one.set(1, 1, rt::Variant("x"));
  at("E1:E3")->set_values(one);  // a single value fills every cell
  EXPECT_EQ(at("E3")->value(), rt::Variant("x"));
}

}  // namespace
}  // namespace tally::app
