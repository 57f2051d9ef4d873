// The files as independent readers see them: xlrd (with formatting) and
// gnumeric's ssconvert.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/xls/xls.h"
#include "tests/platform/xls/fixture.h"
#include "tests/support/command_output.h"

namespace tally::xls {
namespace {

namespace fs = std::filesystem;

using testing_support::command_output;

std::string written_fixture(const std::string& name) {
  auto dir = fs::temp_directory_path() / "tally-xls-readers";
  fs::create_directories(dir);
  std::string path = (dir / name).string();
  write(testing::full_workbook(), path);
  return path;
}

TEST(XlsIndependentReaders, XlrdSeesValuesFormatsFontsBordersMergesAndWidths) {
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3";
  std::string path = written_fixture("xlrd.xls");
  std::string script = std::string(TALLY_SOURCE_DIR) + "/tests/platform/xls/xlrd_facts.py";
  std::string facts = command_output("/usr/bin/python3 " + script + " " + path + " 2>&1");
  const char* expected[] = {
      "sheets 登分表|统计表",
      "datemode 0",
      "cell 登分表 0 0 text 姓名",
      "cell 登分表 1 1 number 95.5",
      "cell 登分表 1 2 bool 1",
      "cell 登分表 2 2 error 42",
      "cell 登分表 2 1 number -12.0",
      "cell 登分表 3 1 number 10000000000.0",
      "cell 统计表 0 0 text 一班统计",
      "font 统计表 0 0 黑体 320 bold=1 italic=0",
      "border 统计表 0 0 1 1 1 1",
      "bordercolor 统计表 0 0 12",
      "cell 统计表 0 3 blank ",
      "border 统计表 0 3 1 1 1 1",
      "cell 统计表 1 0 number 0.8765",
      "format 统计表 1 0 0.00%",
      "border 统计表 1 0 0 0 0 2",
      "format 统计表 1 1 yyyy-mm-dd",
      "cell 统计表 2 0 number 95.5",
      "fill 统计表 2 0 1 13",
      "font 统计表 2 0 宋体 220 bold=0 italic=1",
      "cell 统计表 2 1 text 张",
      "merge 统计表 0 1 0 4",
      "width 登分表 0 3200",
      "width 登分表 1 2048",
      "width 统计表 0 5120",
  };
  for (const char* line : expected)
    EXPECT_NE(facts.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << facts;
}

TEST(XlsIndependentReaders, XlrdReadsSharedStringsSplitOverContinueRecords) {
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3";
  doc::Workbook b;
  b.sheets.resize(1);
  b.sheets[0].name = "S";
  for (int i = 0; i < 3000; ++i) {
    std::string t = "学生" + std::to_string(i);
    if (i % 7 == 0) t += std::string(300, 'x');
    if (i % 11 == 0) t += "中文长文本中文长文本";
    b.sheets[0].cells.push_back(testing::cell(i + 1, 1, t));
  }
  auto dir = fs::temp_directory_path() / "tally-xls-readers";
  fs::create_directories(dir);
  std::string path = (dir / "sst.xls").string();
  write(b, path);
  std::string script = std::string(TALLY_SOURCE_DIR) + "/tests/platform/xls/xlrd_facts.py";
  std::string facts = command_output("/usr/bin/python3 " + script + " " + path + " 2>&1");
  const std::string expected[] = {
      "cell S 0 0 text 学生0" + std::string(300, 'x') + "中文长文本中文长文本\n",
      "cell S 1 0 text 学生1\n",
      "cell S 2996 0 text 学生2996" + std::string(300, 'x') + "\n",
      "cell S 2999 0 text 学生2999\n",
  };
  for (const std::string& line : expected) EXPECT_NE(facts.find(line), std::string::npos) << line;
  size_t cells = 0;
  for (size_t at = 0; (at = facts.find("\ncell S ", at)) != std::string::npos; ++at) ++cells;
  EXPECT_EQ(cells, 3000u);
}

TEST(XlsIndependentReaders, XlrdReadsMoreMergedAreasThanOneRecordHolds) {
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3";
  doc::Workbook b;
  b.sheets.resize(1);
  b.sheets[0].name = "S";
  for (int32_t r = 1; r <= 2100; ++r) b.sheets[0].merges.push_back({r, 1, r, 3});
  auto dir = fs::temp_directory_path() / "tally-xls-readers";
  fs::create_directories(dir);
  std::string path = (dir / "merges.xls").string();
  write(b, path);
  std::string script = std::string(TALLY_SOURCE_DIR) + "/tests/platform/xls/xlrd_facts.py";
  std::string facts = command_output("/usr/bin/python3 " + script + " " + path + " 2>&1");
  size_t merges = 0;
  for (size_t at = 0; (at = facts.find("\nmerge S ", at)) != std::string::npos; ++at) ++merges;
  EXPECT_EQ(merges, 2100u) << facts.substr(0, 500);
  EXPECT_NE(facts.find("merge S 2099 2100 0 3\n"), std::string::npos);
  EXPECT_EQ(read(path).sheets[0].merges.size(), 2100u);
}

TEST(XlsIndependentReaders, SsconvertReadsTheValues) {
  if (!fs::exists("/usr/bin/ssconvert")) GTEST_SKIP() << "no ssconvert";
  std::string path = written_fixture("ssconvert.xls");
  auto sheet_csv = [&](int n) {
    std::ifstream in(path + "." + std::to_string(n) + ".csv");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  fs::remove(path + ".0.csv");
  command_output("ssconvert -S --export-type=Gnumeric_stf:stf_csv " + path + " " + path + ".%n.csv 2>&1");
  EXPECT_EQ(sheet_csv(0), "姓名,语文,ok\n张三,95.5,TRUE\n李四,-12,#N/A\n,10000000000,\n");
  // The formulas' results and the merged title on the second sheet.
  EXPECT_NE(sheet_csv(1).find("95.5,张\n"), std::string::npos) << sheet_csv(1);
  EXPECT_EQ(sheet_csv(1).rfind("一班统计", 0), 0u) << sheet_csv(1);
}

}  // namespace
}  // namespace tally::xls
