// The grade ranks (ji1) and the whole-grade rows of the statistics blocks
// (ji2): after a real import, and on sheets laid out cell by cell where a
// state is easier to show by hand than to make through a class report.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "grade_fixture.h"

namespace tally::grademerge::testing {
namespace {

using rt::Variant;

constexpr const char* kFiller = "▃▃";

std::string upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// One class in a block: the figures of columns B to J (teacher,
// participants, average, pass count, pass rate, maximum and its name,
// minimum and its name) and, for the rows 人数, 向上累计 and 此段占比, the
// band values from column L on.
struct ClassRows {
  std::string label;
  std::vector<Variant> figures;
  std::vector<std::vector<Variant>> bands;
};

struct BlockLayout {
  std::string title;
  std::vector<std::string> headings;  // from L of the header row
  std::vector<ClassRows> classes;     // slots 0, 1, … in import order
};

class RanksTest : public GradeTest {
 protected:
  // A grade workbook as the import leaves it, written cell by cell: "登分表"
  // with the class count in C5007, "统计表" with one block of 3n+5 rows per
  // layout (title, header row with "班级" and "分数段", the class slots and the
  // three "全年级" rows, row kinds down column K) and "教师表".
  void lay_out(int n, const std::vector<BlockLayout>& blocks) {
    grade = app->workbooks()->add();
    rt::Ref<app::Worksheet> score = grade->sheets(at(1));
    score->set_name("登分表");
    score->range("C5007")->set_value(num(n));
    grade->sheets()->add({}, Variant(score))->set_name("统计表");
    grade->sheets()->add({}, Variant(grade->sheets(at(2))))->set_name("教师表");
    app->set_this_workbook(grade);
    rt::Ref<app::Worksheet> s = grade->sheets(at(2));
    const char* kinds[] = {"人数", "向上累计", "此段占比"};
    for (size_t m = 0; m < blocks.size(); ++m) {
      const int t = 2 + static_cast<int>(m) * (3 * n + 5);
      s->cells(t, 1)->set_value(Variant(blocks[m].title));
      s->cells(t + 1, 1)->set_value(txt("班级"));
      s->cells(t + 1, 11)->set_value(txt("分数段"));
      for (size_t h = 0; h < blocks[m].headings.size(); ++h)
        s->cells(t + 1, 12 + static_cast<int>(h))->set_value(Variant(blocks[m].headings[h]));
      for (int row = t + 2; row <= t + 3 * n + 4; ++row)
        s->cells(row, 11)->set_value(txt(kinds[(row - t - 2) % 3]));
      for (int row = t + 3 * n + 2; row <= t + 3 * n + 4; ++row)
        s->cells(row, 1)->set_value(txt("全年级"));
      for (size_t j = 0; j < blocks[m].classes.size(); ++j) {
        const ClassRows& c = blocks[m].classes[j];
        for (int k = 0; k < 3; ++k) {
          const int row = t + 2 + 3 * static_cast<int>(j) + k;
          s->cells(row, 1)->set_value(Variant(c.label));
          for (size_t f = 0; f < c.figures.size(); ++f)
            s->cells(row, 2 + static_cast<int>(f))->set_value(c.figures[f]);
          if (k < static_cast<int>(c.bands.size()))
            for (size_t b = 0; b < c.bands[k].size(); ++b)
              s->cells(row, 12 + static_cast<int>(b))->set_value(c.bands[k][b]);
        }
      }
    }
    grade->activate();
    grade->sheets(at(1))->select();
  }

  // A grade score sheet with the header 学号 姓名 语文 总分 班级名次 年级名次
  // and one row per (name, total).
  void score_sheet(const std::vector<std::pair<std::string, Variant>>& students) {
    lay_out(1, {});
    rt::Ref<app::Worksheet> score = sheet(at(1));
    const char* header[] = {"学号", "姓名", "语文", "总分", "班级名次", "年级名次"};
    for (int col = 1; col <= 6; ++col) score->cells(1, col)->set_value(txt(header[col - 1]));
    for (size_t i = 0; i < students.size(); ++i) {
      const int row = static_cast<int>(i) + 2;
      score->cells(row, 1)->set_value(Variant("1010" + std::to_string(i + 1)));
      score->cells(row, 2)->set_value(Variant(students[i].first));
      score->cells(row, 4)->set_value(students[i].second);
      score->cells(row, 5)->set_value(num(1));
    }
  }

  std::string r1c1(const std::string& address) const { return upper(formula(at(2), address)); }
};

// ---- ji1 ----

TEST_F(RanksTest, GradeRankAndSortByTotal) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Variant>> students;
    std::vector<std::pair<std::string, double>> sorted;  // name and grade rank, top down
  };
  const Case cases[] = {
      {"ties share a rank and the next one skips",
       {{"甲", num(90)}, {"乙", num(100)}, {"丙", num(100)}, {"丁", num(80)}},
       {{"乙", 1}, {"丙", 1}, {"甲", 3}, {"丁", 4}}},
      {"absent students rank and sort as a total of 0",
       {{"甲", num(90)}, {"乙", txt("缺考")}, {"丙", num(0)}, {"丁", num(100)}},
       {{"丁", 1}, {"甲", 2}, {"乙", 3}, {"丙", 3}}},
      {"one student", {{"甲", num(70)}}, {{"甲", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    score_sheet(c.students);
    call("ji1");
    for (size_t i = 0; i < c.sorted.size(); ++i) {
      const std::string row = std::to_string(i + 2);
      EXPECT_EQ(value(at(1), "B" + row), txt(c.sorted[i].first.c_str())) << row;
      EXPECT_EQ(value(at(1), "F" + row), num(c.sorted[i].second)) << row;
      // The ranks stay formulas, right after the sort; they are frozen later.
      EXPECT_TRUE(sheet(at(1))->range("F" + row)->has_formula()) << row;
    }
    EXPECT_EQ(value(at(1), "F" + std::to_string(c.sorted.size() + 2)), Variant())
        << "no rank below";
  }
}

TEST_F(RanksTest, RankFormulaIsTheCompetitionRank) {
  score_sheet({{"甲", num(90)}, {"乙", num(95)}});
  call("ji1");
  EXPECT_EQ(upper(formula(at(1), "F2")), "=SUMPRODUCT((R2C[-2]:R4999C[-2]>RC[-2])*1)+1");
  EXPECT_EQ(upper(formula(at(1), "F3")), "=SUMPRODUCT((R2C[-2]:R4999C[-2]>RC[-2])*1)+1");
}

TEST_F(RanksTest, NoStudentKeepsTheHeaderRow) {
  score_sheet({});
  call("ji1");
  EXPECT_EQ(value(at(1), "A1"), txt("学号"));
  EXPECT_EQ(value(at(1), "F1"), txt("年级名次"));
  EXPECT_EQ(formula(at(1), "F2"), "");
  EXPECT_EQ(value(at(1), "F2"), Variant());
}

// ---- ji2 on hand-laid blocks ----

ClassRows class_of(const char* label, double participants, double average, Variant pass,
                   const char* best, const char* worst, double high = 95, double low = 30) {
  return {label,
          {txt("某老师"), num(participants), num(average), pass, num(0.5), num(high), txt(best),
           num(low), txt(worst)},
          {}};
}

TEST_F(RanksTest, AverageIsWeightedByParticipantsAndNamesComeFromTheFirstClass) {
  // Both classes reach the grade's maximum and minimum; the names are those
  // of the first class in slot order.
  std::vector<ClassRows> classes = {class_of("101", 40, 90, num(30), "甲", "丙"),
                                    class_of("102", 60, 80, num(40), "乙", "丁")};
  lay_out(2, {{"语文", {}, classes}, {"总分", {}, classes}});
  call("ji2");
  for (const char* row : {"10", "11", "12", "21", "22", "23"}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(value(at(2), std::string("C") + row), num(100));
    EXPECT_EQ(value(at(2), std::string("D") + row), num(84));
    EXPECT_EQ(value(at(2), std::string("G") + row), num(95));
    EXPECT_EQ(value(at(2), std::string("H") + row), txt("甲"));
    EXPECT_EQ(value(at(2), std::string("I") + row), num(30));
    EXPECT_EQ(value(at(2), std::string("J") + row), txt("丙"));
  }
  EXPECT_EQ(value(at(2), "E10"), num(70));
  EXPECT_EQ(value(at(2), "F12"), num(0.7));
}

TEST_F(RanksTest, AverageIsSummedInA32BitFloat) {
  // Each of the three rows adds 2^24 + 1, which a float cannot hold: the
  // sum stays a multiple of 4 (50331648 in place of 50331651).
  const std::vector<ClassRows> classes = {class_of("101", 1, 16777217, num(1), "甲", "乙")};
  lay_out(1, {{"语文", {}, classes}, {"总分", {}, classes}});
  call("ji2");
  EXPECT_EQ(value(at(2), "D7"), num(16777216));
  EXPECT_EQ(value(at(2), "D9"), num(16777216));
}

TEST_F(RanksTest, FillersOfTheWholeGradeRows) {
  // Class rows carry the report's fillers in E and F where a pass count
  // makes no sense; the grade's own fillers go into B, and into E and F of
  // the comprehensive blocks and the total's block, whichever block comes
  // later in the loop and rewrites them.
  const ClassRows plain = class_of("101", 10, 70, num(6), "甲", "乙");
  ClassRows filled = plain;
  filled.figures[3] = txt(kFiller);
  filled.figures[4] = txt(kFiller);
  lay_out(1, {{"语文", {}, {plain}},
              {"文综", {}, {filled}},
              {"理综", {}, {filled}},
              {"听力", {}, {filled}},
              {"总分", {}, {filled}}});
  call("ji2");
  struct Row {
    int p;  // first whole-grade row of the block: 8·i − 1
    Variant e, f;
  };
  const Row rows[] = {
      {7, num(6), num(0.6)},             // 语文
      {15, txt(kFiller), txt(kFiller)},  // 文综
      {23, txt(kFiller), txt(kFiller)},  // 理综
      {31, num(0), num(0)},              // 听力: the class fillers sum to 0
      {39, txt(kFiller), txt(kFiller)},  // 总分
  };
  for (const Row& r : rows) {
    for (int k = 0; k < 3; ++k) {
      const std::string row = std::to_string(r.p + k);
      SCOPED_TRACE("row " + row);
      EXPECT_EQ(value(at(2), "B" + row), txt(kFiller));
      EXPECT_EQ(value(at(2), "E" + row), r.e);
      EXPECT_EQ(value(at(2), "F" + row), r.f);
    }
  }
}

TEST_F(RanksTest, ComprehensiveFirstBlockKeepsItsPassFigures) {
  // The title of the first block stands in row 2, above the rows searched
  // for comprehensive titles: its pass count and rate are summed, not filled.
  lay_out(1, {{"文综", {}, {class_of("101", 10, 200, num(7), "甲", "乙")}},
              {"总分", {}, {class_of("101", 10, 500, txt(kFiller), "甲", "乙")}}});
  call("ji2");
  EXPECT_EQ(value(at(2), "E7"), num(7));
  EXPECT_EQ(value(at(2), "F7"), num(0.7));
  EXPECT_EQ(value(at(2), "E15"), txt(kFiller));
  EXPECT_EQ(value(at(2), "F17"), txt(kFiller));
}

TEST_F(RanksTest, BandSumsFollowTheHeadingsAndTheRowKinds) {
  ClassRows a = class_of("101", 40, 90, num(30), "甲", "丙");
  a.bands = {{num(1), num(2), num(3), num(9)},
             {num(1), num(3), num(6), num(9)},
             {num(0.025), num(0.05), num(0.075), num(9)}};
  ClassRows b = class_of("102", 60, 80, num(40), "乙", "丁");
  b.bands = {{num(0), num(4), num(5), num(9)},
             {num(0), num(4), num(9), num(9)},
             {num(0), num(0.0667), num(0.0833), num(9)}};
  // Three headings in the first block, none in the total's: column O and
  // the whole total's block get no band sums, whatever the class rows hold.
  lay_out(2, {{"语文", {"150", "149-140", "139-130"}, {a, b}}, {"总分", {}, {a, b}}});
  call("ji2");
  struct Cell {
    const char* address;
    Variant want;
  };
  const Cell cells[] = {
      {"L10", num(1)},    {"M10", num(6)},    {"N10", num(8)},    {"O10", Variant()},
      {"L11", num(1)},    {"M11", num(7)},    {"N11", num(15)},   {"O11", Variant()},
      {"L12", num(0.01)}, {"M12", num(0.06)}, {"N12", num(0.08)}, {"O12", Variant()},
      {"L21", Variant()}, {"L22", Variant()}, {"L23", Variant()},
  };
  for (const Cell& c : cells) EXPECT_EQ(value(at(2), c.address), c.want) << c.address;
}

TEST_F(RanksTest, FormulasOfAWholeGradeBlockForFourClasses) {
  // A second block without any participant stops ji2 at its average (0/0),
  // before the freeze: the first block's formulas are left to read.
  lay_out(4, {{"语文", {"150", "149-140"}, {class_of("101", 40, 90, num(30), "甲", "丙")}},
              {"数学", {"150"}, {}}});
  EXPECT_EQ(call_error("ji2"), 6);
  struct Cell {
    const char* address;
    const char* r1c1;
  };
  const Cell cells[] = {
      {"C16", "=SUM(统计表!R[-12]C:R[-1]C)/3"},
      {"C17", "=R[-1]C"},
      {"C18", "=R[-1]C"},
      {"D17", "=R[-1]C"},
      {"E16", "=SUM(统计表!R[-12]C:R[-1]C)/3"},
      {"F16", "=RC[-1]/RC[-3]"},
      {"F18", "=R[-1]C"},
      {"G16", "=MAX(R[-12]C:R[-1]C)"},
      {"H16", "=INDEX(R[-12]C:R[-1]C,MATCH(RC[-1],R[-12]C[-1]:R[-1]C[-1],0))"},
      {"H17", "=R[-1]C"},
      {"I16", "=MIN(R[-12]C:R[-1]C)"},
      {"J16", "=INDEX(R[-12]C:R[-1]C,MATCH(RC[-1],R[-12]C[-1]:R[-1]C[-1],0))"},
      {"J18", "=R[-1]C"},
      {"L16", "=SUMIF(R[-12]C[-1]:R[-1]C[-1],R[-12]C11,R[-12]C:R[-1]C)"},
      {"L17", "=SUMIF(R[-12]C[-1]:R[-1]C[-1],R[-12]C11,R[-12]C:R[-1]C)"},
      {"L18", "=R[-2]C/R[-2]C[-9]"},
      {"M16", "=SUMIF(R[-12]C[-2]:R[-1]C[-2],R[-12]C11,R[-12]C:R[-1]C)"},
      {"M17", "=SUMIF(R[-12]C[-2]:R[-1]C[-2],R[-12]C11,R[-12]C:R[-1]C)"},
      {"M18", "=R[-2]C/R[-2]C[-10]"},
      {"C1", "=COUNTIF(R2C1:R6000C1,\"全年级\")"},
  };
  for (const Cell& c : cells) EXPECT_EQ(r1c1(c.address), c.r1c1) << c.address;
  // The teacher filler and the average are values of their own.
  EXPECT_EQ(value(at(2), "B16"), txt(kFiller));
  EXPECT_EQ(formula(at(2), "D16"), "");
  EXPECT_EQ(value(at(2), "D16"), num(90));  // 3 × 40 × 90 / (3 × 40)
  EXPECT_EQ(formula(at(2), "N16"), "") << "no heading in N";
}

TEST_F(RanksTest, Failures) {
  struct Case {
    const char* what;
    Variant class_count;
    Variant average;
    int error;
  };
  const Case cases[] = {
      {"a class count that is no number", txt("三"), num(80), 13},
      {"a class average that is an error value", num(1), Variant(rt::CellError::Div0), 13},
      {"a class average that is a text", num(1), txt("无"), 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClassRows cls = class_of("101", 10, 0, num(5), "甲", "乙");
    cls.figures[2] = c.average;
    lay_out(1, {{"语文", {}, {cls}}, {"总分", {}, {cls}}});
    sheet(at(1))->range("C5007")->set_value(c.class_count);
    EXPECT_EQ(call_error("ji2"), c.error);
  }
}

// ---- after a real import ----

TEST_F(RanksTest, FirstImportGivesTheClassFiguresToTheWholeGrade) {
  make_grade(2);
  const std::filesystem::path report =
      make_report({"101",
                   "王老师",
                   {"甲", "乙", "丙"},
                   {{"10101", "张三", {num(95), num(90), num(80)}},
                    {"10102", "李四", {num(85), num(70), num(60)}},
                    {"10103", "王五", {num(55), num(100), num(40)}}}});
  import_steps(report);

  // Four blocks of 11 rows (语文, 数学, 英语, 总分); the class in rows 4 to 6
  // of block 0, the whole grade in rows 10 to 12.
  struct Block {
    int slot, whole;
    double participants, average, high, low;
    const char *best, *worst;
    bool bands;
  };
  const Block blocks[] = {{4, 10, 3, 235.0 / 3, 95, 55, "张三", "王五", true},
                          {15, 21, 3, 260.0 / 3, 100, 70, "王五", "李四", true},
                          {26, 32, 3, 60, 80, 40, "张三", "王五", true},
                          {37, 43, 3, 225, 265, 195, "张三", "王五", false}};
  for (const Block& b : blocks) {
    for (int k = 0; k < 3; ++k) {
      const std::string row = std::to_string(b.whole + k);
      SCOPED_TRACE("row " + row);
      EXPECT_EQ(value(at(2), "A" + row), txt("全年级"));
      EXPECT_EQ(value(at(2), "B" + row), txt(kFiller));
      EXPECT_EQ(value(at(2), "C" + row), num(b.participants));
      EXPECT_NEAR(value(at(2), "D" + row).number(), b.average, 1e-4);  // a float's sum
      EXPECT_EQ(value(at(2), "G" + row), num(b.high));
      EXPECT_EQ(value(at(2), "H" + row), txt(b.best));
      EXPECT_EQ(value(at(2), "I" + row), num(b.low));
      EXPECT_EQ(value(at(2), "J" + row), txt(b.worst));
      // Pass figures and band values are the class's own: full marks 150
      // give the count at 150 in L and 15 bands of 10 in M to AA.
      for (int col : {5, 6})
        EXPECT_EQ(sheet(at(2))->cells(b.whole + k, col)->value(),
                  sheet(at(2))->cells(b.slot + k, col)->value())
            << col;
      for (int col = 12; col <= (b.bands ? 27 : 0); ++col)
        EXPECT_EQ(sheet(at(2))->cells(b.whole + k, col)->value(),
                  sheet(at(2))->cells(b.slot + k, col)->value())
            << col;
    }
  }
  // Full marks 150 give the pass mark 90: one pass in 语文.
  EXPECT_EQ(value(at(2), "E10"), num(1));
  EXPECT_EQ(value(at(2), "E43"), txt(kFiller));
  // A total of 450 reaches no band of the total's block: its header row has
  // no heading, so the class's count in L stays the class's alone.
  EXPECT_EQ(value(at(2), "L36"), Variant());
  EXPECT_EQ(value(at(2), "L37"), num(3));
  EXPECT_EQ(value(at(2), "L43"), Variant());

  // The sheet is frozen and its scratch cell emptied.
  EXPECT_EQ(value(at(2), "C1"), Variant());
  int formulas = 0;
  sheet(at(2))
      ->range("A1:GG6000")
      ->values()
      .for_each([&](int32_t row, int32_t col, const Variant&) {
        if (sheet(at(2))->cells(row, col)->has_formula()) ++formulas;
      });
  EXPECT_EQ(formulas, 0);

  // The grade ranks of the score sheet, sorted by total.
  EXPECT_EQ(value(at(1), "B2"), txt("张三"));
  EXPECT_EQ(value(at(1), "H2"), num(1));
  EXPECT_EQ(value(at(1), "B4"), txt("王五"));
  EXPECT_EQ(value(at(1), "H4"), num(3));
}

TEST_F(RanksTest, AbsentStudentOfAReportRanksWithTheLowestTotals) {
  // The class run marks the total of a named student without scores "缺考".
  make_grade(2);
  import_steps(make_report({"101",
                            "王老师",
                            {"甲", "乙", "丙"},
                            {{"10101", "赵六", {}},
                             {"10102", "张三", {num(95), num(90), num(80)}},
                             {"10103", "李四", {num(10), num(20), num(30)}}}}));
  EXPECT_EQ(value(at(1), "F4"), txt("缺考"));
  const char* sorted[] = {"张三", "李四", "赵六"};
  for (int i = 0; i < 3; ++i) {
    const std::string row = std::to_string(i + 2);
    EXPECT_EQ(value(at(1), "B" + row), txt(sorted[i])) << row;
    EXPECT_EQ(value(at(1), "H" + row), num(i + 1)) << row;
  }
}

}  // namespace
}  // namespace tally::grademerge::testing
