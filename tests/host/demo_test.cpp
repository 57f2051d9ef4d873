// tally demo as a person runs it: a process of its own with a registry store
// of its own. The files it leaves are read back by xlrd, which shares no code
// with the program.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string lib_dir() {
  const char* d = std::getenv("TALLY_LIB_DIR");
  return d && *d ? d : TALLY_BINARY_DIR "/lib";
}

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Demo : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tally-demo-test-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A shell command in the scratch folder, stdin from /dev/null; its exit status.
  int run(const std::string& cmd) const {
    int w = std::system(("cd " + quoted(dir_.string()) + " && " + cmd + " </dev/null").c_str());
    return WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  }
  int tally(const std::string& args) const {
    return run("TALLY_REGISTRY=" + quoted((dir_ / "registry").string()) +
               " TALLY_LIB_DIR=" + quoted(lib_dir()) + " " + quoted(TALLY_BINARY_DIR "/bin/tally") +
               " " + args + " >run.out 2>run.err");
  }

  std::set<std::string> files_with(const fs::path& folder, const std::string& ext) const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().extension() == ext) names.insert(e.path().filename().string());
    return names;
  }

  fs::path dir_;
};

const char* kReportCheck = R"(import sys, xlrd
for name in sys.argv[1:]:
    book = xlrd.open_workbook(name)
    score, stats = book.sheet_by_index(0), book.sheet_by_index(1)
    print(book.sheet_names(), score.nrows <= 4999, score.ncols <= 17, stats.cell_value(0, 0))
)";

TEST_F(Demo, LeavesThreeClassWorkbooksAndTheirReports) {
  ASSERT_EQ(tally("demo out"), 0) << read(dir_ / "run.err");
  const std::string out = read(dir_ / "run.out");
  const fs::path folder = dir_ / "out";
  EXPECT_EQ(files_with(folder, ".xlsx"),
            (std::set<std::string>{"class-101.xlsx", "class-102.xlsx", "class-103.xlsx"}));
  const std::string prefix = "第一中学2026年秋季学期高一年级期末考试";
  const std::set<std::string> reports = {prefix + "101班成绩统计表.xls",
                                         prefix + "102班成绩统计表.xls",
                                         prefix + "103班成绩统计表.xls"};
  EXPECT_EQ(files_with(folder, ".xls"), reports);
  for (const std::string& r : reports)
    EXPECT_NE(out.find("class report:   " + (folder / r).string() + "\n"), std::string::npos)
        << out;
  // The first class's totals block: its title row, 49 who sat (one absent).
  EXPECT_NE(out.find("总分    最高可到："), std::string::npos) << out;
  EXPECT_NE(out.find("实考人数"), std::string::npos) << out;

  std::ofstream(dir_ / "check.py") << kReportCheck;
  std::string args;
  for (const std::string& r : reports) args += " " + quoted((folder / r).string());
  ASSERT_EQ(run("/usr/bin/python3 check.py" + args + " >py.out 2>&1"), 0) << read(dir_ / "py.out");
  std::string expected;
  for (const std::string& r : reports)
    expected += "['登分表', '统计表'] True True " + r.substr(0, r.size() - 4) + "\n";
  EXPECT_EQ(read(dir_ / "py.out"), expected);
}

// Without DIR the demo makes a fresh folder and never writes into an old one.
TEST_F(Demo, DefaultFolderIsFresh) {
  fs::create_directory(dir_ / "tally-demo-1");
  ASSERT_EQ(tally("demo"), 0) << read(dir_ / "run.err");
  EXPECT_TRUE(fs::is_empty(dir_ / "tally-demo-1"));
  EXPECT_EQ(files_with(dir_ / "tally-demo-2", ".xls").size(), 3u);
  EXPECT_NE(read(dir_ / "run.out").find("demo folder: " + (dir_ / "tally-demo-2").string() + "\n"),
            std::string::npos);
}

// A second run into the same folder is refused at the first book, which it
// does not replace.
TEST_F(Demo, RefusesToReplaceEarlierRun) {
  ASSERT_EQ(tally("demo out"), 0) << read(dir_ / "run.err");
  const std::string book = read(dir_ / "out" / "class-101.xlsx");
  EXPECT_EQ(tally("demo out"), 1);
  EXPECT_NE(read(dir_ / "run.err").find("already exists"), std::string::npos)
      << read(dir_ / "run.err");
  EXPECT_EQ(read(dir_ / "out" / "class-101.xlsx"), book);
}

}  // namespace
