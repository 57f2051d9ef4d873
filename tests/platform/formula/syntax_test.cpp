// Parsing and printing: the normal form in both notations, conversion
// between them relative to the formula's cell, and the texts refused.
#include <gtest/gtest.h>

#include "platform/formula/ast.h"
#include "platform/runtime/error.h"
#include "tests/platform/formula/test_book.h"

namespace tally::formula {
namespace {

using testing::a1;
using testing::TestBook;

class Syntax : public ::testing::Test {
 protected:
  void SetUp() override {
    book_.add_sheet("登分表");
    book_.add_sheet("统计表");
    book_.add_sheet("教师表");
    book_.add_sheet("my sheet");
    book_.add_sheet("it's");
    book_.add_sheet("2024");
  }
  TestBook book_;
};

struct RoundTrip {
  Notation in;
  const char* text;
  const char* cell;  // the formula's cell, on sheet 统计表
  const char* r1c1;
  const char* a1;
};

TEST_F(Syntax, PrintsTheNormalFormInBothNotations) {
  using enum Notation;
  const RoundTrip cases[] = {
      {R1C1, "=SUMPRODUCT((R2C[-1]:R4999C[-1]>RC[-1])*1)+1", "G2",
       "=SUMPRODUCT((R2C[-1]:R4999C[-1]>RC[-1])*1)+1", "=SUMPRODUCT((F$2:F$4999>F2)*1)+1"},
      {R1C1, "=sum(rc3:rc[-1])", "O5006", "=SUM(RC3:RC[-1])", "=SUM($C5006:N5006)"},
      {R1C1, "=r[-5]c[12]", "C5011", "=R[-5]C[12]", "=O5006"},
      {R1C1, "=HLOOKUP(\"总分\",r1c1:r5006c19,5006,0)", "C5011",
       "=HLOOKUP(\"总分\",R1C1:R5006C19,5006,0)", "=HLOOKUP(\"总分\",$A$1:$S$5006,5006,0)"},
      {R1C1, "=sum(rc3:rc[-1])-SUM(sumif(r1c3:r1c[-1],{\"文综\" , \"理综\"} ,rc3:rc[-1]))", "Q2",
       "=SUM(RC3:RC[-1])-SUM(SUMIF(R1C3:R1C[-1],{\"文综\",\"理综\"},RC3:RC[-1]))",
       "=SUM($C2:P2)-SUM(SUMIF($C$1:P$1,{\"文综\",\"理综\"},$C2:P2))"},
      {R1C1, "=登分表!r5011c3", "C2", "=登分表!R5011C3", "=登分表!$C$5011"},
      {R1C1, "=SUM(统计表!r[-12]c:r[-1]c)/3", "C20", "=SUM(统计表!R[-12]C:R[-1]C)/3",
       "=SUM(统计表!C8:C19)/3"},
      {R1C1, "=(登分表!r5006c[0])", "D4", "=(登分表!R5006C)", "=(登分表!D$5006)"},
      {R1C1, "=SUMPRODUCT((登分表!R2C[0]:R4999C[0]<>\"\")*(登分表!R2C[0]:R4999C[0]>=0))", "B4",
       "=SUMPRODUCT((登分表!R2C:R4999C<>\"\")*(登分表!R2C:R4999C>=0))",
       "=SUMPRODUCT((登分表!B$2:B$4999<>\"\")*(登分表!B$2:B$4999>=0))"},
      {R1C1, "=Countif(教师表!r2c1:r4999c1,\"全年级\")", "L2",
       "=COUNTIF(教师表!R2C1:R4999C1,\"全年级\")", "=COUNTIF(教师表!$A$2:$A$4999,\"全年级\")"},
      {R1C1, "=left(登分表!r[-4]c[-2],3)", "C5009", "=LEFT(登分表!R[-4]C[-2],3)",
       "=LEFT(登分表!A5005,3)"},
      {R1C1, "=rc[-1]/rc[-3]", "E4", "=RC[-1]/RC[-3]", "=D4/B4"},
      {R1C1, "=SUM(C3)+SUM(C[-1]:C[1])+SUM(R2)", "B5", "=SUM(C3)+SUM(C[-1]:C[1])+SUM(R2)",
       "=SUM($C:$C)+SUM(A:C)+SUM($2:$2)"},
      {A1, "=$B$2+B$2+$B2+b2", "C3", "=R2C2+R2C[-1]+R[-1]C2+R[-1]C[-1]", "=$B$2+B$2+$B2+B2"},
      {A1, "=SUM(A:A)+SUM(2:2)+SUM($C:$D)", "B5", "=SUM(C[-1])+SUM(R[-3])+SUM(C3:C4)",
       "=SUM(A:A)+SUM(2:2)+SUM($C:$D)"},
      {A1, "=(CELL(\"row\")=ROW())+(CELL(\"col\")=COLUMN())", "A1",
       "=(CELL(\"row\")=ROW())+(CELL(\"col\")=COLUMN())",
       "=(CELL(\"row\")=ROW())+(CELL(\"col\")=COLUMN())"},
      {A1, "='my sheet'!A1+'it''s'!B2+'2024'!C3", "A1",
       "='my sheet'!RC+'it''s'!R[1]C[1]+'2024'!R[2]C[2]", "='my sheet'!A1+'it''s'!B2+'2024'!C3"},
      {A1, "=-3^2+50%-+1", "A1", "=-3^2+50%-+1", "=-3^2+50%-+1"},
      {A1, "=\"a\"\"b\"&TRUE&#N/A&#div/0!", "A1", "=\"a\"\"b\"&TRUE&#N/A&#DIV/0!",
       "=\"a\"\"b\"&TRUE&#N/A&#DIV/0!"},
      {A1, "=INDEX({10,-20;\"x\",FALSE},2,1)", "A1", "=INDEX({10,-20;\"x\",FALSE},2,1)",
       "=INDEX({10,-20;\"x\",FALSE},2,1)"},
      {A1, "=INDEX(A1:C1,,2)+foo(1,2)", "A1", "=INDEX(RC:RC[2],,2)+FOO(1,2)",
       "=INDEX(A1:C1,,2)+FOO(1,2)"},
      {A1, "=0.6*1E+20+.5", "A1", "=0.6*1E+20+0.5", "=0.6*1E+20+0.5"},
  };
  const SheetId here = book_.find_sheet("统计表");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const CellPos at = a1(c.cell, here);
    FormulaPtr f;
    ASSERT_NO_THROW(f = parse(c.text, c.in, at, book_));
    EXPECT_EQ(print(*f, Notation::R1C1, at, book_), c.r1c1);
    EXPECT_EQ(print(*f, Notation::A1, at, book_), c.a1);
    // The printed form parses back to the same meaning.
    const std::string again = print(*f, Notation::R1C1, at, book_);
    EXPECT_EQ(print(*parse(again, Notation::R1C1, at, book_), Notation::R1C1, at, book_), again);
  }
}

TEST_F(Syntax, OneR1C1TextMeansTheSameInEveryCell) {
  const SheetId s = book_.find_sheet("登分表");
  const FormulaPtr f = parse("=R[-1]C+R1C1", Notation::R1C1, {s, 5, 5}, book_);
  EXPECT_EQ(print(*f, Notation::A1, {s, 5, 5}, book_), "=E4+$A$1");
  EXPECT_EQ(print(*f, Notation::A1, {s, 10, 2}, book_), "=B9+$A$1");
  // Off the top of the sheet the relative reference is #REF! there.
  EXPECT_EQ(print(*f, Notation::A1, {s, 1, 2}, book_), "=#REF!+$A$1");
}

TEST_F(Syntax, TheTreeShowsReferencesAsR1C1Coordinates) {
  const SheetId s = book_.find_sheet("登分表");
  const FormulaPtr f = parse("=SUM(统计表!$B2:C$9,-A1%)", Notation::A1, {s, 3, 4}, book_);
  const Node& sum = root(*f);
  ASSERT_EQ(sum.kind, NodeKind::Call);
  EXPECT_EQ(sum.text, "SUM");
  ASSERT_EQ(sum.args.size(), 2u);
  const Node& area = sum.args[0];
  ASSERT_EQ(area.kind, NodeKind::Area);
  EXPECT_EQ(area.ref.sheet, book_.find_sheet("统计表"));
  EXPECT_EQ(area.ref.row1, (Coord{-1, false}));
  EXPECT_EQ(area.ref.col1, (Coord{2, true}));
  EXPECT_EQ(area.ref.row2, (Coord{9, true}));
  EXPECT_EQ(area.ref.col2, (Coord{-1, false}));
  // Negation binds tighter than percent: (-A1)%.
  const Node& pct = sum.args[1];
  ASSERT_EQ(pct.kind, NodeKind::Percent);
  ASSERT_EQ(pct.args[0].kind, NodeKind::Negate);
  const Node& cell = pct.args[0].args[0];
  EXPECT_EQ(cell.kind, NodeKind::Cell);
  EXPECT_EQ(cell.ref.sheet, kNoSheet);
  EXPECT_EQ(cell.ref.row1, (Coord{-2, false}));
  EXPECT_EQ(cell.ref.col1, (Coord{-3, false}));
  EXPECT_TRUE(is_known_function("SUMPRODUCT"));
  EXPECT_FALSE(is_known_function("FOO"));
}

TEST_F(Syntax, PrecedenceAsTheApplicationHasIt) {
  // The tree of "=1+2*3^-2&4=5": comparison at the top, then &, then +.
  const FormulaPtr f = parse("=1+2*3^-2&4=5", Notation::A1, {0, 1, 1}, book_);
  const Node& eq = root(*f);
  ASSERT_EQ(eq.kind, NodeKind::Binary);
  EXPECT_EQ(eq.op, BinaryOp::Eq);
  const Node& cat = eq.args[0];
  EXPECT_EQ(cat.op, BinaryOp::Concat);
  const Node& add = cat.args[0];
  EXPECT_EQ(add.op, BinaryOp::Add);
  const Node& mul = add.args[1];
  EXPECT_EQ(mul.op, BinaryOp::Mul);
  const Node& pow = mul.args[1];
  EXPECT_EQ(pow.op, BinaryOp::Pow);
  EXPECT_EQ(pow.args[1].kind, NodeKind::Negate);
}

TEST_F(Syntax, MalformedTextsAreRefusedWith1004) {
  const struct {
    Notation n;
    const char* text;
  } bad[] = {
      {Notation::A1, "SUM(1)"},     {Notation::A1, "="},
      {Notation::A1, "=1+"},        {Notation::A1, "=SUM(1"},
      {Notation::A1, "=(1"},        {Notation::A1, "=\"abc"},
      {Notation::A1, "=1 2"},       {Notation::A1, "=A1:"},
      {Notation::A1, "=nosuch!A1"}, {Notation::R1C1, "='no such'!R1C1"},
      {Notation::A1, "=SUM()"},     {Notation::A1, "=LEFT(1,2,3)"},
      {Notation::A1, "=TODAY(1)"},  {Notation::A1, "={1,2;3}"},
      {Notation::A1, "={A1}"},      {Notation::R1C1, "=R[1048576]C"},
      {Notation::R1C1, "=R0C1"},    {Notation::A1, "=XFE1"},
      {Notation::A1, "=A0"},        {Notation::A1, "=#FOO!"},
      {Notation::A1, "=1@"},        {Notation::A1, "=登分表!"},
      {Notation::A1, "=abc"},       {Notation::R1C1, "=A1"},
  };
  const std::string deep = "=" + std::string(100000, '(') + "1" + std::string(100000, ')');
  const std::string minus = "=" + std::string(100, '-') + std::string(300, '(') + "1";
  std::string chain = "=1";
  for (int i = 0; i < 2000; ++i) chain += "+1";
  for (const auto& b : bad) {
    SCOPED_TRACE(b.text);
    try {
      parse(b.text, b.n, {0, 2, 2}, book_);
      ADD_FAILURE() << "accepted";
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), 1004);
    }
  }
  const std::string* too_deep[] = {&deep, &minus, &chain};
  for (const std::string* text : too_deep) {
    try {
      parse(*text, Notation::A1, {0, 2, 2}, book_);
      ADD_FAILURE() << "too deep a formula was accepted: " << text->substr(0, 20);
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), 1004);
    }
  }
}

// Texts a little off from valid ones: each must parse, print and evaluate,
// or be refused with 1004; nothing else may happen.
TEST_F(Syntax, DamagedTextsAreRefusedOrWorkNeverCrash) {
  const std::string seeds[] = {
      "=SUMPRODUCT((R2C[-1]:R4999C[-1]>RC[-1])*1)+1",
      "=sum(rc3:rc[-1])-SUM(sumif(r1c3:r1c[-1],{\"文综\" , \"理综\"} ,rc3:rc[-1]))",
      "=INDEX(登分表!R2C2:R4999C2,MATCH(rc[-1],登分表!R2C[-5]:R4999C[-5],0))",
      "=HLOOKUP(\"总分\",r1c1:r5006c19,5006,0)&LEFT('it''s'!R[-4]C[-2],3)%",
      "=(CELL(\"row\")=ROW())+(CELL(\"col\")=COLUMN())-{1,2;3,4}^-2",
  };
  const char alphabet[] = "=()[]{}:;,!'\"&%^*/+-<>rRcC0123456789 #$AZ.";
  const SheetId here = book_.find_sheet("登分表");
  book_.set(here, "B3", 5.0);
  book_.set(here, "A1", Value("总分"));
  uint32_t seed = 7;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  int parsed = 0;
  for (int i = 0; i < 300; ++i) {
    std::string text = seeds[size_t(i) % std::size(seeds)];
    for (int edits = 1 + int(next() % 3); edits > 0; --edits) {
      const size_t at = 1 + next() % (text.size() - 1);
      const char ch = alphabet[next() % (sizeof alphabet - 1)];
      switch (next() % 3) {
        case 0:
          text.erase(at, 1);
          break;
        case 1:
          text.insert(text.begin() + long(at), ch);
          break;
        default:
          text[at] = ch;
      }
    }
    SCOPED_TRACE(text);
    for (Notation n : {Notation::R1C1, Notation::A1}) {
      const CellPos origin{here, 5006, 6};
      try {
        const FormulaPtr f = parse(text, n, origin, book_);
        ++parsed;
        const std::string printed = print(*f, Notation::R1C1, origin, book_);
        print(*f, Notation::A1, origin, book_);
        evaluate(*f, origin, book_);
        evaluate(*f, origin, book_, true);
        if (printed.find("#REF!") == std::string::npos) {
          EXPECT_EQ(
              print(*parse(printed, Notation::R1C1, origin, book_), Notation::R1C1, origin, book_),
              printed);
        }
      } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), 1004);
      }
    }
  }
  EXPECT_GT(parsed, 20) << "the damage should leave some texts valid";
}

}  // namespace
}  // namespace tally::formula
