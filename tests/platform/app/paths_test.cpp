#include "platform/app/paths.h"

#include <gtest/gtest.h>

namespace tally::app {
namespace {

TEST(BadFileName, RefusesWhatTheFileSystemOfTheHostRefuses) {
  for (const char* bad : {"/tmp/a:b.xls", "/tmp/a*.xls", "/tmp/a?.xls", "/tmp/\"a\".xls",
                          "/tmp/a<b.xls", "/tmp/a>b.xls", "/tmp/a|b.xls", "/tmp/", "/tmp\\",
                          "/tmp/.", "/tmp/..", "", "\\title.xls", "/title.xls"}) {
    EXPECT_NE(bad_file_name(bad), "") << bad;
  }
}

TEST(BadFileName, AcceptsOrdinaryNames) {
  for (const char* ok : {"/tmp/x\\高一年级成绩统计表.xls", "/tmp/report.xlsx", "report.xls",
                         "/tmp/a.b.c.xls", "/tmp/sub\\dir/name with spaces.xls"}) {
    EXPECT_EQ(bad_file_name(ok), "") << ok;
  }
}

TEST(SplitPath, BothSeparators) {
  SplitPath s = split_path("/tmp/work\\book.xls");
  EXPECT_EQ(s.folder, "/tmp/work");
  EXPECT_EQ(s.name, "book.xls");
  EXPECT_EQ(split_path("book.xls").folder, "");
  EXPECT_EQ(extension_of("/tmp/A.XLS"), ".xls");
  EXPECT_EQ(extension_of("/tmp.d/noext"), "");
}

}  // namespace
}  // namespace tally::app
