// The finishing of a complete grade: the statistics sheet merged, formatted,
// framed and dated (ji3, ji6), the class sheets ranked, averaged, frozen and
// framed (ji4), and the score sheet frozen (ji5). Most inputs are laid out by
// hand as the import and the grade ranks leave them (values only); one test
// goes through real class reports.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "grade_fixture.h"
#include "platform/app/address.h"
#include "platform/app/constants.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/error.h"

namespace tally::grademerge::testing {
namespace {

using rt::Ref;
using rt::Variant;

const Variant E;  // an empty cell

// "A4:A6" for rows 4 to 6 of column 1.
std::string area(int32_t row1, int32_t col, int32_t row2) {
  return app::format_address(app::Rect{row1, col, row2, col}, false);
}

// Weight of one edge of one cell; xlLineStyleNone when the edge has no line.
int32_t edge(const Ref<app::Worksheet>& ws, int32_t row, int32_t col, int32_t which) {
  Ref<app::Border> b = ws->cells(row, col)->borders(which);
  return b->line_style() == app::xlLineStyleNone ? app::xlLineStyleNone : b->weight();
}

// The merged area holding a cell, as "A4:A6"; the cell itself when unmerged.
std::string merged(const Ref<app::Worksheet>& ws, int32_t row, int32_t col) {
  return ws->cells(row, col)->merge_area()->address(false);
}

// The statistics sheet as the grade ranks leave it, frozen to values: the
// title in A1, then one block per entry of `bands` (the number of its band
// headings), the last one the total's, each with a slot per label (the class
// figures repeated in the slot's three rows) and the whole-grade rows.
void write_stats(const Ref<app::Worksheet>& ws, const std::vector<std::string>& labels,
                 const std::vector<int>& bands) {
  const int32_t n = static_cast<int32_t>(labels.size());
  const char* names[] = {"语文", "数学", "英语", "物理"};
  ws->range("A1")->set_value(txt("一中2026年秋季学期高一年级期末考试成绩统计表"));
  for (size_t m = 0; m < bands.size(); ++m) {
    const int32_t t = (3 * n + 5) * static_cast<int32_t>(m) + 2;
    const bool total = m + 1 == bands.size();
    const std::vector<Variant> title = {total ? "总分" : names[m],
                                        total ? "最高可到：" : "满分：",
                                        num(total ? 450 : 150),
                                        "‖",
                                        total ? "‖" : "及格分：",
                                        total ? "‖" : "≥90",
                                        "‖",
                                        "‖",
                                        "‖",
                                        "‖"};
    const std::vector<Variant> header = {"班级",     "任课教师", "实考人数", "平均分",
                                         "及格人数", "及格率",   "最高分",   "最高姓名",
                                         "最低分",   "最低姓名", "分数段"};
    for (size_t c = 0; c < title.size(); ++c) ws->cells(t, int32_t(c) + 1)->set_value(title[c]);
    for (size_t c = 0; c < header.size(); ++c)
      ws->cells(t + 1, int32_t(c) + 1)->set_value(header[c]);
    for (int b = 0; b < bands[m]; ++b)
      ws->cells(t + 1, 12 + b)
          ->set_value(
              Variant(std::to_string(140 - 10 * b) + "—" + std::to_string(149 - 10 * b) + ".75"));
    for (int32_t j = 0; j <= n; ++j) {
      const bool grade_rows = j == n;
      const std::vector<Variant> figures = {grade_rows ? Variant("全年级") : Variant(labels[j]),
                                            grade_rows ? E : Variant("师" + std::to_string(j)),
                                            num(40 + j),
                                            num(100.5),
                                            num(30),
                                            total ? Variant("▃▃") : num(0.75),
                                            num(140),
                                            "张三",
                                            num(20),
                                            "李四"};
      const char* kinds[] = {"人数", "向上累计", "此段占比"};
      for (int32_t k = 0; k < 3; ++k) {
        const int32_t row = t + 2 + 3 * j + k;
        for (size_t c = 0; c < figures.size(); ++c)
          ws->cells(row, int32_t(c) + 1)->set_value(figures[c]);
        ws->cells(row, 11)->set_value(txt(kinds[k]));
        for (int b = 0; b < bands[m]; ++b)
          ws->cells(row, 12 + b)->set_value(num(k == 2 ? 0.025 : 1));
      }
    }
  }
}

class FinishTest : public GradeTest {
 protected:
  // A grade workbook laid out by hand: "登分表" (with C5007 = `classes`),
  // "统计表", "教师表" and one sheet per name of `class_sheets`; ThisWorkbook
  // and active, with the first sheet active.
  void hand_grade(const Variant& classes, const std::vector<std::string>& class_sheets = {}) {
    grade = app->workbooks()->add();
    grade->sheets(at(1))->set_name("登分表");
    std::vector<std::string> names = {"统计表", "教师表"};
    names.insert(names.end(), class_sheets.begin(), class_sheets.end());
    for (const std::string& name : names)
      grade->sheets()->add(E, Variant(grade->sheets(at(grade->sheets()->count()))))->set_name(name);
    app->set_this_workbook(grade);
    score()->range("C5007")->set_value(classes);
    score()->select();
  }
  Ref<app::Worksheet> score() const { return sheet(at(1)); }
  Ref<app::Worksheet> stats() const { return sheet(at(2)); }
};

// ---------------------------------------------------------------- ji3

// Two classes 101 and 102, two blocks of 11 rows from rows 2 and 13: the
// three rows of each slot and of the whole-grade rows become one merged cell
// in each of A to J; title and header rows and K onward stay unmerged.
TEST_F(FinishTest, Ji3MergesEachSlotColumnByColumn) {
  hand_grade(num(2));
  write_stats(stats(), {"101", "102"}, {3, 3});
  stats()->range("A1")->font()->set_name("黑体");
  ASSERT_EQ(call_error("ji3"), 0);

  for (int32_t first : {4, 7, 10, 15, 18, 21}) {
    for (int32_t c = 1; c <= 10; ++c)
      EXPECT_EQ(merged(stats(), first + 1, c), area(first, c, first + 2));
    for (int32_t c : {11, 12, 14}) EXPECT_EQ(merged(stats(), first, c), area(first, c, first));
  }
  for (int32_t row : {2, 3, 13, 14})
    for (int32_t c = 1; c <= 10; ++c) EXPECT_EQ(merged(stats(), row, c), area(row, c, row));
  EXPECT_EQ(stats()->range("A4")->value(), num(101));
  EXPECT_EQ(stats()->range("A7")->value(), num(102));
  EXPECT_EQ(stats()->range("A10")->value(), txt("全年级"));
  EXPECT_EQ(stats()->range("B7")->value(), txt("师1"));
  EXPECT_EQ(stats()->range("B8")->value(), E) << "the rows below the first are discarded";
  EXPECT_EQ(stats()->range("K8")->value(), txt("向上累计"));

  EXPECT_TRUE(ui_->prompts.empty()) << "merged with the alerts off";
  EXPECT_TRUE(app->display_alerts());
  EXPECT_EQ(stats()->range("A1")->font()->name(), "宋体");
  EXPECT_EQ(stats()->range("A1")->font()->size(), 22);
}

// The runs follow column A alone: one class in two neighbouring slots makes
// one run of six rows; one class makes two runs of three rows per block.
TEST_F(FinishTest, Ji3RunsFollowColumnA) {
  struct Case {
    std::vector<std::string> labels;
    std::vector<std::string> areas;  // the merged areas of column B
  } cases[] = {
      {{"101", "101"}, {"B4:B9", "B10:B12", "B15:B20", "B21:B23"}},
      {{"101"}, {"B4:B6", "B7:B9", "B12:B14", "B15:B17"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.labels.size());
    TearDown();
    SetUp();
    hand_grade(num(double(c.labels.size())));
    write_stats(stats(), c.labels, {2, 2});
    ASSERT_EQ(call_error("ji3"), 0);
    std::vector<app::Rect> in_b;
    for (const app::Rect& r : stats()->merges())
      if (r.col1 == 2) in_b.push_back(r);
    std::sort(in_b.begin(), in_b.end(),
              [](const app::Rect& a, const app::Rect& b) { return a.row1 < b.row1; });
    std::vector<std::string> areas;
    for (const app::Rect& r : in_b) areas.push_back(app::format_address(r, false));
    EXPECT_EQ(areas, c.areas);
    EXPECT_EQ(stats()->merges().size(), c.areas.size() * 10) << "A to J, nothing else";
  }
}

// Pass rates in F and the shares of every "此段占比" row (whole-grade rows
// included) as percentages; the texts of F stay texts, the other rows and K
// keep their format.
TEST_F(FinishTest, Ji3GivesRatesAndSharesThePercentFormat) {
  hand_grade(num(2));
  write_stats(stats(), {"101", "102"}, {3, 3});
  ASSERT_EQ(call_error("ji3"), 0);
  for (const char* cell : {"F1", "F4", "F15", "F5000", "L6", "GG6", "L9", "L12", "N23", "GG23"})
    EXPECT_EQ(stats()->range(cell)->number_format(), "0.00%") << cell;
  for (const char* cell : {"L4", "L5", "GG11", "K6", "E6", "GH6", "L3"})
    EXPECT_NE(stats()->range(cell)->number_format(), "0.00%") << cell;
  EXPECT_EQ(stats()->range("F2")->value(), txt("≥90"));
  EXPECT_EQ(stats()->range("F3")->value(), txt("及格率"));
  EXPECT_EQ(stats()->range("F15")->value(), txt("▃▃"));
  EXPECT_EQ(stats()->range("F4")->value(), num(0.75));
}

// Empty rows that the used range reaches below the last block are removed;
// a sheet that ends with its last block has none, and the finishing goes on.
TEST_F(FinishTest, Ji3RemovesEmptyRowsBelowTheBlocksIfAny) {
  for (bool stray : {true, false}) {
    SCOPED_TRACE(stray);
    TearDown();
    SetUp();
    hand_grade(num(2));
    write_stats(stats(), {"101", "102"}, {3, 3});
    if (stray) {
      stats()->range("L26")->set_value(txt("x"));
      stats()->range("M28")->set_value(num(1));
    }
    ASSERT_EQ(call_error("ji3"), 0);
    EXPECT_EQ(stats()->used_range()->row_count(), 23);
    EXPECT_EQ(stats()->range("L26")->value(), E);
    EXPECT_EQ(stats()->range("A21")->value(), txt("全年级"));
    EXPECT_EQ(merged(stats(), 21, 10), "J21:J23");
    EXPECT_TRUE(app->display_alerts());
  }
}

// A failure after the alerts went off leaves them off and merges nothing.
TEST_F(FinishTest, Ji3FailureLeavesAlertsOff) {
  hand_grade(num(2));
  write_stats(stats(), {"101", "102"}, {3, 3});
  stats()->set_name("统计");
  EXPECT_EQ(call_error("ji3"), 9);
  EXPECT_FALSE(app->display_alerts());
  EXPECT_TRUE(stats()->merges().empty());
}

// ---------------------------------------------------------------- ji6

// One box per block from its header row down 3N + 3 rows, to the last band
// heading of that header row; the title rows stay outside.
TEST_F(FinishTest, Ji6BoxesEveryBlockBelowItsTitle) {
  struct Case {
    Variant classes;  // C5007
    int n;
    std::vector<int> bands;
    std::vector<std::vector<int32_t>> boxes;  // first row, last row, last column
  } cases[] = {
      {num(2), 2, {3, 5}, {{3, 12, 14}, {14, 23, 16}}},
      {num(3), 3, {2, 4, 6}, {{3, 15, 13}, {17, 29, 15}, {31, 43, 17}}},
      {num(1), 1, {1, 1}, {{3, 9, 12}, {11, 17, 12}}},
      {num(2.5), 2, {3, 3}, {{3, 12, 14}, {14, 23, 14}}},  // 2.5 rounds to 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    TearDown();
    SetUp();
    hand_grade(c.classes);
    std::vector<std::string> labels;
    for (int j = 0; j < c.n; ++j) labels.push_back(std::to_string(101 + j));
    write_stats(stats(), labels, c.bands);
    ASSERT_EQ(call_error("ji6"), 0);
    const Ref<app::Worksheet> ws = stats();
    for (const std::vector<int32_t>& b : c.boxes) {
      const int32_t top = b[0], bottom = b[1], right = b[2];
      SCOPED_TRACE(top);
      EXPECT_EQ(edge(ws, top, 1, app::xlEdgeTop), app::xlMedium);
      EXPECT_EQ(edge(ws, top, 1, app::xlEdgeLeft), app::xlMedium);
      EXPECT_EQ(edge(ws, bottom, right, app::xlEdgeBottom), app::xlMedium);
      EXPECT_EQ(edge(ws, bottom, right, app::xlEdgeRight), app::xlMedium);
      EXPECT_EQ(edge(ws, top + 1, 2, app::xlEdgeLeft), app::xlThin);
      EXPECT_EQ(edge(ws, bottom, right, app::xlEdgeTop), app::xlThin);
      EXPECT_EQ(ws->cells(top, 1)->borders(app::xlEdgeTop)->color_index(), 5);
      EXPECT_EQ(edge(ws, top - 1, 2, app::xlEdgeLeft), app::xlLineStyleNone) << "title row";
      EXPECT_EQ(edge(ws, top, right + 1, app::xlEdgeRight), app::xlLineStyleNone);
      EXPECT_EQ(edge(ws, top, right + 1, app::xlEdgeTop), app::xlLineStyleNone);
    }
    EXPECT_EQ(edge(ws, c.boxes.back()[1] + 1, 1, app::xlEdgeLeft), app::xlLineStyleNone);
    EXPECT_EQ(app->active_workbook()->active_sheet(), ws);
  }
}

// A class count that is no 16-bit integer ends ji6 before any border or date.
TEST_F(FinishTest, Ji6BadClassCountEndsBeforeAnyBorder) {
  struct Case {
    Variant classes;
    int error;
  } cases[] = {{txt("二"), 13}, {num(40000), 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    TearDown();
    SetUp();
    hand_grade(c.classes);
    write_stats(stats(), {"101", "102"}, {3, 3});
    EXPECT_EQ(call_error("ji6"), c.error);
    EXPECT_EQ(edge(stats(), 3, 1, app::xlEdgeLeft), app::xlLineStyleNone);
    EXPECT_EQ(stats()->range("L2")->value(), E);
  }
}

// The date row of a run on 25 January 2016: the exam dates as typed, and the
// day of the run as text after a full-width colon.
TEST_F(FinishTest, Ji6WritesTheDateRow) {
  app->set_today([] { return 42394.0; });  // 2016-01-25
  hand_grade(num(2));
  write_stats(stats(), {"101", "102"}, {3, 3});
  score()->range("C5010")->set_value(txt("2016.1.10至2016.1.12"));
  ASSERT_EQ(call_error("ji6"), 0);
  EXPECT_EQ(stats()->range("L2")->value(), txt("考试日期："));
  EXPECT_EQ(stats()->range("M2")->value(), txt("2016.1.10至2016.1.12"));
  EXPECT_EQ(stats()->range("P2")->value(), txt("填表日期"));
  EXPECT_EQ(stats()->range("Q2")->value(), txt("：2016/1/25"));
  EXPECT_FALSE(stats()->range("Q2")->has_formula());
  EXPECT_EQ(stats()->range("N2")->value(), E);
}

// ---------------------------------------------------------------- ji4

const std::vector<Variant> kHeader = {"学号",   "姓名",   "语文", "数学",     "英语",    "政治",
                                      "历史",   "地理",   "物理", "化学",     "生物",    "听力",
                                      "水平分", "照顾分", "总分", "班级名次", "年级名次"};

// A student row of columns A to P: number, name, 语文, 数学, nothing in the
// other subjects, the total and the class rank.
std::vector<Variant> student(const Variant& number, const std::string& name, double chinese,
                             const Variant& maths, double total, double class_rank) {
  std::vector<Variant> row = {number, Variant(name), num(chinese), maths};
  row.resize(14);
  row.push_back(num(total));
  row.push_back(num(class_rank));
  return row;
}

void write_row(const Ref<app::Worksheet>& ws, int32_t row, const std::vector<Variant>& cells) {
  for (size_t c = 0; c < cells.size(); ++c)
    if (!cells[c].is_empty()) ws->cells(row, int32_t(c) + 1)->set_value(cells[c]);
}

// Class 101 of 45 students (rows 3 to 47): student k has 语文 k and 数学
// 100, total 100 + k, except student 2, absent in 数学 with the total 2.
// Class 102: 甲 145, a student without a number 80, 丙 50. The grade score
// sheet holds all 48.
class ClassSheetsTest : public FinishTest {
 protected:
  void SetUp() override {
    FinishTest::SetUp();
    hand_grade(num(2), {"101", "102"});
    for (const Ref<app::Worksheet>& ws : {score(), sheet(at(4)), sheet(at(5))})
      write_row(ws, ws == score() ? 1 : 2, kHeader);
    sheet(at(4))->range("A1")->set_value(txt("一中2026年秋季学期高一年级期末考试101班成绩表"));
    sheet(at(4))->range("A1")->font()->set_name("黑体");
    int32_t grade_row = 2;
    for (int k = 1; k <= 45; ++k) {
      const bool absent = k == 2;
      const auto row = student(num(10100 + k), "生" + std::to_string(k), k,
                               absent ? txt("缺考") : num(100), absent ? 2 : 100 + k, 46 - k);
      write_row(sheet(at(4)), k + 2, row);
      write_row(score(), grade_row++, row);
    }
    const std::vector<std::vector<Variant>> c102 = {student(num(10201), "甲", 45, num(100), 145, 1),
                                                    student(E, "乙", 30, num(50), 80, 2),
                                                    student(num(10202), "丙", 15, num(35), 50, 3)};
    for (size_t i = 0; i < c102.size(); ++i) {
      write_row(sheet(at(5)), int32_t(i) + 3, c102[i]);
      write_row(score(), grade_row++, c102[i]);
    }
    sheet(at(2))->select();
  }
};

TEST_F(ClassSheetsTest, Ji4RanksAveragesFreezesAndFramesAClassOf45) {
  ASSERT_EQ(call_error("ji4"), 0);
  const Ref<app::Worksheet> ws = sheet(at(4));
  // Grade ranks: 145 twice (10145 and 甲) shares 1, then 3; 10102's total 2
  // is the last of the 48.
  struct Rank {
    int32_t row;
    double rank;
  } ranks[] = {{47, 1}, {46, 3}, {45, 4}, {5, 44}, {3, 45}, {4, 48}};
  for (const Rank& r : ranks)
    EXPECT_EQ(ws->cells(r.row, 17)->value(), num(r.rank)) << "row " << r.row;
  EXPECT_FALSE(ws->range("Q3")->has_formula());

  EXPECT_EQ(ws->range("A48")->value(), txt("各科平均分："));
  EXPECT_EQ(ws->range("C48")->value(), num(23));
  EXPECT_EQ(ws->range("D48")->value(), num(100)) << "缺考 is left out";
  EXPECT_EQ(ws->range("E48")->value(), Variant(rt::CellError::Div0)) << "no number in 英语";
  EXPECT_DOUBLE_EQ(ws->range("O48")->value().number(), 5435.0 / 45);
  EXPECT_EQ(ws->range("P48")->value(), E);
  EXPECT_EQ(ws->range("Q48")->value(), E);
  EXPECT_FALSE(ws->range("O48")->has_formula());
  for (const char* cell : {"A49", "C49", "Q49", "Q4891", "A5000", "C5000"})
    EXPECT_EQ(ws->range(cell)->value(), E) << cell;
  EXPECT_EQ(ws->used_range()->address(false), "A1:Q48");

  EXPECT_EQ(edge(ws, 2, 1, app::xlEdgeTop), app::xlMedium);
  EXPECT_EQ(edge(ws, 48, 17, app::xlEdgeBottom), app::xlMedium);
  EXPECT_EQ(edge(ws, 48, 17, app::xlEdgeRight), app::xlMedium);
  EXPECT_EQ(edge(ws, 47, 17, app::xlEdgeBottom), app::xlThin);
  EXPECT_EQ(edge(ws, 2, 18, app::xlEdgeRight), app::xlLineStyleNone);
  EXPECT_EQ(edge(ws, 1, 2, app::xlEdgeLeft), app::xlLineStyleNone);
  EXPECT_EQ(ws->range("A1")->font()->size(), 22);
  EXPECT_EQ(ws->range("A1")->font()->name(), "黑体");

  EXPECT_EQ(app->active_workbook()->active_sheet(), score());
}

// The row without a student number goes; its scores were averaged before.
TEST_F(ClassSheetsTest, Ji4RemovesAStudentRowWithoutNumber) {
  ASSERT_EQ(call_error("ji4"), 0);
  const Ref<app::Worksheet> ws = sheet(at(5));
  EXPECT_EQ(ws->range("B3")->value(), txt("甲"));
  EXPECT_EQ(ws->range("Q3")->value(), num(1));
  EXPECT_EQ(ws->range("B4")->value(), txt("丙"));
  EXPECT_EQ(ws->range("Q4")->value(), num(47));
  EXPECT_EQ(ws->range("A5")->value(), txt("各科平均分："));
  EXPECT_EQ(ws->range("C5")->value(), num(30));
  EXPECT_EQ(ws->range("B6")->value(), E);
  EXPECT_EQ(edge(ws, 5, 17, app::xlEdgeBottom), app::xlMedium);
}

// A grade without class sheets: only the first sheet is selected.
TEST_F(FinishTest, Ji4WithoutClassSheetsSelectsTheFirstSheet) {
  hand_grade(num(2));
  score()->range("G2")->set_formula_r1c1("=1+1");
  stats()->select();
  ASSERT_EQ(call_error("ji4"), 0);
  EXPECT_EQ(app->active_workbook()->active_sheet(), score());
  EXPECT_EQ(score()->range("G2")->formula_r1c1(), "=1+1");
}

// Ranks stop at row 4891; a class that fills every row to 4999 leaves no
// blank row, which ends ji4 after the freeze and before the box.
TEST_F(FinishTest, Ji4LargeClasses) {
  struct Case {
    int32_t last_student;
    int error;
  } cases[] = {{4893, 0}, {4999, 1004}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last_student);
    TearDown();
    SetUp();
    hand_grade(num(1), {"101"});
    write_row(score(), 1, kHeader);
    const Ref<app::Worksheet> ws = sheet(at(4));
    write_row(ws, 2, kHeader);
    ws->range("A3:A" + std::to_string(c.last_student))->set_value(num(10101));
    ws->range("O3:O" + std::to_string(c.last_student))->set_value(num(300));
    std::string why;
    EXPECT_EQ(call_error("ji4", &why), c.error);
    EXPECT_EQ(ws->range("Q4891")->value(), num(1));
    EXPECT_FALSE(ws->range("Q4891")->has_formula());
    EXPECT_EQ(ws->range("Q4892")->value(), E);
    EXPECT_EQ(ws->range("Q4893")->value(), E);
    if (c.error == 0) {
      EXPECT_EQ(ws->range("A4894")->value(), txt("各科平均分："));
      EXPECT_EQ(ws->range("O4894")->value(), num(300));
      EXPECT_EQ(edge(ws, 4894, 17, app::xlEdgeBottom), app::xlMedium);
      EXPECT_EQ(app->active_workbook()->active_sheet(), score());
    } else {
      EXPECT_EQ(why, "No cells were found.");
      EXPECT_EQ(ws->range("A5000")->value(), txt("各科平均分："));
      EXPECT_FALSE(ws->range("O5000")->has_formula());
      EXPECT_EQ(edge(ws, 2, 1, app::xlEdgeTop), app::xlLineStyleNone);
      EXPECT_EQ(app->active_workbook()->active_sheet(), ws);
    }
  }
}

// ---------------------------------------------------------------- ji5

TEST_F(FinishTest, Ji5FreezesTheScoreSheet) {
  hand_grade(num(2));
  score()->range("C5006:E5006")->set_value(num(150));
  score()->range("C5011")->set_formula_r1c1("=SUM(R5006C3:R5006C5)");
  score()->range("Q2")->set_formula_r1c1("=R5011C3/3");
  score()->range("GG6000")->set_formula_r1c1("=1+2");
  score()->range("GH1")->set_formula_r1c1("=1+3");
  score()->range("A6001")->set_formula_r1c1("=1+4");
  stats()->select();
  ASSERT_EQ(call_error("ji5"), 0);
  EXPECT_EQ(score()->range("C5011")->value(), num(450));
  EXPECT_EQ(score()->range("Q2")->value(), num(150));
  EXPECT_EQ(score()->range("GG6000")->value(), num(3));
  for (const char* cell : {"C5011", "Q2", "GG6000"})
    EXPECT_FALSE(score()->range(cell)->has_formula()) << cell;
  for (const char* cell : {"GH1", "A6001"})
    EXPECT_TRUE(score()->range(cell)->has_formula()) << cell;
  EXPECT_EQ(app->active_workbook()->active_sheet(), score());
}

// ---------------------------------------------------------------- a real grade

// Two classes imported from their reports (101: 张三 265, 李四 215; 102:
// 王五 360, 钱七 150), then the finishing in the driver's order.
TEST_F(FinishTest, FinishingAGradeImportedFromReports) {
  app->set_today([] { return 46388.0; });  // 2027-01-01
  make_grade(2);
  const auto r101 = make_report({"101",
                                 "王老师",
                                 {"甲", "乙", "丙"},
                                 {{"10101", "张三", {num(95), num(90), num(80)}},
                                  {"10102", "李四", {num(85), num(70), num(60)}}}});
  const auto r102 = make_report({"102",
                                 "赵老师",
                                 {"丁", "戊", "己"},
                                 {{"10201", "王五", {num(120), num(120), num(120)}},
                                  {"10202", "钱七", {num(50), num(50), num(50)}}}});
  import_steps(r101);
  import_steps(r102);
  for (const char* method : {"ji4", "ji3", "ji6", "ji5"})
    ASSERT_EQ(call_error(method), 0) << method;

  // Class sheets: grade ranks in H, averages of C to F below the students.
  const Ref<app::Worksheet> c101 = sheet(Variant("101")), c102 = sheet(Variant("102"));
  EXPECT_EQ(c101->range("H3")->value(), num(2));
  EXPECT_EQ(c101->range("H4")->value(), num(3));
  EXPECT_EQ(c102->range("H3")->value(), num(1));
  EXPECT_EQ(c102->range("H4")->value(), num(4));
  const std::vector<Variant> averages = {"各科平均分：", E,        num(90), num(80),
                                         num(70),        num(240), E,       E};
  for (size_t c = 0; c < averages.size(); ++c)
    EXPECT_EQ(c101->cells(5, int32_t(c) + 1)->value(), averages[c]) << "column " << c + 1;
  EXPECT_EQ(c102->range("F5")->value(), num(255));
  EXPECT_EQ(c101->range("A6")->value(), E);
  EXPECT_EQ(edge(c101, 5, 8, app::xlEdgeRight), app::xlMedium);
  EXPECT_EQ(edge(c101, 5, 9, app::xlEdgeRight), app::xlLineStyleNone);

  // Statistics sheet: four blocks of 11 rows, slots merged, blocks boxed.
  for (int32_t first : {4, 7, 10, 37, 40, 43}) {
    EXPECT_EQ(merged(stats(), first, 1), area(first, 1, first + 2));
    EXPECT_EQ(merged(stats(), first, 10), area(first, 10, first + 2));
  }
  EXPECT_EQ(stats()->range("A4")->value(), num(101)) << "frozen by the grade ranks";
  EXPECT_EQ(stats()->range("A10")->value(), txt("全年级"));
  EXPECT_EQ(stats()->range("B40")->value(), txt("赵老师"));
  EXPECT_EQ(stats()->range("L45")->number_format(), "0.00%");
  for (int32_t header : {3, 14, 25, 36}) {
    EXPECT_EQ(edge(stats(), header, 1, app::xlEdgeTop), app::xlMedium) << header;
    EXPECT_EQ(edge(stats(), header + 9, 1, app::xlEdgeBottom), app::xlMedium) << header;
  }
  EXPECT_EQ(stats()->range("M2")->value(), txt("2026-12-01至2026-12-02"));
  EXPECT_EQ(stats()->range("Q2")->value(), txt("：2027/1/1"));

  // Score sheet frozen: the grade ranks are values.
  EXPECT_EQ(value(at(1), "H2"), num(1));
  EXPECT_EQ(formula(at(1), "H2"), "");
  EXPECT_EQ(formula(at(1), "C5011"), "");
}

// An absent student's total is "缺考" on every sheet. The class sheets rank
// as the grade score sheet does: each student has the same grade rank on
// both, the absent one last.
TEST_F(FinishTest, ClassSheetsRankAsTheScoreSheetWithAbsentStudents) {
  make_grade(2);
  const auto r101 = make_report({"101",
                                 "王老师",
                                 {"甲", "乙", "丙"},
                                 {{"10101", "张三", {num(95), num(90), num(80)}},
                                  {"10102", "李四", {E, E, E}},
                                  {"10103", "孙六", {num(60), num(60), num(60)}}}});
  const auto r102 = make_report({"102",
                                 "赵老师",
                                 {"丁", "戊", "己"},
                                 {{"10201", "王五", {num(120), num(120), num(120)}},
                                  {"10202", "钱七", {num(50), num(50), num(50)}}}});
  import_steps(r101);
  import_steps(r102);
  // The grade score sheet, by total: 王五 360, 张三 265, 孙六 180, 钱七 150, 李四 absent.
  const std::vector<std::pair<std::string, double>> grade_ranks = {
      {"10201", 1}, {"10101", 2}, {"10103", 3}, {"10202", 4}, {"10102", 5}};
  for (size_t i = 0; i < grade_ranks.size(); ++i) {
    const std::string row = std::to_string(i + 2);
    EXPECT_EQ(rt::to_string(value(at(1), "A" + row)), grade_ranks[i].first) << row;
    EXPECT_EQ(value(at(1), "H" + row), num(grade_ranks[i].second)) << row;
  }
  ASSERT_EQ(call_error("ji4"), 0);
  std::map<std::string, double> on_class_sheets;
  for (const char* label : {"101", "102"}) {
    const Ref<app::Worksheet> ws = sheet(Variant(label));
    for (int32_t row = 3; !ws->cells(row + 1, 1)->value().is_empty(); ++row)
      on_class_sheets[rt::to_string(ws->cells(row, 1)->value())] =
          ws->cells(row, 8)->value().number();
  }
  EXPECT_EQ(on_class_sheets,
            (std::map<std::string, double>(grade_ranks.begin(), grade_ranks.end())));
}

}  // namespace
}  // namespace tally::grademerge::testing
