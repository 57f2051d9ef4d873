// The class report export: the file read back by an independent reader,
// titles that are no file name, and failing exports that must leave the
// host as it was.

#include <fstream>
#include <set>
#include <sstream>

#include "class_fixture.h"
#include "tests/support/command_output.h"

namespace tally::classstats::testing {
namespace {

const char* kTitle = "育才中学2026年秋季学期高二年级期末考试235班成绩统计表";

// Every subject ticked and both comprehensive columns: "名次" stands in R.
ClassLayout all_subjects() {
  return {{{"语文", num(150), "李老师"},
           {"数学", num(150), "赵老师"},
           {"英语", num(150), "钱老师"},
           {"政治", num(100), "孙老师"},
           {"历史", num(100), "周老师"},
           {"地理", num(100), "吴老师"},
           {"物理", num(100), "郑老师"},
           {"化学", num(100), "冯老师"},
           {"生物", num(100), "陈老师"},
           {"听力", num(30), "褚老师"},
           {"水平分", num(22), ""},
           {"照顾分", num(20), ""},
           {"文综", txt(arts_full(12).c_str()), "集体"},
           {"理综", txt(science_full(12).c_str()), "集体"}}};
}

// The reader's lines, keyed by everything before the last tab.
std::map<std::string, std::string> read_report(const std::string& file,
                                               const std::vector<std::string>& cells,
                                               std::set<std::string>& merged) {
  std::string cmd =
      "/usr/bin/python3 '" TALLY_SOURCE_DIR "/tests/classstats/read_report.py' '" + file + "'";
  for (const std::string& c : cells) cmd += " '" + c + "'";
  std::map<std::string, std::string> facts;
  std::istringstream lines(testing_support::command_output(cmd));
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.rfind('\t');
    if (tab == std::string::npos) continue;
    if (line.rfind("merged\t", 0) == 0) {
      merged.insert(line.substr(7));
    } else {
      facts[line.substr(0, tab)] = line.substr(tab + 1);
    }
  }
  return facts;
}

TEST_F(ClassStatsTest, ClassReportReadBackIndependently) {
  lay_out(all_subjects(), {{"23502",
                            "乙",
                            {num(90), num(90), num(90), num(50), num(50), num(50), num(40), num(40),
                             num(40), num(20), num(15), num(5)}},
                           {"23501",
                            "甲",
                            {num(100), num(110), num(120), num(60), num(70), num(80), num(50),
                             num(60), num(70), num(25), num(20), num(10)}}});
  save_host();
  call("she1");
  const std::string file = (dir() / (std::string(kTitle) + ".xls")).string();
  ASSERT_TRUE(std::filesystem::exists(file));

  std::set<std::string> merged;
  auto facts = read_report(
      file,
      {"登分表!A1", "登分表!Q1", "登分表!A2", "登分表!B2", "登分表!O2", "登分表!P2", "登分表!Q2",
       "登分表!B3", "登分表!Q3", "登分表!R1", "统计表!A1", "统计表!A2", "统计表!A52", "统计表!A57",
       "统计表!A62", "统计表!L2", "统计表!E4", "统计表!K6", "统计表!K4"},
      merged);
  if (facts.empty()) GTEST_SKIP() << "python3 with xlrd is not available";
  EXPECT_EQ(facts["sheets"], "登分表|统计表");
  // Only A1:Q4999 of the score sheet: no rank column R, no ConfigBlock.
  EXPECT_EQ(facts["size\t登分表\t3"], "17");
  const std::string title = std::string("s:") + kTitle;
  const std::pair<const char*, std::string> cells[] = {
      {"登分表!A1", "s:学号"},    {"登分表!Q1", "s:总分"},
      {"登分表!A2", "n:23501.0"}, {"登分表!B2", "s:甲"},
      {"登分表!O2", "n:210.0"},   {"登分表!P2", "n:180.0"},
      {"登分表!Q2", "n:775.0"},   {"登分表!B3", "s:乙"},
      {"登分表!Q3", "n:580.0"},   {"登分表!R1", "x"},
      {"统计表!A1", title},       {"统计表!A2", "s:语文"},
      {"统计表!A52", "s:文综"},   {"统计表!A57", "s:理综"},
      {"统计表!A62", "s:总分"},   {"统计表!L2", "s:考试日期："},
  };
  for (const auto& [cell, expected] : cells) {
    EXPECT_EQ(facts[std::string("cell\t") + cell], expected) << cell;
  }
  EXPECT_EQ(facts["format\t统计表!E4"], "0.00%");
  EXPECT_EQ(facts["format\t统计表!K6"], "0.00%");
  EXPECT_EQ(facts["format\t统计表!K4"], "General");
  EXPECT_TRUE(merged.count("统计表\tA4:A6")) << "the teacher over the slot rows";
  EXPECT_TRUE(merged.count("统计表\tA64:A66")) << "the head teacher";
  EXPECT_FALSE(merged.count("统计表\tJ4:J6"));

  // The host is left with its score sheet active and alone selected.
  EXPECT_EQ(app->open_books().size(), 1u);
  EXPECT_EQ(app->active_workbook(), host);
  EXPECT_EQ(host->active_sheet()->name(), "登分表");
  EXPECT_LE(host->group().size(), 1u);
  EXPECT_TRUE(app->enable_events());
}

class ExportTest : public ClassStatsTest {
 protected:
  // A host with its two sheets, the title in A1 of the second.
  void host_with_title(const rt::Variant& title, bool saved = true) {
    lay_out({{{"语文", num(150), "李老师"}}}, {{"23001", "甲", {num(100)}}});
    host->worksheets()->add({}, rt::Variant(sheet(1)))->set_name("统计表");
    sheet(2)->range("A1")->set_value(title);
    sheet(1)->select();
    if (saved) save_host();
  }
  void expect_host_untouched() {
    EXPECT_EQ(app->open_books().size(), 1u);
    EXPECT_EQ(app->active_workbook(), host);
    EXPECT_EQ(host->active_sheet()->name(), "登分表");
    EXPECT_LE(host->group().size(), 1u);
    EXPECT_TRUE(app->enable_events());
  }
};

TEST_F(ExportTest, TitleThatIsNoFileNameStopsBeforeAnythingIsCopied) {
  const std::pair<const char*, const char*> cases[] = {
      {"高二/1班", "“/”"}, {"..", "“..”"}, {".", "“.”"},    {"", "空的"},
      {"a\\b", "“\\”"},    {"x:y", "“:”"}, {"a*b?", "“*”"}, {"a|b", "“|”"},
  };
  for (const auto& [title, named] : cases) {
    SCOPED_TRACE(title);
    TearDown();
    SetUp();
    host_with_title(txt(title));
    std::string why;
    EXPECT_EQ(call_error("保存到新表", &why), 1004);
    EXPECT_NE(why.find(named), std::string::npos) << why;
    EXPECT_EQ(files(), std::vector<std::string>{"class.xlsx"});
    expect_host_untouched();
  }
}

TEST_F(ExportTest, HostNeverSavedHasNoFolderToWriteInto) {
  host_with_title(txt("高二1班"), false);
  std::string why;
  EXPECT_EQ(call_error("保存到新表", &why), 1004);
  EXPECT_NE(why.find("没有保存过"), std::string::npos) << why;
  EXPECT_TRUE(files().empty());
  expect_host_untouched();
}

TEST_F(ExportTest, DeclinedReplaceClosesTheCopyAndUngroupsTheHost) {
  host_with_title(txt("高二1班"));
  { std::ofstream(dir() / "高二1班.xls") << "old"; }
  ui_->answer = false;  // "No" to replacing the existing report
  EXPECT_EQ(call_error("保存到新表"), 1004);
  EXPECT_EQ(ui_->prompts[ui::Prompt::ReplaceFile], 1);
  expect_host_untouched();
  std::ifstream in(dir() / "高二1班.xls");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  // The export leaves screen updating off for its caller to switch on.
  EXPECT_FALSE(app->screen_updating());
}

TEST_F(ExportTest, ReportHasValuesOnlyScoreSheetAndCopiesTheRest) {
  host_with_title(txt("高二1班"));
  sheet(1)->range("C2")->set_formula_r1c1("=1+1");
  sheet(1)->range("R2")->set_value(num(7));
  sheet(1)->range("A5000")->set_value(txt("配置"));
  sheet(2)->range("B3:B4")->merge();
  call("保存到新表");
  EXPECT_EQ(files(), (std::vector<std::string>{"class.xlsx", "高二1班.xls"}));
  expect_host_untouched();
  rt::Ref<app::Workbook> report = app->workbooks()->open((dir() / "高二1班.xls").string());
  ASSERT_EQ(report->sheets()->count(), 2);
  rt::Ref<app::Worksheet> first = report->sheets(rt::Variant(int16_t(1)));
  EXPECT_EQ(first->name(), "登分表");
  EXPECT_EQ(first->range("C2")->value(), num(2));
  EXPECT_FALSE(first->range("C2")->has_formula());
  EXPECT_EQ(first->range("R2")->value(), rt::Variant());
  EXPECT_EQ(first->range("A5000")->value(), rt::Variant());
  rt::Ref<app::Worksheet> second = report->sheets(rt::Variant(int16_t(2)));
  EXPECT_EQ(second->name(), "统计表");
  EXPECT_EQ(second->range("A1")->value(), txt("高二1班"));
  EXPECT_TRUE(second->range("B3")->merge_cells());
}

}  // namespace
}  // namespace tally::classstats::testing
