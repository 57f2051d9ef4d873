// The head-teacher path: "班主任请点我", UserForm2 and "下一步", checked on the
// laid-out score sheet of the class workbook.
#include "setup_fixture.h"

namespace tally::setup_test {
namespace {

const Variant E;  // an empty cell

struct LayoutCase {
  const char* name;
  const char* form2;  // the actions on UserForm2 (and its dialogs) before "下一步"
  std::vector<Variant> row1, row5005, row5006;
  std::vector<CellCase> cells;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

const char* kLessComprehensive =
    "=SUM(RC3:RC[-1])-SUM(SUMIF(R1C3:R1C[-1],{\"文综\",\"理综\"},RC3:RC[-1]))";

const LayoutCase kLayouts[] = {
    {"ThreeSubjectsWithNo",
     "set UserForm2.TextBox1 张老师\nset UserForm2.TextBox2 李明\nset UserForm2.TextBox3 王芳\n"
     "set UserForm2.TextBox4 赵强\nselect UserForm2.OptionButton2\n",
     {"学号", "姓名", "语文", "数学", "英语", "总分", "名次"},
     {E, E, "李明", "王芳", "赵强"},
     {E, E, 150.0, 150.0, 150.0, 450.0},
     {{"F5006", 450.0, "=SUM(RC3:RC[-1])"},
      {"C5011", 450.0, "=R[-5]C[3]"},
      {"C5000", "一中"},
      {"C5001", 2015.0},
      {"C5002", "期中考试"},
      {"C5003", "秋季学期"},
      {"C5004", "高二"},
      {"C5007", "张老师"},
      {"C5010", "11月3日至11月5日"},
      {"C5012", E},
      {"C5014", E}}},
    // Only 政治 among the components: neither rule names the column, which
    // keeps an empty header, "集体" and no full marks.
    {"OneComprehensiveWithoutHeader",
     "tick UserForm2.CheckBox4\nset UserForm2.TextBox5 陈\nselect UserForm2.OptionButton1\n",
     {"学号", "姓名", "语文", "数学", "英语", "政治", E, "总分", "名次"},
     {E, E, E, E, E, "陈", "集体"},
     {E, E, 150.0, 150.0, 150.0, 100.0, E, 550.0},
     {{"H5006", 550.0, kLessComprehensive}, {"C5011", 550.0, "=R[-5]C[5]"}, {"C5014", E}}},
    // All six ticked, "否" in UserForm5: the ticks make a "文综" column whose
    // full marks sum its components over the fixed class range.
    {"AllSixTickedThenNo",
     "tick UserForm2.CheckBox4\ntick UserForm2.CheckBox5\ntick UserForm2.CheckBox6\n"
     "tick UserForm2.CheckBox7\ntick UserForm2.CheckBox8\ntick UserForm2.CheckBox9\n"
     "select UserForm2.OptionButton1\nselect UserForm5.OptionButton2\n",
     {"学号", "姓名", "语文", "数学", "英语", "政治", "历史", "地理", "物理", "化学", "生物",
      "文综", "总分", "名次"},
     {E, E, E, E, E, E, E, E, E, E, E, "集体"},
     {E, E, 150.0, 150.0, 150.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 300.0, 1050.0},
     {{"L5006", 300.0, "=SUM(SUMIF(R1C3:R1C11,{\"政治\",\"历史\",\"地理\"},R5006C3:R5006C11))"},
      {"M5006", 1050.0, kLessComprehensive},
      {"C5011", 1050.0, "=R[-5]C[10]"},
      {"C5014", E}}},
    // No component ticked and "理综" chosen: one score of 300 that counts.
    {"SingleScoreChosenInUserForm4",
     "select UserForm2.OptionButton1\nselect UserForm4.OptionButton2\nclick "
     "UserForm4.CommandButton1\n",
     {"学号", "姓名", "语文", "数学", "英语", "理综", "总分", "名次"},
     {E, E, E, E, E, "集体"},
     {E, E, 150.0, 150.0, 150.0, 300.0, 750.0},
     {{"F5006", 300.0, "300"},
      {"G5006", 750.0, "=SUM(RC3:RC[-1])"},
      {"C5011", 750.0, "=R[-5]C[4]"},
      {"C5014", "嗯"}}},
    {"BothComprehensiveForSubjectsOneToNine",
     "tick UserForm2.CheckBox4\ntick UserForm2.CheckBox5\ntick UserForm2.CheckBox6\n"
     "tick UserForm2.CheckBox7\ntick UserForm2.CheckBox8\ntick UserForm2.CheckBox9\n"
     "select UserForm2.OptionButton1\nselect UserForm5.OptionButton1\nclick "
     "UserForm5.CommandButton1\n",
     {"学号", "姓名", "语文", "数学", "英语", "政治", "历史", "地理", "物理", "化学", "生物",
      "文综", "理综", "总分", "名次"},
     {E, E, E, E, E, E, E, E, E, E, E, "集体", "集体"},
     {E, E, 150.0, 150.0, 150.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 300.0, 300.0, 1050.0},
     {{"L5006", 300.0, "=SUM(SUMIF(R1C3:R1C11,{\"政治\",\"历史\",\"地理\"},R5006C3:R5006C11))"},
      {"M5006", 300.0, "=SUM(SUMIF(R1C3:R1C11,{\"物理\",\"化学\",\"生物\"},R5006C3:R5006C11))"},
      {"N5006", 1050.0, kLessComprehensive},
      {"C5011", 1050.0, "=R[-5]C[11]"},
      {"C5012", 300.0, "=R[-6]C[9]"},
      {"C5013", 300.0, "=R[-7]C[10]"}}},
    // 听力 has a teacher; 水平分 and 照顾分 have none, and their hidden boxes
    // still give 22 and 20 to the total.
    {"ListeningAndBonusColumns",
     "tick UserForm2.CheckBox10\nset UserForm2.TextBox22 周\ntick UserForm2.CheckBox11\n"
     "tick UserForm2.CheckBox12\nselect UserForm2.OptionButton2\n",
     {"学号", "姓名", "语文", "数学", "英语", "听力", "水平分", "照顾分", "总分", "名次"},
     {E, E, E, E, E, "周"},
     {E, E, 150.0, 150.0, 150.0, 30.0, 22.0, 20.0, 522.0},
     {{"I5006", 522.0, "=SUM(RC3:RC[-1])"}, {"C5011", 522.0, "=R[-5]C[6]"}}},
    // An unticked 语文 keeps its boxes shown (its full marks can still be
    // typed) and is dropped from the layout.
    {"UntickedChineseIsDropped",
     "untick UserForm2.CheckBox1\nset UserForm2.TextBox11 120\nset UserForm2.TextBox3 王芳\n"
     "select UserForm2.OptionButton2\n",
     {"学号", "姓名", "数学", "英语", "总分", "名次"},
     {E, E, "王芳"},
     {E, E, 150.0, 150.0, 300.0},
     {{"E5006", 300.0, "=SUM(RC3:RC[-1])"}, {"C5011", 300.0, "=R[-5]C[2]"}}},
};

class HeadTeacherLayout : public SetupTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(HeadTeacherLayout, WritesRowsAndConfigBlock) {
  const LayoutCase& c = GetParam();
  run_excel();
  new_host("class.xlsx");
  std::string out = ksl(std::string(kExamForm) + "click UserForm1.CommandButton1\n" + c.form2 +
                        "click UserForm2.CommandButton1\n");
  Ref<app::Worksheet> ws = sheet();
  EXPECT_EQ(ws->name(), "登分表");
  expect_row(ws, 1, c.row1);
  expect_row(ws, 5005, c.row5005);
  expect_row(ws, 5006, c.row5006);
  expect_cells(ws, c.cells);
  EXPECT_EQ(out, "message: 立马保存，这是习惯\n");
  EXPECT_TRUE(host_->saved());
}

INSTANTIATE_TEST_SUITE_P(Layouts, HeadTeacherLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupTest, NextOnTheUntouchedForm) {
  run_excel();
  new_host("class.xlsx");
  sheet()->range("C5004")->set_value("旧");
  sheet()->range("C5012")->set_value("旧");
  sheet()->range("H2")->select();
  app_->set_screen_updating(true);
  std::string out = ksl("click UserForm1.CommandButton1\nclick UserForm2.CommandButton1\n");
  Ref<app::Worksheet> ws = sheet();
  expect_row(ws, 1, {"学号", "姓名", "语文", "数学", "英语", "总分", "名次"});
  expect_row(ws, 5006, {E, E, 150.0, 150.0, 150.0, 450.0});
  expect_cells(ws, {{"C5000", E},
                    {"C5003", "秋季学期"},  // neither term chosen
                    {"C5004", "旧"},        // no grade level chosen: left as it was
                    {"C5010", "至"},
                    {"C5012", "旧"},  // a layout clears nothing it does not write
                    {"C5011", 450.0}});
  EXPECT_FALSE(import_button_visible());
  EXPECT_EQ(out, "message: 立马保存，这是习惯\n");
  EXPECT_TRUE(host_->saved());
  EXPECT_EQ(app_->selection()->address(), "$A$2");
  EXPECT_TRUE(app_->screen_updating());

  // What was saved is the layout: read back by an application of its own.
  Ref<app::Application> other = rt::make_ref<app::Application>();
  Ref<app::Workbook> file = other->workbooks()->open((dir_ / "class.xlsx").string());
  Ref<app::Worksheet> saved = file->sheets(Variant(int32_t{1}));
  EXPECT_EQ(saved->name(), "登分表");
  expect_cells(saved, {{"G1", "名次"}, {"C5011", 450.0, "=R[-5]C[3]"}});
  file->close();
}

// UserForm4 keeps its answer while hidden: a later set-up in another workbook
// of the same process takes it over the ticks.
TEST_F(SetupTest, EarlierUserForm4AnswerOverridesTheTicks) {
  run_excel();
  new_host("first.xlsx");
  ksl("click UserForm1.CommandButton1\nselect UserForm2.OptionButton1\n"
      "select UserForm4.OptionButton1\nclick UserForm4.CommandButton1\n"
      "click UserForm2.CommandButton1\n");
  expect_row(sheet(), 1, {"学号", "姓名", "语文", "数学", "英语", "文综", "总分", "名次"});
  expect_cells(sheet(), {{"F5006", 300.0}, {"C5014", "嗯"}});

  new_host("second.xlsx");
  // UserForm2 was only hidden: "是" is still selected, so no dialog comes.
  ksl("click UserForm1.CommandButton1\ntick UserForm2.CheckBox7\ntick UserForm2.CheckBox8\n"
      "tick UserForm2.CheckBox9\nclick UserForm2.CommandButton1\n");
  Ref<app::Worksheet> ws = sheet();
  expect_row(
      ws, 1,
      {"学号", "姓名", "语文", "数学", "英语", "物理", "化学", "生物", "文综", "总分", "名次"});
  expect_row(ws, 5006, {E, E, 150.0, 150.0, 150.0, 100.0, 100.0, 100.0, 300.0, 1050.0});
  expect_cells(ws, {{"I5006", 300.0, "300"},
                    {"J5006", 1050.0, "=SUM(RC3:RC[-1])"},
                    {"C5011", 1050.0},
                    {"C5014", "嗯"}});
}

// A "是" held by UserForm5 chooses both columns even with only some
// components ticked; "否" later unloads the dialog and clears it.
TEST_F(SetupTest, EarlierUserForm5YesChoosesBothColumns) {
  run_excel();
  new_host("first.xlsx");
  ksl("click UserForm1.CommandButton1\ntick UserForm2.CheckBox4\ntick UserForm2.CheckBox5\n"
      "tick UserForm2.CheckBox6\ntick UserForm2.CheckBox7\ntick UserForm2.CheckBox8\n"
      "tick UserForm2.CheckBox9\nselect UserForm2.OptionButton1\n"
      "select UserForm5.OptionButton1\nclick UserForm5.CommandButton1\n"
      "click UserForm2.CommandButton1\n");

  new_host("second.xlsx");
  ksl("click UserForm1.CommandButton1\nuntick UserForm2.CheckBox4\nuntick UserForm2.CheckBox5\n"
      "untick UserForm2.CheckBox6\nclick UserForm2.CommandButton1\n");
  Ref<app::Worksheet> ws = sheet();
  expect_row(ws, 1,
             {"学号", "姓名", "语文", "数学", "英语", "物理", "化学", "生物", "文综", "理综",
              "总分", "名次"});
  // No arts component is left, so 文综 has 0 full marks and takes nothing off.
  expect_row(ws, 5006, {E, E, 150.0, 150.0, 150.0, 100.0, 100.0, 100.0, 0.0, 300.0, 750.0});
  expect_cells(ws, {{"C5011", 750.0}, {"C5012", 0.0}, {"C5013", 300.0}});

  // "否" in UserForm5 (all six ticked again) ends the held "是": hanzh.
  new_host("third.xlsx");
  ksl("click UserForm1.CommandButton1\ntick UserForm2.CheckBox4\ntick UserForm2.CheckBox5\n"
      "tick UserForm2.CheckBox6\nselect UserForm2.OptionButton2\nselect UserForm2.OptionButton1\n"
      "select UserForm5.OptionButton2\nclick UserForm2.CommandButton1\n");
  expect_row(sheet(), 1,
             {"学号", "姓名", "语文", "数学", "英语", "政治", "历史", "地理", "物理", "化学",
              "生物", "文综", "总分", "名次"});
}

// The builder works on sheet 1 whichever sheet is active; the last step of
// "下一步" then fails to select A2, after the save.
TEST_F(SetupTest, ActiveSheetIsNotTheFirst) {
  run_excel();
  new_host("class.xlsx", {"其他"});
  sheet(Variant("其他"))->select();
  std::string out = ksl("click UserForm1.CommandButton1\nclick UserForm2.CommandButton1\n");
  expect_row(sheet(), 1, {"学号", "姓名", "语文", "数学", "英语", "总分", "名次"});
  EXPECT_TRUE(host_->saved());
  EXPECT_NE(out.find("message: 立马保存，这是习惯\n"), std::string::npos);
  EXPECT_NE(out.find("1004"), std::string::npos) << out;
  EXPECT_EQ(sheet(Variant("其他"))->range("A1")->value(), E);
}

// Without the ImportButton nothing is laid out; the form stays shown.
TEST_F(SetupTest, MissingImportButtonStopsBeforeTheLayout) {
  run_excel();
  Ref<app::Workbook> wb = app_->workbooks()->add();
  wb->sheets(Variant(int32_t{1}))->set_name("登分表");
  wb->save_as((dir_ / "bare.xlsx").string());
  app_->set_this_workbook(wb);
  host_ = wb;
  std::string out =
      ksl("click UserForm1.CommandButton1\nclick UserForm2.CommandButton1\n"
          "close UserForm2\n");
  EXPECT_EQ(sheet()->range("A1")->value(), E);
  EXPECT_EQ(out.find("立马保存"), std::string::npos);
  EXPECT_NE(out.find("1004"), std::string::npos) << out;
}

// A builder that fails (sheet 1 cannot take the name "登分表", which another
// sheet bears) ends "下一步": its cells stay, nothing is saved, the form
// stays shown and screen updating stays off.
TEST_F(SetupTest, FailingBuilderLeavesScreenUpdatingOff) {
  run_excel();
  Ref<app::Workbook> wb = app_->workbooks()->add();
  wb->save_as((dir_ / "odd.xlsx").string());
  Ref<app::Worksheet> second = wb->worksheets()->add({}, Variant(wb->sheets(Variant(int32_t{1}))));
  second->set_name("登分表");
  second->add_control(doc::Control{"CommandButton1", "导入", true, {}});
  wb->sheets(Variant(int32_t{1}))->select();
  app_->set_this_workbook(wb);
  host_ = wb;
  std::string out =
      ksl("click UserForm1.CommandButton1\nclick UserForm2.CommandButton1\n"
          "close UserForm2\n");
  EXPECT_EQ(sheet()->range("F1")->value(), Variant("总分"));  // written and compacted
  EXPECT_NE(sheet()->name(), "登分表");
  EXPECT_FALSE(second->ole_objects("CommandButton1")->visible());
  EXPECT_FALSE(app_->screen_updating());
  EXPECT_EQ(out.find("立马保存"), std::string::npos);
  EXPECT_NE(out.find("1004"), std::string::npos) << out;
  EXPECT_FALSE(wb->saved());
}

}  // namespace
}  // namespace tally::setup_test
