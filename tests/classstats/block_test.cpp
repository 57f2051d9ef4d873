// The statistics blocks: one subject block and the total block checked
// cell by cell (formulas as the application shows them in R1C1, and their
// values), the band counts and pass marks per full marks, and the BandBase
// of the total block.
#include "class_fixture.h"
#include "platform/app/address.h"
#include "platform/app/format.h"

namespace tally::classstats::testing {
namespace {

const rt::Variant E;

// 语文 out of 150: a full mark, a score between two bands (139.8), the pass
// mark itself, scores above the full marks and below 0, and an absent
// student.
const std::vector<Student> kChinese = {{"23001", "甲", {num(150)}}, {"23002", "乙", {num(139.8)}},
                                       {"23003", "丙", {num(90)}},  {"23004", "丁", {num(89.5)}},
                                       {"23005", "戊", {num(151)}}, {"23006", "己", {num(-1)}},
                                       {"23007", "庚", {}}};

class BlockTest : public ClassStatsTest {
 protected:
  // A run, then a fresh statistics sheet with the two blocks written again
  // by the host's direct calls: kmx for the column the run left in
  // subjectColumn (here 语文, the only subject) and km12; nothing frozen.
  void rebuild_blocks() {
    lay_out({{{"语文", num(150), "李老师"}}}, kChinese);
    save_host();
    call("she1");
    for (const char* m : {"shanb", "xinb", "tjbt", "kmx", "km12"}) call(m);
  }
  rt::Variant at(const std::string& a) const { return value(2, a); }
  std::string f(const std::string& a) const { return formula(2, a); }
  int32_t edge(const std::string& a, int32_t which) const {
    return sheet(2)->range(a)->borders(which)->weight();
  }
};

const std::string S = "登分表!R2C[1]:R4999C[1]";

TEST_F(BlockTest, SubjectBlockCellByCell) {
  rebuild_blocks();
  // Title row.
  EXPECT_EQ(at("A2"), txt("语文"));
  EXPECT_EQ(at("B2"), txt("满分："));
  EXPECT_EQ(f("C2"), "=(登分表!R5006C)");
  EXPECT_EQ(at("C2"), num(150));
  EXPECT_EQ(at("D2"), txt("‖"));
  EXPECT_EQ(at("E2"), txt("及格分："));
  EXPECT_EQ(at("F2"), txt("≥90"));
  for (const char* a : {"G2", "H2", "I2"}) EXPECT_EQ(at(a), txt("‖")) << a;
  // Header row.
  const char* labels[] = {"任课教师", "实考人数", "平均分", "及格人数", "及格率",
                          "最高分",   "最高姓名", "最低分", "最低姓名", "分数段："};
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(sheet(2)->cells(3, j)->value(), txt(labels[j - 1]));
  EXPECT_EQ(at("K3"), num(150));
  EXPECT_EQ(at("L3"), txt("140—149.75"));
  EXPECT_EQ(at("M3"), txt("130—139.75"));
  EXPECT_EQ(at("Z3"), txt("0—9.75"));
  EXPECT_EQ(at("AA3"), E);
  // The class's figures, with the formulas over rows 2 to 4999 of 语文.
  EXPECT_EQ(at("A4"), txt("李老师"));
  EXPECT_EQ(f("B4"),
            "=SUMPRODUCT((登分表!R2C[1]:R4999C[1]<>\"\")*(登分表!R2C[1]:R4999C[1]>=0)*"
            "(登分表!R2C[1]:R4999C[1]<=R[-2]C[1]))");
  EXPECT_EQ(at("B4"), num(4));  // 150, 139.8, 90, 89.5
  EXPECT_EQ(f("C4"), "=AVERAGE(登分表!R2C:R4999C)");
  EXPECT_NEAR(at("C4").number(), 619.3 / 6, 1e-9);  // every number, 151 and -1 too
  EXPECT_EQ(
      f("D4"),
      "=SUMPRODUCT((登分表!R2C[-1]:R4999C[-1]<>\"\")*(登分表!R2C[-1]:R4999C[-1]>=R[-2]C[-1]*0.6)*"
      "(登分表!R2C[-1]:R4999C[-1]<=R[-2]C[-1]))");
  EXPECT_EQ(at("D4"), num(3));  // 150, 139.8, 90
  EXPECT_EQ(f("E4"), "=RC[-1]/RC[-3]");
  EXPECT_EQ(at("E4"), num(0.75));
  EXPECT_EQ(f("F4"), "=MAX(登分表!R2C[-3]:R4999C[-3])");
  EXPECT_EQ(at("F4"), num(151));
  EXPECT_EQ(f("G4"), "=INDEX(登分表!R2C2:R4999C2,MATCH(RC[-1],登分表!R2C[-4]:R4999C[-4],0))");
  // G and I hold single-cell array formulas, in all three slot rows.
  for (int row = 4; row <= 6; ++row) {
    for (int col : {7, 9}) {
      const cells::Cell* cell = sheet(2)->book().cell(sheet(2)->id(), row, col);
      ASSERT_TRUE(cell && cell->formula) << row << "," << col;
      EXPECT_TRUE(cell->array) << row << "," << col;
    }
  }
  EXPECT_EQ(at("G4"), txt("戊"));
  EXPECT_EQ(f("H4"), "=MIN(登分表!R2C[-5]:R4999C[-5])");
  EXPECT_EQ(at("H4"), num(-1));
  EXPECT_EQ(f("I4"), "=INDEX(登分表!R2C2:R4999C2,MATCH(RC[-1],登分表!R2C[-6]:R4999C[-6],0))");
  EXPECT_EQ(at("I4"), txt("己"));
  EXPECT_EQ(at("J4"), txt("人数"));
  EXPECT_EQ(f("K4"),
            "=SUMPRODUCT((登分表!R2C[-8]:R4999C[-8]<>\"\")*(登分表!R2C[-8]:R4999C[-8]=R[-1]C))");
  EXPECT_EQ(at("K4"), num(1));
  EXPECT_EQ(f("Q4"),
            "=SUMPRODUCT((登分表!R2C[-14]:R4999C[-14]<>\"\")*(登分表!R2C[-14]:R4999C[-14]>=90)*"
            "(登分表!R2C[-14]:R4999C[-14]<=99.75))");
  // 139.8 falls between 130—139.75 and 140—149.75; 151 and -1 into no band.
  const double counts[] = {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 1; i <= 15; ++i)
    EXPECT_EQ(sheet(2)->cells(4, 11 + i)->value(), num(counts[i - 1])) << i;
  // Accumulated from the top, and the shares of the 4 participants.
  for (const char* a : {"A5", "A6"}) EXPECT_EQ(f(a), "=R[-1]C") << a;
  EXPECT_EQ(at("A6"), txt("李老师"));
  EXPECT_EQ(at("G6"), txt("戊"));
  EXPECT_EQ(at("J5"), txt("向上累计"));
  EXPECT_EQ(f("K5"), "=R[-1]C");
  EXPECT_EQ(f("L5"), "=RC[-1]+R[-1]C");
  const double cumulative[] = {1, 1, 1, 1, 1, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3};
  for (int i = 0; i <= 15; ++i)
    EXPECT_EQ(sheet(2)->cells(5, 11 + i)->value(), num(cumulative[i])) << i;
  EXPECT_EQ(at("J6"), txt("此段占比"));
  EXPECT_EQ(f("K6"), "=R[-2]C/R[-2]C2");
  EXPECT_EQ(at("K6"), num(0.25));
  EXPECT_EQ(at("Q6"), num(0.25));
  EXPECT_EQ(at("Z6"), num(0));
  EXPECT_EQ(at("AA6"), E);
  // BoxBorders on A3:Z6: medium outline, thin inside, the title row outside.
  EXPECT_EQ(edge("A3", app::xlEdgeTop), app::xlMedium);
  EXPECT_EQ(edge("A3", app::xlEdgeLeft), app::xlMedium);
  EXPECT_EQ(edge("Z6", app::xlEdgeRight), app::xlMedium);
  EXPECT_EQ(edge("Z6", app::xlEdgeBottom), app::xlMedium);
  EXPECT_EQ(edge("M4", app::xlEdgeTop), app::xlThin);
  EXPECT_EQ(sheet(2)->range("M4")->borders(app::xlEdgeLeft)->color_index(), 5);
  EXPECT_EQ(sheet(2)->range("A2")->borders(app::xlEdgeTop)->line_style(), app::xlLineStyleNone);
}

TEST_F(BlockTest, TotalBlockCellByCell) {
  rebuild_blocks();
  EXPECT_EQ(at("A7"), txt("总分"));
  EXPECT_EQ(at("B7"), txt("最高可到："));
  EXPECT_EQ(f("C7"), "=登分表!R5011C3");
  EXPECT_EQ(at("C7"), num(150));
  for (const char* a : {"D7", "E7", "F7", "G7", "H7", "I7"}) EXPECT_EQ(at(a), txt("‖")) << a;
  EXPECT_EQ(at("A8"), txt("班主任"));
  // The head teacher as a value in all three rows, fillers for the pass.
  for (const char* a : {"A9", "A10", "A11"}) {
    EXPECT_EQ(at(a), txt("王老师")) << a;
    EXPECT_FALSE(sheet(2)->range(a)->has_formula()) << a;
  }
  for (const char* a : {"D9", "E9", "D10", "E10", "D11", "E11"}) EXPECT_EQ(at(a), txt("▃▃")) << a;
  EXPECT_EQ(at("B9"), num(4));
  EXPECT_EQ(at("F9"), num(151));
  EXPECT_EQ(at("G9"), txt("戊"));
  // Full marks 150 are below 700: no BandBase, no bands; K counts the
  // numeric totals from 0 up (B1 empty), not the "缺考" of the absent one.
  EXPECT_EQ(at("B1"), E);
  EXPECT_EQ(at("K8"), E);
  EXPECT_EQ(at("L8"), E);
  EXPECT_EQ(at("K9"), num(5));
  EXPECT_EQ(at("L9"), E);
  EXPECT_EQ(at("K10"), num(5));
  EXPECT_EQ(at("K11"), num(1.25));
  EXPECT_EQ(at("L11"), E);
  // The bordered rectangle ends at column J.
  EXPECT_EQ(edge("J9", app::xlEdgeRight), app::xlMedium);
  EXPECT_EQ(sheet(2)->range("K9")->borders(app::xlEdgeRight)->line_style(), app::xlLineStyleNone);
}

// Full marks decide the pass mark and the bands: nb = full / 10 rounded
// half to even.
struct BandCase {
  Column column;
  const char* pass_mark;  // F of the title row; "‖" where there is none
  const char* last_heading;
  int last_column;  // of the last heading
  bool filler;      // "▃▃" in place of the pass count and rate
};

TEST_F(ClassStatsTest, FullMarksDecidePassMarkAndBands) {
  const BandCase cases[] = {
      {{"语文", num(150), "李老师"}, "≥90", "0—9.75", 11 + 15, false},
      {{"数学", num(25), "赵老师"}, "≥15", "5—14.75", 11 + 2, false},
      {{"英语", num(35), "钱老师"}, "≥21", "-5—4.75", 11 + 4, false},
      {{"政治", num(52), "孙老师"}, "≥31.2", "2—11.75", 11 + 5, false},
      {{"听力", num(30), "周老师"}, "‖", "0—9.75", 11 + 3, true},
      // A comprehensive column has 300 whatever row 5006 holds.
      {{"文综", num(250), "集体"}, "‖", "0—9.75", 11 + 30, true},
  };
  ClassLayout layout;
  for (const BandCase& c : cases) layout.columns.push_back(c.column);
  lay_out(layout, {{"23001", "甲", {num(20), num(20), num(20), num(20), num(20), num(20)}}});
  save_host();
  call("she1");
  for (size_t m = 0; m < std::size(cases); ++m) {
    const BandCase& c = cases[m];
    SCOPED_TRACE(c.column.header);
    const int n = 5 * static_cast<int>(m) + 1;
    auto cell = [&](int row, int col) { return sheet(2)->cells(n + row, col)->value(); };
    EXPECT_EQ(cell(1, 1), rt::Variant(c.column.header));
    EXPECT_EQ(cell(1, 3), m == 5 ? num(300) : c.column.full);
    EXPECT_EQ(cell(1, 5), txt(c.filler ? "‖" : "及格分："));
    EXPECT_EQ(cell(1, 6), txt(c.pass_mark));
    EXPECT_EQ(cell(2, 11), cell(1, 3));
    EXPECT_EQ(cell(2, c.last_column), txt(c.last_heading));
    EXPECT_EQ(cell(2, c.last_column + 1), E);
    EXPECT_EQ(cell(3, 1), rt::Variant(c.column.teacher));
    if (c.filler) {
      EXPECT_EQ(cell(3, 4), txt("▃▃"));
      EXPECT_EQ(cell(3, 5), txt("▃▃"));
    } else {
      EXPECT_TRUE(cell(3, 4).is_number());
    }
  }
}

// The total block's BandBase by the total's full marks (5011), after a
// whole run: B1 is cleared then, the headings and counts stay.
struct BaseCase {
  double chinese, maths;   // full marks; the total is their sum
  const char* heading;     // K of the header row, "" for none
  const char* first_band;  // L of the header row, "" for none
  int last_column;         // of the last band heading, 0 for none
  double top_count;        // K of the count row
};

TEST_F(ClassStatsTest, TotalBandBase) {
  const BaseCase cases[] = {
      {500, 500, "1000以上", "990—999.75", 11 + 100, 0},
      {499, 500, "900以上", "890—899.75", 11 + 90, 1},
      {349, 350, "", "", 0, 2},
  };
  for (const BaseCase& c : cases) {
    SCOPED_TRACE(c.heading);
    TearDown();
    SetUp();
    lay_out({{{"语文", num(c.chinese), "李老师"}, {"数学", num(c.maths), "赵老师"}}},
            {{"23001", "甲", {num(480), num(490)}},
             {"23002", "乙", {num(300), num(300)}},
             {"23003", "丙", {}}});
    save_host();
    call("she1");
    auto cell = [&](const char* a) { return value(2, a); };
    EXPECT_EQ(cell("A12"), txt("总分"));
    EXPECT_EQ(cell("B1"), E);
    EXPECT_EQ(cell("K13"), c.heading[0] ? txt(c.heading) : E);
    EXPECT_EQ(cell("L13"), c.first_band[0] ? txt(c.first_band) : E);
    if (c.last_column) {
      EXPECT_EQ(sheet(2)->cells(13, c.last_column)->value(), txt("0—9.75"));
      EXPECT_EQ(sheet(2)->cells(13, c.last_column + 1)->value(), E);
      // 600 in band 40 below the base 1000, in band 30 below 900.
      const int band = c.last_column == 111 ? 40 : 30;
      EXPECT_EQ(sheet(2)->cells(14, 11 + band)->value(), num(1));
    }
    EXPECT_EQ(cell("K14"), num(c.top_count));
  }
}

}  // namespace
}  // namespace tally::classstats::testing
