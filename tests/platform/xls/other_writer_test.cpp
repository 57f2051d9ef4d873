// Reading an .xls that another program wrote: openpyxl makes an .xlsx and
// gnumeric's ssconvert saves it as .xls with its own record choices (RK and
// MULRK numbers, shared strings, its own formula tokens).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/xls/xls.h"

namespace tally::xls {
namespace {

namespace fs = std::filesystem;

const doc::Cell* find(const doc::Sheet& s, int32_t r, int32_t c) {
  for (const doc::Cell& x : s.cells)
    if (x.row == r && x.col == c) return &x;
  return nullptr;
}

TEST(XlsOtherWriter, GnumericsFileIsRead) {
  if (!fs::exists("/usr/bin/ssconvert") || !fs::exists("/usr/bin/python3"))
    GTEST_SKIP() << "needs ssconvert and python3";
  auto dir = fs::temp_directory_path() / "tally-xls-other";
  fs::create_directories(dir);
  std::string xlsx = (dir / "src.xlsx").string(), xls = (dir / "made.xls").string();
  fs::remove(xls);
  std::string script = std::string(TALLY_SOURCE_DIR) + "/tests/platform/xls/make_xlsx.py";
  ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " " + xlsx).c_str()), 0);
  std::system(("ssconvert --recalc " + xlsx + " " + xls + " >/dev/null 2>&1").c_str());
  ASSERT_TRUE(fs::exists(xls));

  doc::Workbook b = read(xls);
  ASSERT_EQ(b.sheets.size(), 2u);
  EXPECT_EQ(b.sheets[0].name, "登分表");
  EXPECT_EQ(b.sheets[1].name, "统计表");
  const doc::Sheet& s = b.sheets[0];
  struct Case {
    int sheet;
    int32_t r, c;
    doc::Value v;
    const char* formula;
  } cases[] = {
      {0, 1, 1, std::string("姓名"), ""},
      {0, 1, 2, 95.5, ""},
      {0, 1, 3, 7.0, ""},
      {0, 1, 4, true, ""},
      {0, 3, 1, 123456.0, ""},
      {0, 3, 2, -0.25, ""},
      {0, 2, 1, 102.5, "=SUM(B1:C1)"},
      {0, 2, 2, std::string("及格"), "=IF(B1>=60,\"及格\",\"不及格\")"},
      {0, 2, 3, 0.5, "=COUNTIF(B1:C1,\">=60\")/COUNT(B1:C1)"},
      {1, 1, 1, 191.0, "=登分表!B1*2"},
      {1, 2, 1, 2.0, "=SUMPRODUCT((登分表!B1:C1>5)*1)"},
      {1, 3, 1, 382.0, "=$A$1+A1"},
  };
  for (const Case& k : cases) {
    const doc::Cell* c = find(b.sheets[k.sheet], k.r, k.c);
    ASSERT_NE(c, nullptr) << k.r << "," << k.c;
    EXPECT_EQ(c->value, k.v) << k.r << "," << k.c;
    EXPECT_EQ(c->formula, k.formula) << k.r << "," << k.c;
  }
  const doc::Style& title = b.styles.at(find(s, 1, 1)->style);
  EXPECT_EQ(title.font.name, "黑体");
  EXPECT_TRUE(title.font.bold);
  EXPECT_EQ(title.font.size, 16);
  const doc::Style& pct = b.styles.at(find(s, 1, 2)->style);
  EXPECT_EQ(pct.number_format, "0.00%");
  EXPECT_EQ(pct.left.style, doc::BorderStyle::Thin);
  EXPECT_EQ(pct.bottom.style, doc::BorderStyle::Medium);
  EXPECT_EQ(s.merges, (std::vector<doc::Rect>{{5, 1, 5, 3}}));
  ASSERT_TRUE(s.col_widths.count(1));
  EXPECT_NEAR(s.col_widths.at(1), 20, 1);
}

}  // namespace
}  // namespace tally::xls
