// Values of formulas over small sheets: what the reference table leaves out
// (array criteria, score bands, ranks, look-ups as the statistics write
// them, CELL, TODAY, implicit intersection and array mode).
#include "platform/formula/functions.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/platform/formula/test_book.h"

namespace tally::formula {
namespace {

using testing::a1;
using testing::TestBook;

// "C1=\"政治\";C2=10;C3=_": cells of sheet 0, as the reference table writes them.
void fill(TestBook& book, SheetId sheet, std::string_view fixture) {
  std::string item;
  std::istringstream in{std::string(fixture)};
  while (std::getline(in, item, ';')) {
    const size_t eq = item.find('=');
    const std::string cell = item.substr(0, eq), v = item.substr(eq + 1);
    Value value;
    CellError e;
    if (v == "_")
      value = Value();
    else if (v.front() == '"')
      value = v.substr(1, v.size() - 2);
    else if (v == "TRUE" || v == "FALSE")
      value = v == "TRUE";
    else if (rt::parse_cell_error(v, e))
      value = e;
    else
      value = std::stod(v);
    book.set(sheet, cell, value);
  }
}

struct Case {
  const char* name;
  const char* fixture;
  const char* cell;
  Notation notation;
  const char* formula;
  Value expected;
  bool array = false;
};

TEST(Functions, ValuesOfFormulasOverASheet) {
  using enum Notation;
  const Case cases[] = {
      {"sumif array criteria adds every element",
       "C1=\"政治\";D1=\"历史\";E1=\"地理\";F1=\"物理\";C2=10;D2=20;E2=30;F2=40", "A3", A1,
       "=SUM(SUMIF(C1:F1,{\"政治\",\"历史\",\"地理\"},C2:F2))", 60.0},
      {"subtracting total leaves the comprehensive columns out",
       "C1=\"语文\";D1=\"政治\";E1=\"文综\";F1=\"物理\";G1=\"理综\";C2=100;D2=80;E2=80;F2=70;G2=70",
       "H2", R1C1, "=sum(rc3:rc[-1])-SUM(sumif(r1c3:r1c[-1],{\"文综\" , \"理综\"} ,rc3:rc[-1]))",
       250.0},
      {"band 90 to 99", "C2=95;C3=90;C4=89.5;C5=80;C6=\"缺考\";C7=100", "E1", A1,
       "=COUNTIF(C2:C7,\">=90\")-COUNTIF(C2:C7,\">=100\")", 2.0},
      {"band 80 to 89", "C2=95;C3=90;C4=89.5;C5=80;C6=\"缺考\";C7=100", "E1", A1,
       "=COUNTIF(C2:C7,\">=80\")-COUNTIF(C2:C7,\">=90\")", 2.0},
      {"participants skip blanks, texts and scores above full marks",
       "C2=95;C3=_;C4=0;C5=\"缺考\";C6=101;D1=100", "D3", R1C1,
       "=SUMPRODUCT((R2C3:R6C3<>\"\")*(R2C3:R6C3>=0)*(R2C3:R6C3<=r[-2]c))", 2.0},
      {"pass count from 0.6 of full marks", "C2=95;C3=59;C4=60;C5=\"缺考\";D1=100", "D3", R1C1,
       "=SUMPRODUCT((R2C3:R5C3<>\"\")*(R2C3:R5C3>=r[-2]c*0.6)*(R2C3:R5C3<=r[-2]c))", 2.0},
      {"rank ties share", "F2=90;F3=80;F4=90;F5=70", "G3", R1C1,
       "=SUMPRODUCT((R2C[-1]:R4999C[-1]>RC[-1])*1)+1", 3.0},
      {"rank of the top", "F2=90;F3=80;F4=90;F5=70", "G4", R1C1,
       "=SUMPRODUCT((R2C[-1]:R4999C[-1]>RC[-1])*1)+1", 1.0},
      {"rank over a column with a text", "F2=90;F3=\"缺考\";F4=70", "G4", R1C1,
       "=SUMPRODUCT((R2C[-1]:R4999C[-1]>RC[-1])*1)+1", 3.0},
      {"an error in the ranked column", "F2=90;F3=#N/A;F4=70", "G4", R1C1,
       "=SUMPRODUCT((R2C[-1]:R4999C[-1]>RC[-1])*1)+1", CellError::NA},
      {"hlookup of the total's full marks", "A1=\"学号\";C1=\"语文\";E1=\"总分\";C3=150;E3=450",
       "C5", R1C1, "=HLOOKUP(\"总分\",R1C1:R3C19,3,0)", 450.0},
      {"match and index, first of equal scores",
       "B2=\"张三\";B3=\"李四\";B4=\"王五\";H2=88;H3=95;H4=95;J1=95", "K1", R1C1,
       "=INDEX(R2C2:R4C2,MATCH(rc[-1],R2C8:R4C8,0))", Value("李四"), true},
      {"array mode sums the products", "C1=1;C2=2;C3=3;D1=4;D2=5;D3=6", "E1", A1,
       "=SUM(C1:C3*D1:D3)", 32.0, true},
      {"outside array mode the row's cells multiply", "C1=1;C2=2;C3=3;D1=4;D2=5;D3=6", "E2", A1,
       "=SUM(C1:C3*D1:D3)", 10.0},
      {"a column read in the formula's row", "C1=1;C2=2;C3=3", "E3", A1, "=C1:C3", 3.0},
      {"no row in common", "C1=1;C2=2;C3=3", "E5", A1, "=C1:C3", CellError::Value},
      {"a block is not one value", "C1=1;D2=2", "E1", A1, "=C1:D2+0", CellError::Value},
      {"whole column through the used area", "C2=1;C5000=2;D1=\"x\"", "A1", A1, "=SUM(C:C)", 3.0},
      {"average leaves the absent mark out", "C3=90;C4=\"缺考\";C5=80", "C5000", R1C1,
       "=average(r3c:r4999c)", 85.0},
      {"max of an empty block", "", "A1", A1, "=MAX(C1:C9)", 0.0},
      {"unknown function", "", "A1", A1, "=FOO(1)", CellError::Name},
      {"relative reference off the sheet", "", "A1", R1C1, "=R[-1]C", CellError::Ref},
      {"class label from a numeric student number", "A2=1012005", "B2", A1, "=LEFT(A2,3)",
       Value("101")},
      {"left counts characters, not bytes", "", "A1", A1, "=LEFT(\"高一3班\",2)", Value("高一")},
      {"equality to 15 digits", "", "A1", A1, "=0.1+0.2=0.3", true},
      {"number joined to a text", "", "A1", A1, "=1.5&\"分\"", Value("1.5分")},
      {"countif of filled cells", "C1=1;C2=_;C3=\"a\";C4=FALSE", "A1", A1, "=COUNTIF(C1:C4,\"<>\")",
       3.0},
      {"countif of a whole-grade label", "A2=\"全年级\";A3=\"1\";A7=\"全年级\";A9=\"全年级\"", "C1",
       R1C1, "=countif(r2c1:r6000c1,\"全年级\")", 3.0},
      {"sumif by the row kind", "K2=\"人数\";K3=\"向上累计\";K4=\"人数\";L2=5;L3=9;L4=7", "L5",
       R1C1, "=sumif(r[-3]c[-1]:r[-1]c[-1],r[-3]c11,r[-3]c:r[-1]c)", 12.0},
      {"index of a whole column", "C1=1;D1=2;C2=3;D2=4", "A1", A1, "=SUM(INDEX(C1:D2,0,2))", 6.0},
      {"approximate match", "", "A1", A1, "=MATCH(25,{10,20,30})", 2.0},
      {"approximate match, descending", "", "A1", A1, "=MATCH(25,{30,20,10},-1)", 1.0},
      {"approximate hlookup", "C1=10;D1=20;E1=30;C2=1;D2=2;E2=3", "A1", A1, "=HLOOKUP(25,C1:E2,2)",
       2.0},
      {"index of a block", "C1=1;D1=2;C2=3;D2=4", "A1", A1, "=INDEX(C1:D2,2,1)", 3.0},
      {"index past the block", "C1=1;D1=2;C2=3;D2=4", "A1", A1, "=INDEX(C1:D2,1,3)",
       CellError::Ref},
      {"sumif over a value, not a range", "", "A1", A1, "=SUMIF(1,1)", CellError::Value},
      {"match in a row", "C1=\"a\";D1=\"b\"", "A1", A1, "=MATCH(\"B\",C1:D1,0)", 2.0},
      {"link of the previous row", "B4=42", "B5", R1C1, "=r[-1]c", 42.0},
      {"division of two links", "B4=40;D4=30", "E4", R1C1, "=rc[-1]/rc[-3]", 0.75},
      {"division by an empty participants cell", "D4=3", "E4", R1C1, "=rc[-1]/rc[-3]",
       CellError::Div0},
      {"sumproduct of a range of another sheet's size", "C1=1;C2=2;D1=1", "A1", A1,
       "=SUMPRODUCT(C1:C2,D1:D3)", CellError::Value},
      {"comparison array times a comparison array", "C1=1;C2=5;C3=9", "A1", A1,
       "=SUMPRODUCT((C1:C3>=2)*(C1:C3<=8))", 1.0},
      // Counting products of comparisons over one range: each once as the
      // rank and band formulas write it and once with a factor from a cell
      // (Z1 holds 1), which the counting shortcut does not take.
      {"count above, range on the right", "F2=90;F3=80;F4=90;F5=\"缺考\";F6=_;Z1=1", "G3", R1C1,
       "=SUMPRODUCT((RC[-1]<R2C[-1]:R6C[-1])*1)", 3.0},
      {"count above, general path", "F2=90;F3=80;F4=90;F5=\"缺考\";F6=_;Z1=1", "G3", R1C1,
       "=SUMPRODUCT((RC[-1]<R2C[-1]:R6C[-1])*R1C26)", 3.0},
      {"equal to 15 digits counts as equal", "F2=90;F3=90.00000000000001;F4=90.0000000000001", "G2",
       R1C1, "=SUMPRODUCT((R2C6:R4C6=90)*2)", 4.0},
      {"equal to 15 digits, general path", "F2=90;F3=90.00000000000001;F4=90.0000000000001;Z1=2",
       "G2", R1C1, "=SUMPRODUCT((R2C6:R4C6=90)*R1C26)", 4.0},
      {"above to 15 digits", "F2=90;F3=90.00000000000001;F4=90.0000000000001", "G2", R1C1,
       "=SUMPRODUCT((R2C6:R4C6>90)*1)", 1.0},
      {"band against an empty full-marks cell", "C2=0;C3=_;C4=5;C5=\"\"", "D3", R1C1,
       "=SUMPRODUCT((R2C3:R5C3<>\"\")*(R2C3:R5C3<=r[-2]c))", 1.0},
      {"not equal to a number", "C2=1;C3=2;C4=\"x\";C5=_", "A1", A1, "=SUMPRODUCT((C2:C5<>2)*1)",
       3.0},
      {"equal to a text", "C2=\"缺考\";C3=\"缺考\";C4=1", "A1", A1,
       "=SUMPRODUCT((C2:C4=\"缺考\")*(C2:C4<>1))", 2.0},
      {"percent of a cell", "C1=50", "A1", A1, "=C1%*2", 1.0},
      {"a negative zero is 0", "", "A1", A1, "=-0&\"\"", Value("0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestBook book;
    const SheetId s = book.add_sheet("登分表");
    if (*c.fixture) fill(book, s, c.fixture);
    const CellPos at = a1(c.cell, s);
    book.set_formula(at, c.formula, c.notation, c.array);
    EXPECT_EQ(book.show(at), c.expected);
  }
}

TEST(Functions, CellAndTodayReadTheApplication) {
  TestBook book;
  const SheetId s = book.add_sheet("登分表");
  book.active = CellPos{s, 7, 3};
  book.today_serial = 46012.75;
  const char* highlight = "=(CELL(\"row\")=ROW())+(CELL(\"col\")=COLUMN())";
  const struct {
    const char* cell;
    const char* formula;
    Value expected;
  } cases[] = {
      {"A1", "=CELL(\"row\")", 7.0},    {"A1", "=CELL(\"col\")", 3.0},
      {"A1", "=CELL(\"ROW\",B5)", 5.0}, {"A1", "=CELL(\"width\")", CellError::Value},
      {"D7", highlight, 1.0},           {"C7", highlight, 2.0},
      {"C9", highlight, 1.0},           {"D9", highlight, 0.0},
      {"A1", "=TODAY()", 46012.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cell) + " " + c.formula);
    const CellPos at = a1(c.cell, s);
    book.set_formula(at, c.formula);
    EXPECT_EQ(book.show(at), c.expected);
  }
  const FormulaPtr today = parse("=today()", Notation::R1C1, {s, 2, 17}, book);
  const FormulaPtr cell = parse(highlight, Notation::A1, {s, 1, 1}, book);
  const FormulaPtr sum = parse("=SUM(1)+ROW()", Notation::A1, {s, 1, 1}, book);
  EXPECT_TRUE(gives_date(*today));
  EXPECT_TRUE(is_volatile(*today));
  EXPECT_FALSE(gives_date(*cell));
  EXPECT_TRUE(is_volatile(*cell));
  EXPECT_FALSE(gives_date(*sum));
  EXPECT_FALSE(is_volatile(*sum));
}

TEST(Functions, CrossSheetReferences) {
  TestBook book;
  const SheetId scores = book.add_sheet("登分表");
  const SheetId stats = book.add_sheet("统计表");
  fill(book, scores, "B2=\"张三\";B3=\"李四\";B4=\"王五\";G2=70;G3=99;G4=85");
  // The name of the best score, as the statistics block asks for it: the
  // formula in H(n+1) of the statistics sheet, the maximum left of it.
  book.set(stats, "G4", 99.0);
  const CellPos name = a1("H4", stats);
  book.set_formula(name, "=INDEX(登分表!R2C2:R4999C2,MATCH(rc[-1],登分表!R2C[-1]:R4999C[-1],0))",
                   Notation::R1C1, true);
  EXPECT_EQ(book.show(name), Value("李四"));
  const CellPos best = a1("F4", stats);
  book.set_formula(best, "=max(登分表!R2C7:R4999C7)", Notation::R1C1);
  EXPECT_EQ(book.show(best), Value(99.0));
  // Full marks of a subject through the score sheet's row 5006.
  book.set(scores, "E5006", 150.0);
  const CellPos marks = a1("C2", stats);
  book.set_formula(marks, "=(登分表!r5006c[2])", Notation::R1C1);
  EXPECT_EQ(book.show(marks), Value(150.0));
  // An empty cell on another sheet shows 0.
  book.set_formula(marks, "=登分表!Z9", Notation::A1);
  EXPECT_EQ(book.show(marks), Value(0.0));
}

TEST(Functions, EveryTableEntryHasABodyAndIsFound) {
  for (const auto& f : detail::all_functions()) {
    SCOPED_TRACE(std::string(f.name));
    EXPECT_NE(f.impl, nullptr);
    EXPECT_EQ(detail::find_function(f.name), &f);
    EXPECT_LE(f.min_args, f.max_args);
  }
  EXPECT_EQ(detail::find_function("SUMX"), nullptr);
}

TEST(Functions, WholeColumnsAndRowsCostWhatTheirFilledCellsCost) {
  TestBook book;
  const SheetId s = book.add_sheet("S");
  const SheetId calc = book.add_sheet("Calc");
  fill(book, s, "C2=1;C3=2;D5=7;D2=4");
  const struct {
    const char* formula;
    Value expected;
    bool array;
  } cases[] = {
      {"=SUMPRODUCT((S!A1:XFD1048576>1)*1)", 3.0, false},
      {"=SUMPRODUCT(S!A:XFD,S!A:XFD)", 70.0, false},
      {"=COUNTIF(S!A:XFD,\"\")", 17179869184.0 - 4, false},
      {"=SUMIF(S!C:C,\"\",S!D:D)", 7.0, false},
      {"=SUM(S!C:C)+SUM(S!2:2)", 8.0, false},
      {"=SUM(S!A:A*2)", 0.0, true},
      {"=SUM(S!A:XFD*2)", CellError::Num, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const CellPos at{calc, 1, 1};
    book.set_formula(at, c.formula, Notation::A1, c.array);
    book.reads = 0;
    EXPECT_EQ(book.show(at), c.expected);
    EXPECT_LT(book.reads, 100) << "cells read one by one";
  }
}

}  // namespace
}  // namespace tally::formula
