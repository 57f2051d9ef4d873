// The grade-group path: "年级组请点我", UserForm3 and "确     定": the grade
// score sheet, the sheets after it and the statistics template.
#include "setup_fixture.h"

namespace tally::setup_test {
namespace {

const Variant E;  // an empty cell

const std::vector<Variant> kBlockHeader = {"班级",     "任课教师", "实考人数", "平均分",
                                           "及格人数", "及格率",   "最高分",   "最高姓名",
                                           "最低分",   "最低姓名", "分数段"};

std::vector<std::string> sheet_names(const Ref<app::Workbook>& wb) {
  std::vector<std::string> names;
  for (int32_t i = 1; i <= wb->sheets()->count(); ++i)
    names.push_back(wb->sheets(Variant(i))->name());
  return names;
}

int32_t last_row(const Ref<app::Worksheet>& ws, const char* probe) {
  return ws->range(probe)->end(app::xlUp)->row();
}

// Default subjects, "否", three classes, in a host with four old sheets.
TEST_F(SetupTest, GradeDefaultWithThreeClasses) {
  run_excel();
  new_host("grade.xlsx", {"旧1", "旧2", "旧3", "旧4"});
  std::string out = ksl(std::string(kExamForm) +
                        "click UserForm1.CommandButton2\n"
                        "set UserForm3.TextBox1 3\nselect UserForm3.OptionButton2\n"
                        "click UserForm3.CommandButton2\n");
  EXPECT_EQ(out, "message: 立马保存，这是习惯\n");  // no prompt while the sheets went
  EXPECT_EQ(sheet_names(host_), (std::vector<std::string>{"登分表", "统计表", "教师表"}));
  EXPECT_TRUE(app_->display_alerts());

  Ref<app::Worksheet> score = sheet();
  expect_row(score, 1, {"学号", "姓名", "语文", "数学", "英语", "总分", "班级名次", "年级名次"});
  expect_row(score, 5005, {E, E, E, E, E, E, E, E});
  expect_row(score, 5006, {E, E, 150.0, 150.0, 150.0, 450.0});
  expect_cells(score, {{"F5006", 450.0, "=SUM(RC3:RC[-1])"},
                       {"C5011", 450.0, "=HLOOKUP(\"总分\",R1C1:R5006C19,5006,0)"},
                       {"C5007", 3.0},
                       {"C5003", "秋季学期"}});

  // Four blocks of 3 × 3 + 5 = 14 rows, at rows 2, 16, 30 and 44.
  Ref<app::Worksheet> stats = sheet(Variant("统计表"));
  expect_cells(stats, {{"A1", "一中2015年秋季学期高二年级期中考试成绩统计表"}});
  expect_row(stats, 2, {"语文", "满分：", 150.0, "‖", "及格分：", "≥90", "‖", "‖", "‖", "‖"});
  expect_cells(stats, {{"C2", 150.0, "=(登分表!R5006C)"},
                       {"C16", 150.0, "=(登分表!R5006C[1])"},
                       {"C30", 150.0, "=(登分表!R5006C[2])"},
                       {"A16", "数学"},
                       {"A30", "英语"}});
  for (int32_t row : {3, 17, 31}) expect_row(stats, row, kBlockHeader);
  expect_row(stats, 44, {"总分", "最高可到：", 450.0, "‖", "‖", "‖", "‖", "‖", "‖", "‖"});
  expect_cells(stats, {{"C44", 450.0, "=登分表!R5011C3"}, {"B45", "班主任"}, {"B31", "任课教师"}});
  // The row kinds run down every slot and the whole-grade rows.
  const char* kinds[] = {"人数", "向上累计", "此段占比"};
  for (int32_t row = 46; row <= 57; ++row)
    EXPECT_EQ(stats->cells(row, 11)->value(), Variant(kinds[(row - 46) % 3])) << "K" << row;
  for (int32_t row : {4, 12, 46, 54}) EXPECT_EQ(stats->cells(row, 1)->value(), E) << "A" << row;
  for (int32_t row : {13, 14, 15, 27, 28, 29, 41, 42, 43, 55, 56, 57})
    EXPECT_EQ(stats->cells(row, 1)->value(), Variant("全年级")) << "A" << row;
  EXPECT_EQ(last_row(stats, "K65536"), 57);
  EXPECT_EQ(last_row(stats, "A65536"), 57);
  EXPECT_EQ(sheet(Variant("教师表"))->used_range()->address(), "$A$1");
  EXPECT_EQ(sheet(Variant("教师表"))->range("A1")->value(), E);

  EXPECT_TRUE(host_->saved());
  EXPECT_EQ(app_->active_sheet()->name(), "登分表");
  EXPECT_EQ(app_->selection()->address(), "$G$9");
  EXPECT_TRUE(app_->screen_updating());
  EXPECT_TRUE(import_button_visible());
}

// Subjects 1 to 9 and both columns, two classes: twelve blocks of 11 rows.
TEST_F(SetupTest, GradeBothComprehensiveWithTwoClasses) {
  run_excel();
  new_host("grade.xlsx");
  ksl(std::string(kExamForm) +
      "click UserForm1.CommandButton2\nset UserForm3.TextBox1 2\n"
      "tick UserForm3.CheckBox4\ntick UserForm3.CheckBox5\ntick UserForm3.CheckBox6\n"
      "tick UserForm3.CheckBox7\ntick UserForm3.CheckBox8\ntick UserForm3.CheckBox9\n"
      "select UserForm3.OptionButton1\nselect UserForm5.OptionButton1\n"
      "click UserForm5.CommandButton1\nclick UserForm3.CommandButton2\n");
  Ref<app::Worksheet> score = sheet();
  expect_row(score, 1,
             {"学号", "姓名", "语文", "数学", "英语", "政治", "历史", "地理", "物理", "化学",
              "生物", "文综", "理综", "总分", "班级名次", "年级名次"});
  expect_row(score, 5005, {E, E, E, E, E, E, E, E, E, E, E, "集体", "集体"});
  expect_cells(score,
               {{"L5006", 300.0,
                 "=SUM(SUMIF(R1C3:R1C[-1],{\"政治\",\"历史\",\"地理\"},R5006C3:R5006C[-1]))"},
                {"M5006", 300.0,
                 "=SUM(SUMIF(R1C3:R1C[-1],{\"物理\",\"化学\",\"生物\"},R5006C3:R5006C[-1]))"},
                {"N5006", 1050.0},
                {"O5006", E},
                {"C5011", 1050.0},
                {"C5012", 300.0, "=R[-6]C[9]"},
                {"C5013", 300.0, "=R[-7]C[10]"}});

  Ref<app::Worksheet> stats = sheet(Variant("统计表"));
  expect_cells(stats, {{"A35", "政治"},
                       {"C35", 100.0, "=(登分表!R5006C[3])"},
                       {"F35", "≥60"},
                       {"A101", "文综"},
                       {"B101", "满分："},
                       {"C101", 300.0},
                       {"E101", "‖"},
                       {"F101", "‖"},
                       {"A112", "理综"},
                       {"C112", 300.0},
                       {"A123", "总分"},
                       {"C123", 1050.0},
                       {"B124", "班主任"},
                       {"B113", "任课教师"},
                       {"A131", "全年级"},
                       {"A133", "全年级"},
                       {"K133", "此段占比"}});
  EXPECT_EQ(last_row(stats, "K65536"), 133);
}

// One class: blocks of 8 rows; 听力 has no pass mark; the bonus columns get
// no block; full marks of 22 give the pass mark 13.2. A host of one sheet
// loses none, and the alerts are not touched.
TEST_F(SetupTest, GradeOneClassWithListeningAndBonusColumns) {
  run_excel();
  new_host("grade.xlsx");
  app_->set_display_alerts(false);
  ksl("click UserForm1.CommandButton2\nset UserForm3.TextBox1 1\nset UserForm3.TextBox14 22\n"
      "set UserForm3.TextBox15 \ntick UserForm3.CheckBox10\ntick UserForm3.CheckBox11\n"
      "tick UserForm3.CheckBox12\nclick UserForm3.CommandButton2\n");
  EXPECT_FALSE(app_->display_alerts());
  Ref<app::Worksheet> score = sheet();
  expect_row(score, 1,
             {"学号", "姓名", "语文", "数学", "英语", "听力", "水平分", "照顾分", "总分",
              "班级名次", "年级名次"});
  expect_row(score, 5006, {E, E, 22.0, E, 150.0, 30.0, 22.0, 20.0, 244.0});
  Ref<app::Worksheet> stats = sheet(Variant("统计表"));
  // Nothing typed in UserForm1: only the autumn term and the fixed parts.
  expect_cells(stats, {{"A1", "年秋季学期年级成绩统计表"}});
  expect_row(stats, 2, {"语文", "满分：", 22.0, "‖", "及格分：", "≥13.2", "‖", "‖", "‖", "‖"});
  // An emptied full-marks box: 0 full marks and the pass mark 0.
  expect_row(stats, 10, {"数学", "满分：", 0.0, "‖", "及格分：", "≥0", "‖", "‖", "‖", "‖"});
  expect_row(stats, 26, {"听力", "满分：", 30.0, "‖", "‖", "‖", "‖", "‖", "‖", "‖"});
  expect_cells(stats, {{"C26", 30.0, "=(登分表!R5006C[3])"},
                       {"A34", "总分"},
                       {"C34", 244.0},
                       {"B35", "班主任"},
                       {"B27", "任课教师"},
                       {"K36", "人数"},
                       {"K39", "人数"},
                       {"K41", "此段占比"},
                       {"A38", E},
                       {"A39", "全年级"},
                       {"A41", "全年级"}});
  EXPECT_EQ(last_row(stats, "K65536"), 41);
}

struct BadCount {
  const char* name;
  const char* typed;  // nullptr: the box is left empty
  int error;
};

void PrintTo(const BadCount& c, std::ostream* os) { *os << c.name; }

// A count that gives no usable template stops the set-up after the layout
// and the new sheets, before the template: no message, no save, screen
// updating left off.
const BadCount kBadCounts[] = {
    {"Empty", nullptr, 13}, {"NotANumber", "三", 13},      {"Zero", "0", 5},
    {"Negative", "-2", 5},  {"BeyondInteger", "40000", 6}, {"BlocksPastLastRow", "2729", 6},
};

class GradeBadCount : public SetupTest, public ::testing::WithParamInterface<BadCount> {};

TEST_P(GradeBadCount, StopsBeforeTheTemplate) {
  const BadCount& c = GetParam();
  run_excel();
  new_host("grade.xlsx", {"旧"});
  std::string script = "click UserForm1.CommandButton2\n";
  if (c.typed) script += std::string("set UserForm3.TextBox1 ") + c.typed + "\n";
  std::string out = ksl(script + "click UserForm3.CommandButton2\n");
  EXPECT_EQ(sheet()->range("F1")->value(), Variant("总分"));
  EXPECT_EQ(sheet_names(host_), (std::vector<std::string>{"登分表", "统计表", "教师表"}));
  Ref<app::Worksheet> stats = sheet(Variant("统计表"));
  EXPECT_EQ(stats->range("A1")->value(), E);
  EXPECT_EQ(stats->range("A2")->value(), E);
  EXPECT_EQ(out.find("立马保存"), std::string::npos);
  EXPECT_NE(out.find("run-time error " + std::to_string(c.error) + ":"), std::string::npos) << out;
  EXPECT_FALSE(host_->saved());
  EXPECT_FALSE(app_->screen_updating());
  if (!c.typed) {
    EXPECT_EQ(sheet()->range("C5007")->value(), E);
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, GradeBadCount, ::testing::ValuesIn(kBadCounts),
                         [](const auto& info) { return std::string(info.param.name); });

// The largest count whose four blocks of 3N + 5 rows end within row 32767:
// 2728 classes give blocks of 8189 rows ending at row 32757.
TEST_F(SetupTest, GradeLargestClassCount) {
  run_excel();
  new_host("grade.xlsx");
  ksl("click UserForm1.CommandButton2\nset UserForm3.TextBox1 2728\n"
      "click UserForm3.CommandButton2\n");
  Ref<app::Worksheet> stats = sheet(Variant("统计表"));
  expect_cells(
      stats,
      {{"A24569", "总分"}, {"B24570", "班主任"}, {"A32757", "全年级"}, {"K32757", "此段占比"}});
  EXPECT_EQ(last_row(stats, "K65536"), 32757);
  EXPECT_TRUE(host_->saved());
}

// One comprehensive column on the grade path: its full marks sum the
// components up to the column left of the formula.
TEST_F(SetupTest, GradeOneComprehensiveByTheTicks) {
  run_excel();
  new_host("grade.xlsx");
  ksl("click UserForm1.CommandButton2\nset UserForm3.TextBox1 1\ntick UserForm3.CheckBox4\n"
      "tick UserForm3.CheckBox5\ntick UserForm3.CheckBox6\nselect UserForm3.OptionButton1\n"
      "click UserForm3.CommandButton2\n");
  Ref<app::Worksheet> score = sheet();
  expect_row(score, 1,
             {"学号", "姓名", "语文", "数学", "英语", "政治", "历史", "地理", "文综", "总分",
              "班级名次", "年级名次"});
  expect_row(score, 5005, {E, E, E, E, E, E, E, E, "集体"});
  expect_cells(
      score,
      {{"I5006", 300.0,
        "=SUM(SUMIF(R1C3:R1C[-1],{\"政治\",\"历史\",\"地理\"},R5006C3:R5006C[-1]))"},
       {"J5006", 750.0, "=SUM(RC3:RC[-1])-SUM(SUMIF(R1C3:R1C[-1],{\"文综\",\"理综\"},RC3:RC[-1]))"},
       {"C5011", 750.0, "=HLOOKUP(\"总分\",R1C1:R5006C19,5006,0)"},
       {"C5014", E}});
  Ref<app::Worksheet> stats = sheet(Variant("统计表"));
  expect_cells(stats, {{"A50", "文综"},
                       {"C50", 300.0},
                       {"E50", "‖"},
                       {"A58", "总分"},
                       {"C58", 750.0},
                       {"B59", "班主任"},
                       {"B51", "任课教师"}});
  EXPECT_EQ(last_row(stats, "K65536"), 65);
}

// A "是" that UserForm5 holds from a head-teacher set-up makes the grade
// set-up with "是" lay out both columns.
TEST_F(SetupTest, GradeTakesHeadTeacherUserForm5Answer) {
  run_excel();
  new_host("class.xlsx");
  ksl("click UserForm1.CommandButton1\ntick UserForm2.CheckBox4\ntick UserForm2.CheckBox5\n"
      "tick UserForm2.CheckBox6\ntick UserForm2.CheckBox7\ntick UserForm2.CheckBox8\n"
      "tick UserForm2.CheckBox9\nselect UserForm2.OptionButton1\n"
      "select UserForm5.OptionButton1\nclick UserForm5.CommandButton1\n"
      "click UserForm2.CommandButton1\n");
  new_host("grade.xlsx");
  // UserForm3 has no component ticked, so "是" brings UserForm4, left unanswered.
  ksl("click UserForm1.CommandButton2\nset UserForm3.TextBox1 2\nselect UserForm3.OptionButton1\n"
      "click UserForm4.CommandButton1\nclick UserForm3.CommandButton2\n");
  expect_row(
      sheet(), 1,
      {"学号", "姓名", "语文", "数学", "英语", "文综", "理综", "总分", "班级名次", "年级名次"});
  expect_cells(sheet(), {{"H5006", 450.0}, {"C5011", 450.0}});
}

// "返回一上步": UserForm3 comes back with its design-time state, UserForm1
// with what was typed.
TEST_F(SetupTest, GradeBackButton) {
  run_excel();
  new_host("grade.xlsx");
  ksl(std::string(kExamForm) +
      "click UserForm1.CommandButton2\nset UserForm3.TextBox1 5\n"
      "tick UserForm3.CheckBox4\nclick UserForm3.CommandButton1\n"
      "click UserForm1.CommandButton2\nset UserForm3.TextBox1 1\nclick UserForm3.CommandButton2\n");
  expect_row(sheet(), 1, {"学号", "姓名", "语文", "数学", "英语", "总分", "班级名次", "年级名次"});
  expect_cells(sheet(), {{"C5000", "一中"}, {"C5007", 1.0}});
}

}  // namespace
}  // namespace tally::setup_test
