// The written file as an independent reader (openpyxl) sees it.
#include <gtest/gtest.h>

#include "platform/xlsx/xlsx.h"
#include "tests/platform/xlsx/fixture.h"

namespace tally::xlsx {
namespace {

// What openpyxl must report for the sample workbook, written out by hand:
// the date cell comes back as openpyxl's date for serial 45000 (2023-03-15).
const char* const kExpected = R"(sheets 登分表|统计表 active 1
sheet 登分表
  A1 s '学号' cached '学号'
   font 黑体 14.0 b i indexed:10
   fill None rgb:00000000
   border None none None none
   format General
   align None None None
  B1 s '姓名' cached '姓名'
  C1 s '总分' cached '总分'
  F1 n None cached None
   font 宋体 11.0 - - rgb:FF112233
   fill solid theme:4:0.3999
   border None none None none
   format General
   align center center True
  G1 s 'a<b>&"c"' cached 'a<b>&"c"'
  A2 n 1010101 cached 1010101
  B2 s '张三 ' cached '张三 '
  C2 n 95.5 cached 95.5
  D2 f '=B2&"分"' cached '张三 分'
  E2 f 'array E2 =SUM(C2:C3*1)' cached 191
  A3 b True cached True
  B3 e '#N/A' cached '#N/A'
  C3 f '=SUM(C2:C2)' cached 95.5
  D3 f '=C2>90' cached True
  E3 n 0.875 cached 0.875
   font 宋体 11.0 - - none
   fill None rgb:00000000
   border thin indexed:12 medium indexed:12
   format 0.00%
   align None None None
  D4 f '=1/0' cached '#DIV/0!'
  E4 d datetime.datetime(2023, 3, 15, 0, 0) cached datetime.datetime(2023, 3, 15, 0, 0)
   font 宋体 11.0 - - none
   fill None rgb:00000000
   border None none None none
   format yyyy/m/d
   align None None None
  merges A5:C6
  col A 12.5
  col C 20.0
  col D 9.0
  row 1 30.0
  cf A1:R4999 expression 1 True ['(CELL("row")=ROW())+(CELL("col")=COLUMN())']
   dxf True False rgb:FFFF0000 solid theme:5:0.599994
sheet 统计表
  A1 s '统计' cached '统计'
  A2 f '=登分表!C2*2' cached 191
  merges 
)";

TEST(Openpyxl, ReadsEveryKindOfContent) {
  test::TempDir dir;
  std::string path = dir.file("sample.xlsx");
  write(test::sample_book(), path);
  int status = -1;
  std::string out =
      test::command_output("/usr/bin/python3 " + test::script("dump_openpyxl.py") + " " + path + " 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, kExpected);
}

}  // namespace
}  // namespace tally::xlsx
