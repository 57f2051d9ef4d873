// The statistics run's edges: no running application, no student, one
// student, a header holding an error value, failures told to the person.
#include <sstream>

#include "class_fixture.h"
#include "platform/app/address.h"
#include "platform/com/activation.h"
#include "platform/ui/scripted.h"

namespace tally::classstats::testing {
namespace {

const rt::Variant E;
const ClassLayout kTwo{{{"语文", num(150), "李老师"}, {"数学", num(150), "赵老师"}}};

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

TEST_F(ClassStatsTest, NoRunningApplicationIsError429) {
  lay_out(kTwo, {{"23001", "甲", {num(100), num(100)}}});
  stop_running();
  EXPECT_EQ(call_error("she1"), 429);
  EXPECT_FALSE(sheet(1)->range("E2")->has_formula());
}

TEST_F(ClassStatsTest, NoStudentStopsBeforeAnythingIsWritten) {
  lay_out(kTwo, {});
  EXPECT_EQ(call_error("she1"), 0);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0], "提示：登分表中还没有学生姓名，没有可以统计的成绩");
  EXPECT_EQ(value(1, "E1"), txt("总分"));
  EXPECT_EQ(value(1, "F1"), txt("名次"));
  EXPECT_FALSE(sheet(1)->range("E2")->has_formula());
  EXPECT_FALSE(sheet(1)->range("E1")->has_formula());
  EXPECT_EQ(host->sheets()->count(), 1);
  EXPECT_TRUE(app->screen_updating());
}

TEST_F(ClassStatsTest, OneStudentIsComputedWithoutTouchingTheHeader) {
  lay_out(kTwo, {{"23001", "甲", {num(100), num(120)}}});
  save_host();
  call("she1");
  const char* header[] = {"学号", "姓名", "语文", "数学", "总分", "名次"};
  for (int j = 1; j <= 6; ++j) EXPECT_EQ(sheet(1)->cells(1, j)->value(), txt(header[j - 1]));
  EXPECT_EQ(value(1, "E2"), num(220));
  EXPECT_EQ(value(1, "F2"), num(1));
  EXPECT_EQ(value(2, "A2"), txt("语文"));
  EXPECT_EQ(value(2, "B4"), num(1));
  EXPECT_EQ(value(2, "A12"), txt("总分"));
  EXPECT_EQ(value(2, "B14"), num(1));
  EXPECT_EQ(ui_->messages.back(),
            "提示：已经为您算好成绩，点击“确定”后为您导出成绩表，该表与本工作簿在同一文件夹下");
}

TEST_F(ClassStatsTest, HeaderHoldingAnErrorStillGetsABlock) {
  // The header test of the block loop fails on an error value, which counts
  // as met: kmx starts a block for the column and fails at its first test.
  lay_out({{{"", num(150), "李老师"}, {"数学", num(150), "赵老师"}, {"英语", num(150), "钱老师"}}},
          {{"23001", "甲", {num(100), num(120), num(110)}}});
  sheet(1)->range("C1")->set_value(rt::Variant(rt::CellError::NA));
  save_host();
  call("she1");
  EXPECT_EQ(value(2, "B2"), txt("满分："));  // the error column's block began
  EXPECT_EQ(value(2, "C2"), E);              // and ended at its first test
  EXPECT_EQ(value(2, "C3"), num(150));       // 数学 follows right below
  EXPECT_EQ(value(2, "A8"), txt("英语"));
  EXPECT_EQ(value(2, "A13"), txt("总分"));
}

TEST_F(ClassStatsTest, FailedSaveAndExportAreToldAndTheRunGoesOn) {
  // A workbook never saved can be neither saved nor exported.
  lay_out(kTwo, {{"23001", "甲", {num(100), num(120)}}});
  EXPECT_EQ(call_error("she1"), 0);
  ASSERT_EQ(ui_->messages.size(), 3u);
  EXPECT_TRUE(starts_with(ui_->messages[0], "提示：保存本工作簿时出错，本次成绩没有保存："))
      << ui_->messages[0];
  EXPECT_EQ(ui_->messages[1],
            "提示：已经为您算好成绩，点击“确定”后为您导出成绩表，该表与本工作簿在同一文件夹下");
  EXPECT_TRUE(starts_with(ui_->messages[2], "提示：导出成绩表时出错，成绩表没有导出："))
      << ui_->messages[2];
  // What the run computed stays, and the switches are back on.
  EXPECT_EQ(value(1, "E2"), num(220));
  EXPECT_TRUE(app->screen_updating());
  EXPECT_TRUE(app->display_alerts());
  EXPECT_TRUE(app->enable_events());
}

TEST_F(ClassStatsTest, TitleThatIsNoFileNameIsToldAndNothingIsWritten) {
  lay_out(kTwo, {{"23001", "甲", {num(100), num(120)}}});
  sheet(1)->range("c5000")->set_value(txt("育才/中学"));
  save_host();
  call("she1");
  ASSERT_FALSE(ui_->messages.empty());
  const std::string& told = ui_->messages.back();
  EXPECT_TRUE(starts_with(told, "提示：导出成绩表时出错，成绩表没有导出：")) << told;
  EXPECT_NE(told.find("“/”"), std::string::npos) << told;
  EXPECT_EQ(files(), std::vector<std::string>{"class.xlsx"});
  EXPECT_EQ(app->open_books().size(), 1u);
  EXPECT_LE(host->group().size(), 1u);
}

TEST_F(ClassStatsTest, NobodyToAnswerTheClosingMessageEndsTheRun) {
  lay_out(kTwo, {{"23001", "甲", {num(100), num(120)}}});
  save_host();
  std::istringstream script("answer No\n");  // no answer an OK-only box takes
  std::ostringstream shown;
  ui::set_current(std::make_shared<ui::ScriptedInterface>(script, shown));
  EXPECT_EQ(call_error("she1"), 1004);
  EXPECT_EQ(value(1, "E2"), num(220));  // computed and saved before the message
  EXPECT_EQ(files(), std::vector<std::string>{"class.xlsx"}) << "no export without an answer";
}

TEST_F(ClassStatsTest, EveryEditionRunsTheSameStatistics) {
  for (const char* prog_id : {"Tallycalc.Tallycalc11", "Tallycalc2.Tallycalc22"}) {
    SCOPED_TRACE(prog_id);
    TearDown();
    SetUp();
    calc = com::create_object(prog_id);
    lay_out(kTwo, {{"23001", "甲", {num(100), num(120)}}, {"23002", "乙", {num(130), num(120)}}});
    save_host();
    call("she1");
    EXPECT_EQ(value(1, "B2"), txt("乙"));
    EXPECT_EQ(value(1, "E2"), num(250));
    EXPECT_EQ(value(2, "A12"), txt("总分"));
    EXPECT_EQ(files().size(), 2u) << "the workbook and its report";
  }
}

}  // namespace
}  // namespace tally::classstats::testing
