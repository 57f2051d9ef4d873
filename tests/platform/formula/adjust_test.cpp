// References under deleted and inserted cells, deleted sheets and sheets
// copied into another workbook.
#include <gtest/gtest.h>

#include "tests/platform/formula/test_book.h"

namespace tally::formula {
namespace {

using testing::a1;
using testing::TestBook;

constexpr SheetId kHere = 0, kOther = 1;

Shift shift(Shift::Kind k, const char* from, const char* to) {
  const CellPos a = a1(from), b = a1(to);
  return Shift{k, kHere, Rect{a.row, a.col, b.row, b.col}};
}
Shift rows(Shift::Kind k, int32_t r1, int32_t r2) {
  return Shift{k, kHere, Rect{r1, 1, r2, kMaxCols}};
}
Shift columns(Shift::Kind k, int32_t c1, int32_t c2) {
  return Shift{k, kHere, Rect{1, c1, kMaxRows, c2}};
}

TEST(Adjust, ReferencesFollowShiftedCells) {
  using K = Shift::Kind;
  const struct {
    Shift s;
    const char* formula;  // in A9, which stays where it is
    const char* after;
  } cases[] = {
      // Deleting B2 with the cells right of it moving left.
      {shift(K::DeleteLeft, "B2", "B2"), "=C2", "=B2"},
      {shift(K::DeleteLeft, "B2", "B2"), "=$C$2+$E2", "=$B$2+$D2"},
      {shift(K::DeleteLeft, "B2", "B2"), "=B2", "=#REF!"},
      {shift(K::DeleteLeft, "B2", "B2"), "=SUM(B2:E2)", "=SUM(B2:D2)"},
      {shift(K::DeleteLeft, "B2", "B2"), "=SUM(C2:E2)", "=SUM(B2:D2)"},
      {shift(K::DeleteLeft, "B2", "B2"), "=SUM(A2:C2)", "=SUM(A2:B2)"},
      {shift(K::DeleteLeft, "B2", "B2"), "=SUM(B2:B2)", "=SUM(#REF!)"},
      {shift(K::DeleteLeft, "B2", "B2"), "=SUM(C1:C3)", "=SUM(C1:C3)"},
      {shift(K::DeleteLeft, "B2", "B2"), "=SUM(C2:E4)", "=SUM(C2:E4)"},
      {shift(K::DeleteLeft, "B2", "B2"), "=C3+A2", "=C3+A2"},
      {shift(K::DeleteLeft, "B2", "B2"), "=Other!C2", "=Other!C2"},
      {shift(K::DeleteLeft, "B2", "C2"), "=SUM(A2:F2)+D2", "=SUM(A2:D2)+B2"},
      // Inserting: cells at and after the run move, ranges spanning it grow.
      {shift(K::InsertRight, "B2", "B2"), "=B2+A2", "=C2+A2"},
      {shift(K::InsertRight, "B2", "B2"), "=SUM(A2:C2)", "=SUM(A2:D2)"},
      {shift(K::InsertRight, "B2", "B2"), "=SUM(B2:C2)", "=SUM(C2:D2)"},
      {shift(K::InsertRight, "B2", "B2"), "=SUM(A1:C2)", "=SUM(A1:C2)"},
      {shift(K::InsertRight, "B2", "B2"), "=XFD2+SUM(C2:XFD2)", "=#REF!+SUM(D2:XFD2)"},
      {rows(K::InsertDown, 3, 4), "=SUM(A1:A5)+A3+A2", "=SUM(A1:A7)+A5+A2"},
      {rows(K::InsertDown, 3, 4), "=SUM(A:A)", "=SUM(A:A)"},
      {rows(K::DeleteUp, 3, 3), "=SUM(A1:A5)+A4", "=SUM(A1:A4)+A3"},
      {rows(K::DeleteUp, 3, 3), "=A3", "=#REF!"},
      {rows(K::DeleteUp, 3, 4), "=SUM(A3:B4)", "=SUM(#REF!)"},
      {columns(K::DeleteLeft, 2, 2), "=SUM(A:C)+SUM($D:$D)", "=SUM(A:B)+SUM($C:$C)"},
      {columns(K::DeleteLeft, 2, 2), "=SUM(1:1)", "=SUM(1:1)"},
      {shift(K::DeleteUp, "C2", "C2"), "=C3+SUM(C3:C5)+SUM(B3:C5)", "=C2+SUM(C2:C4)+SUM(B3:C5)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    TestBook book;
    book.add_sheet("Here");
    book.add_sheet("Other");
    const CellPos at = a1("A9", kHere);
    const FormulaPtr f = book.set_formula(at, c.formula);
    const FormulaPtr g = adjust(f, at, at, c.s);
    EXPECT_EQ(print(*g, Notation::A1, at, book), c.after);
    if (std::string(c.formula) == c.after) {
      EXPECT_EQ(g, f) << "an unchanged formula is kept";
    }
  }
}

TEST(Adjust, AFormulaThatMovesKeepsItsTargets) {
  TestBook book;
  book.add_sheet("Here");
  // D2 holds =RC[-1] (C2) and =RC[-3] (A2); B2 is deleted and D2 moves to C2.
  const Shift s = shift(Shift::DeleteLeft, "B2", "B2");
  const CellPos d2 = a1("D2", kHere), c2 = a1("C2", kHere);
  const FormulaPtr f = parse("=RC[-1]+RC[-3]+R1C1+R5C[-1]", Notation::R1C1, d2, book);
  const FormulaPtr g = adjust(f, d2, c2, s);
  EXPECT_EQ(print(*g, Notation::R1C1, c2, book), "=RC[-1]+RC[-2]+R1C1+R5C");
  EXPECT_EQ(print(*g, Notation::A1, c2, book), "=B2+A2+$A$1+C$5");
}

TEST(Adjust, PositionsOfShiftedCells) {
  using K = Shift::Kind;
  const struct {
    Shift s;
    const char* cell;
    const char* now;  // "" when deleted
  } cases[] = {
      {shift(K::DeleteLeft, "B2", "C2"), "D2", "B2"},
      {shift(K::DeleteLeft, "B2", "C2"), "C2", ""},
      {shift(K::DeleteLeft, "B2", "C2"), "D3", "D3"},
      {shift(K::DeleteLeft, "B2", "C2"), "A2", "A2"},
      {shift(K::InsertDown, "B2", "B3"), "B2", "B4"},
      {shift(K::InsertDown, "B2", "B3"), "C2", "C2"},
      {shift(K::DeleteUp, "B2", "B3"), "B9", "B7"},
      {rows(K::DeleteUp, 2, 2), "Z2", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    CellPos p = a1(c.cell, kHere);
    const bool kept = shifted_position(c.s, p);
    EXPECT_EQ(kept, *c.now != '\0');
    if (kept) {
      EXPECT_EQ(p, a1(c.now, kHere));
    }
  }
  CellPos elsewhere = a1("C2", kOther);
  EXPECT_TRUE(shifted_position(shift(K::DeleteLeft, "B2", "B2"), elsewhere));
  EXPECT_EQ(elsewhere, a1("C2", kOther));
  CellPos last{kHere, 2, kMaxCols};
  EXPECT_FALSE(shifted_position(shift(K::InsertRight, "B2", "B2"), last));
}

// The score sheet of the both-comprehensive layout before its compaction:
// subjects 1 to 9 ticked, 听力 水平分 照顾分 (columns L to N) not.
class Compaction : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ = book_.add_sheet("登分表");
    const char* heads[] = {"学号",   "姓名",   "语文", "数学", "英语", "政治",
                           "历史",   "地理",   "物理", "化学", "生物", "听力",
                           "水平分", "照顾分", "文综", "理综", "总分", "名次"};
    for (int32_t c = 1; c <= 18; ++c) book_.set({s_, 1, c}, Value(heads[c - 1]));
    const double marks[] = {150, 150, 150, 100, 100, 100, 100, 100, 100, 30, 22, 20};
    for (int32_t c = 3; c <= 14; ++c) book_.set({s_, 5006, c}, marks[c - 3]);
    book_.set({s_, 5005, 15}, Value("集体"));
    book_.set({s_, 5005, 16}, Value("集体"));
    put("O5006", "=sum(sumif(r1c3:r1c12,{\"政治\",\"历史\",\"地理\"},r5006c3:r5006c12))");
    put("P5006", "=sum(sumif(r1c3:r1c12,{\"物理\",\"化学\",\"生物\"},r5006c3:r5006c12))");
    put("Q5006", "=sum(rc3:rc[-1])-sum(sumif(r1c3:r1c[-1],{\"文综\",\"理综\"},rc3:rc[-1]))");
    put("C5011", "=r[-5]c[14]");
    put("C5012", "=r[-6]c[12]");
    put("C5013", "=r[-7]c[13]");
    put("C5020", "=HLOOKUP(\"总分\",r1c1:r5006c19,5006,0)");
  }
  void put(const char* cell, const char* r1c1) {
    book_.set_formula(a1(cell, s_), r1c1, Notation::R1C1);
  }
  void compact() {
    for (int32_t row : {1, 5005, 5006})
      for (int32_t i = 12; i >= 10; --i)
        book_.shift(Shift{Shift::DeleteLeft, s_, Rect{row, i + 2, row, i + 2}});
  }
  std::string text(const char* cell) { return book_.text(a1(cell, s_)); }
  Value value(const char* cell) { return book_.show(a1(cell, s_)); }

  TestBook book_;
  SheetId s_ = 0;
};

TEST_F(Compaction, FormulasReadTheRemainingSubjects) {
  EXPECT_EQ(value("Q5006"), Value(1050.0 + 72));  // before: 听力 水平分 照顾分 count too
  compact();
  EXPECT_EQ(value("N1"), Value("总分"));
  EXPECT_EQ(text("L5006"), "=SUM(SUMIF(R1C3:R1C11,{\"政治\",\"历史\",\"地理\"},R5006C3:R5006C11))");
  EXPECT_EQ(text("M5006"), "=SUM(SUMIF(R1C3:R1C11,{\"物理\",\"化学\",\"生物\"},R5006C3:R5006C11))");
  EXPECT_EQ(text("N5006"),
            "=SUM(RC3:RC[-1])-SUM(SUMIF(R1C3:R1C[-1],{\"文综\",\"理综\"},RC3:RC[-1]))");
  EXPECT_EQ(text("C5011"), "=R[-5]C[11]");
  EXPECT_EQ(text("C5012"), "=R[-6]C[9]");
  EXPECT_EQ(text("C5013"), "=R[-7]C[10]");
  EXPECT_EQ(text("C5020"), "=HLOOKUP(\"总分\",R1C1:R5006C19,5006,0)");
  EXPECT_EQ(value("L5006"), Value(300.0));
  EXPECT_EQ(value("M5006"), Value(300.0));
  EXPECT_EQ(value("N5006"), Value(1050.0));
  EXPECT_EQ(value("C5011"), Value(1050.0));
  EXPECT_EQ(value("C5012"), Value(300.0));
  EXPECT_EQ(value("C5013"), Value(300.0));
  EXPECT_EQ(value("C5020"), Value(1050.0));
}

TEST(SheetChanges, DroppedAndRemappedSheets) {
  TestBook book;
  const SheetId a = book.add_sheet("登分表");
  const SheetId b = book.add_sheet("统计表");
  const CellPos at{a, 1, 1};
  const FormulaPtr f = parse("=统计表!A1+SUM(统计表!B1:B3)+A1", Notation::A1, {a, 2, 2}, book);
  const FormulaPtr dropped = drop_sheet(f, b);
  EXPECT_EQ(print(*dropped, Notation::A1, {a, 2, 2}, book), "=#REF!+SUM(#REF!)+A1");
  EXPECT_EQ(evaluate(*dropped, at, book), Value(CellError::Ref));
  EXPECT_EQ(drop_sheet(f, a), f) << "no reference names the sheet";
  const FormulaPtr moved = remap_sheets(f, [&](SheetId id) { return id == b ? a : kNoSheet; });
  EXPECT_EQ(print(*moved, Notation::A1, {a, 2, 2}, book), "=登分表!A1+SUM(登分表!B1:B3)+A1");
  const FormulaPtr lost = remap_sheets(f, [](SheetId) { return kNoSheet; });
  EXPECT_EQ(print(*lost, Notation::A1, {a, 2, 2}, book), "=#REF!+SUM(#REF!)+A1");
}

TEST(SheetChanges, ReferencesAsAbsoluteRectangles) {
  TestBook book;
  const SheetId a = book.add_sheet("登分表");
  const SheetId b = book.add_sheet("统计表");
  const FormulaPtr f = parse("=SUM(R2C[-1]:R4999C[-1])+统计表!R[-1]C+R[-9]C+SUM(C2)",
                             Notation::R1C1, {a, 5, 3}, book);
  std::vector<std::pair<SheetId, Rect>> seen;
  for_each_reference(*f, {a, 5, 3}, [&](SheetId s, const Rect& r) { seen.emplace_back(s, r); });
  const std::vector<std::pair<SheetId, Rect>> want = {
      {a, Rect{2, 2, 4999, 2}}, {b, Rect{4, 3, 4, 3}}, {a, Rect{1, 2, kMaxRows, 2}}};
  EXPECT_EQ(seen, want) << "R[-9]C is off the sheet and left out";
}

}  // namespace
}  // namespace tally::formula
