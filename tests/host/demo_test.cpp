// tally demo as a person runs it: a process of its own with a registry store
// of its own. The files it leaves are read back by xlrd, which shares no code
// with the program.
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/program_fixture.h"

namespace {

using namespace tally::host_test;

class Demo : public ProgramTest {
 protected:
  static std::string read_source(const std::string& name) {
    std::ifstream in(std::string(TALLY_SOURCE_DIR) + "/" + name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::set<std::string> files_with(const fs::path& folder, const std::string& ext) const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().extension() == ext) names.insert(e.path().filename().string());
    return names;
  }
};

const char* kReportCheck = R"(import sys, xlrd
for name in sys.argv[1:]:
    book = xlrd.open_workbook(name)
    score, stats = book.sheet_by_index(0), book.sheet_by_index(1)
    print(book.sheet_names(), score.nrows <= 4999, score.ncols <= 17, stats.cell_value(0, 0))
)";

// Per sheet of the saved class workbook: its name, how many cells hold a
// formula, and A1.
const char* kFrozenCheck = R"(import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
for ws in book.worksheets:
    formulas = sum(1 for row in ws.iter_rows() for c in row if c.data_type == 'f')
    print(ws.title, formulas, ws['A1'].value)
)";

TEST_F(Demo, LeavesThreeClassesAndTheirGrade) {
  const Outcome run = tally("demo out");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string& out = run.out;
  const fs::path folder = dir_ / "out";
  EXPECT_EQ(files_with(folder, ".xlsx"), (std::set<std::string>{"class-101.xlsx", "class-102.xlsx",
                                                                "class-103.xlsx", "grade.xlsx"}));
  const std::string prefix = "第一中学2026年秋季学期高一年级期末考试";
  const std::vector<std::string> reports = {prefix + "101班成绩统计表.xls",
                                            prefix + "102班成绩统计表.xls",
                                            prefix + "103班成绩统计表.xls"};
  const std::string grade_report = prefix + "成绩统计表.xls";
  std::set<std::string> all(reports.begin(), reports.end());
  all.insert(grade_report);
  EXPECT_EQ(files_with(folder, ".xls"), all);
  for (const std::string& r : reports)
    EXPECT_NE(out.find("class report:   " + (folder / r).string() + "\n"), std::string::npos)
        << out;
  EXPECT_NE(out.find("grade report:   " + (folder / grade_report).string() + "\n"),
            std::string::npos)
      << out;
  // The first class's totals block: its title row, 49 who sat (one absent).
  EXPECT_NE(out.find("总分    最高可到："), std::string::npos) << out;
  EXPECT_NE(out.find("实考人数"), std::string::npos) << out;

  std::string args;
  for (const std::string& r : reports) args += " " + quoted((folder / r).string());
  std::string expected;
  for (const std::string& r : reports)
    expected += "['登分表', '统计表'] True True " + r.substr(0, r.size() - 4) + "\n";
  EXPECT_EQ(python(kReportCheck, args), expected);
  const std::string grade_arg = " " + quoted((folder / grade_report).string());
  EXPECT_EQ(python(kReportCheck, grade_arg),
            "['登分表', '统计表', '教师表', '101', '102', '103'] True True " + prefix +
                "成绩统计表\n");

  // Every block's figures, recomputed from the report's own score sheet: a
  // class's figures in the class reports, the whole grade's in the grade's.
  const std::string titles = "语文 数学 英语 政治 历史 地理 物理 化学 生物 文综 理综 总分";
  std::string agree;
  for (int i = 0; i < 4; ++i) agree += titles + " | figures agree\n";
  EXPECT_EQ(python(read_source("tests/host/report_figures.py"), args + grade_arg), agree);

  // The run saved the class workbook after both sheets were frozen to values.
  EXPECT_EQ(python(kFrozenCheck, " " + quoted((folder / "class-101.xlsx").string())),
            "登分表 0 学号\n统计表 0 " + prefix + "101班成绩统计表\n");
}

// Without DIR the demo makes a fresh folder and never writes into an old one.
TEST_F(Demo, DefaultFolderIsFresh) {
  fs::create_directory(dir_ / "tally-demo-1");
  const Outcome run = tally("demo");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_empty(dir_ / "tally-demo-1"));
  EXPECT_EQ(files_with(dir_ / "tally-demo-2", ".xls").size(), 4u);
  EXPECT_NE(run.out.find("demo folder: " + path("tally-demo-2") + "\n"), std::string::npos);
}

// A second run into the same folder is refused at the first book, which it
// does not replace.
TEST_F(Demo, RefusesToReplaceEarlierRun) {
  const Outcome first = tally("demo out");
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string book = read("out/class-101.xlsx");
  const Outcome again = tally("demo out");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
  EXPECT_EQ(read("out/class-101.xlsx"), book);
}

}  // namespace
