// The finishing of the statistics sheet after a whole run: values only,
// bottom-up merges of columns A to I, title font, percent formats, dates.
#include "class_fixture.h"
#include "platform/app/address.h"
#include "platform/app/format.h"
#include "platform/runtime/date.h"

namespace tally::classstats::testing {
namespace {

const rt::Variant E;

class FinishTest : public ClassStatsTest {
 protected:
  // 语文 with an average equal to 数学's full marks below it, and 物理
  // without any score. Blocks: 语文 2-6, 数学 7-11, 物理 12-16, 总分 17-21.
  void SetUp() override {
    ClassStatsTest::SetUp();
    lay_out({{{"语文", num(150), "李老师"},
              {"数学", num(150), "赵老师"},
              {"物理", num(100), "郑老师"}}},
            {{"23001", "甲", {num(150), num(100)}}, {"23002", "乙", {num(150), num(120)}}});
    save_host();
    call("she1");
  }
  std::string merge_of(const char* a) const {
    return app::format_address(sheet(2)->range(a)->merge_area()->first(), false);
  }
};

TEST_F(FinishTest, BothSheetsHoldValuesOnly) {
  for (const char* a : {"B4", "C4", "G4", "K4", "L6", "C17", "K19"}) {
    EXPECT_FALSE(sheet(2)->range(a)->has_formula()) << a;
  }
  for (const char* a : {"F2", "G2", "C5011", "F5006"}) {
    EXPECT_FALSE(sheet(1)->range(a)->has_formula()) << a;
  }
  EXPECT_EQ(value(1, "C5011"), num(400));
  // Two share the best 语文 score: the name is the first in sheet order,
  // which is the order of the sort by total.
  EXPECT_EQ(value(2, "G4"), txt("乙"));
  EXPECT_EQ(value(2, "B1"), E);
}

TEST_F(FinishTest, EqualNeighboursMergeBottomUpInColumnsAToI) {
  const std::pair<const char*, const char*> merged[] = {
      {"A4", "A4:A6"},  // the teacher over the slot rows
      {"B4", "B4:B6"},
      {"I4", "I4:I6"},
      {"C4", "C4:C7"},     // the average 150 runs into 数学's full marks 150
      {"B14", "B14:B16"},  // 物理: 0 participants
      // Error values fail every comparison, so they merge with each other,
      // with the header above (the merged cell shows the header) and with
      // the next block's title row below.
      {"C13", "C13:C17"},
      {"E13", "E13:E17"},
      {"G13", "G13:G17"},
      {"I13", "I13:I17"},
      {"A19", "A19:A21"},  // the head teacher in the total block
  };
  for (const auto& [cell, area] : merged) EXPECT_EQ(merge_of(cell), area) << cell;
  EXPECT_EQ(value(2, "C4"), num(150));
  EXPECT_EQ(value(2, "C13"), txt("平均分"));
  EXPECT_EQ(value(2, "G13"), txt("最高姓名"));
  // The rest of 物理's figures: no participant, best and worst 0, shares
  // divided by zero.
  EXPECT_EQ(value(2, "B14"), num(0));
  EXPECT_EQ(value(2, "F14"), num(0));
  EXPECT_EQ(value(2, "H14"), num(0));
  EXPECT_EQ(value(2, "K16"), rt::Variant(rt::CellError::Div0));
  EXPECT_EQ(value(2, "U16"), rt::Variant(rt::CellError::Div0));
  // Column J and the bands never merge; neither does row 2 with row 1.
  for (const char* a : {"J4", "K4", "K5", "L6", "A2", "B2", "C2"}) {
    EXPECT_FALSE(sheet(2)->range(a)->merge_cells()) << a;
  }
}

TEST_F(FinishTest, TitleFontPercentFormatsAndDates) {
  EXPECT_EQ(sheet(2)->range("A1")->font()->name(), "宋体");
  EXPECT_EQ(sheet(2)->range("A1")->font()->size(), 22);
  const std::pair<const char*, const char*> formats[] = {
      {"E4", "0.00%"},   {"E999", "0.00%"}, {"K6", "0.00%"},    {"GG11", "0.00%"},
      {"K4", "General"}, {"K5", "General"}, {"GH6", "General"},
  };
  for (const auto& [cell, format] : formats) {
    EXPECT_EQ(sheet(2)->range(cell)->number_format_local(), format) << cell;
  }
  EXPECT_EQ(value(2, "L2"), txt("考试日期："));
  EXPECT_EQ(value(2, "M2"), txt("1月5日至1月7日"));
  EXPECT_EQ(value(2, "P2"), txt("填表日期"));
  EXPECT_EQ(value(2, "Q2"), rt::Variant("：" + rt::date_text(rt::today_serial())));
}

}  // namespace
}  // namespace tally::classstats::testing
