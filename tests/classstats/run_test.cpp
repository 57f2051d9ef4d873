// The statistics run (she1) over the three score-sheet layouts: sums,
// totals, ranks, sort, absent marks and the blocks it appends.
#include "class_fixture.h"
#include "platform/app/address.h"

namespace tally::classstats::testing {
namespace {

const rt::Variant E;  // an empty score

struct LayoutCase {
  const char* name;
  ClassLayout layout;
  std::vector<Student> students;
  // Expected after the run, per student row from row 2:
  std::vector<const char*> names;
  std::vector<rt::Variant> totals;
  std::vector<double> ranks;
  int comprehensive_column;  // 0 for none
  std::vector<rt::Variant> comprehensive;
  // Column A of each block's title row, from row 2 on, five rows apart.
  std::vector<const char*> block_titles;
};

std::vector<LayoutCase> layout_cases() {
  std::vector<LayoutCase> cases;
  // Both comprehensive columns; ties 590, 580, 580, 570; an absent student.
  cases.push_back(
      {"BothComprehensive",
       {{{"语文", num(150), "李老师"},
         {"数学", num(150), "赵老师"},
         {"英语", num(150), "钱老师"},
         {"政治", num(100), "孙老师"},
         {"历史", num(100), "周老师"},
         {"地理", num(100), "吴老师"},
         {"物理", num(100), "郑老师"},
         {"化学", num(100), "冯老师"},
         {"生物", num(100), "陈老师"},
         {"文综", txt(arts_full(11).c_str()), "集体"},
         {"理综", txt(science_full(11).c_str()), "集体"}}},
       {{"23005",
         "赵四",
         {num(90), num(100), num(100), num(50), num(50), num(50), num(40), num(50), num(40)}},
        {"23002",
         "王三",
         {num(90), num(100), num(100), num(50), num(50), num(50), num(50), num(50), num(40)}},
        {"23001",
         "张一",
         {num(100), num(100), num(100), num(50), num(50), num(50), num(50), num(50), num(40)}},
        {"23004", "钱五", {}},
        {"23003",
         "李二",
         {num(100), num(100), num(100), num(50), num(50), num(50), num(50), num(40), num(40)}}},
       {"张一", "王三", "李二", "赵四", "钱五"},
       {num(590), num(580), num(580), num(570), txt("缺考")},
       {1, 2, 2, 4, 5},
       12,
       {num(150), num(150), num(150), num(150), txt("缺考")},
       {"语文", "数学", "英语", "政治", "历史", "地理", "物理", "化学", "生物", "文综", "理综",
        "总分"}});
  // One comprehensive column (理综) after 听力, 水平分 and 照顾分, which
  // count in the total but get no block; a row without a name is computed
  // but never marked.
  cases.push_back(
      {"OneComprehensive",
       {{{"语文", num(150), "李老师"},
         {"数学", num(150), "赵老师"},
         {"英语", num(150), "钱老师"},
         {"物理", num(100), "郑老师"},
         {"化学", num(100), "冯老师"},
         {"生物", num(100), "陈老师"},
         {"听力", num(30), "孙老师"},
         {"水平分", num(22), ""},
         {"照顾分", num(20), ""},
         {"理综", txt(science_full(11).c_str()), "集体"}}},
       {{"23102",
         "乙",
         {num(90), num(90), num(90), num(50), num(50), num(50), num(20), num(15), num(0)}},
        {"23104", "", {}},
        {"23101",
         "甲",
         {num(100), num(110), num(120), num(60), num(70), num(80), num(25), num(20), num(10)}},
        {"23103", "丙", {}}},
       {"甲", "乙", "", "丙"},
       {num(595), num(455), num(0), txt("缺考")},
       {1, 2, 3, 3},
       12,
       {num(210), num(150), num(0), txt("缺考")},
       {"语文", "数学", "英语", "物理", "化学", "生物", "听力", "理综", "总分"}});
  // No comprehensive column: only the total is marked.
  cases.push_back(
      {"NoComprehensive",
       {{{"语文", num(150), "李老师"}, {"数学", num(150), "赵老师"}, {"英语", num(150), "钱老师"}}},
       {{"23201", "甲", {num(100), num(100), num(100)}},
        {"23202", "乙", {num(0), E, num(0)}},
        {"23203", "丙", {num(120), num(130), num(110)}}},
       {"丙", "甲", "乙"},
       {num(360), num(300), txt("缺考")},
       {1, 2, 3},
       0,
       {},
       {"语文", "数学", "英语", "总分"}});
  // Components left of column F still add into their comprehensive sum.
  cases.push_back(
      {"ComponentsLeftOfF",
       {{{"政治", num(100), "孙老师"},
         {"历史", num(100), "周老师"},
         {"地理", num(100), "吴老师"},
         {"文综", txt(arts_full(5).c_str()), "集体"}}},
       {{"23301", "甲", {num(80), num(70), num(60)}}, {"23302", "乙", {num(90), num(90), num(90)}}},
       {"乙", "甲"},
       {num(270), num(210)},
       {1, 2},
       6,
       {num(270), num(210)},
       {"政治", "历史", "地理", "文综", "总分"}});
  // The comprehensive subject typed as one score: no sum formula, the plain
  // total, and an absent comprehensive score is still marked.
  ClassLayout direct{
      {{"语文", num(150), "李老师"}, {"数学", num(150), "赵老师"}, {"文综", num(300), "集体"}},
      true};
  cases.push_back(
      {"DirectComprehensive",
       direct,
       {{"23401", "甲", {num(100), num(100), num(200)}}, {"23402", "乙", {num(120), num(110), E}}},
       {"甲", "乙"},
       {num(400), num(230)},
       {1, 2},
       5,
       {num(200), txt("缺考")},
       {"语文", "数学", "文综", "总分"}});
  return cases;
}

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutTest : public ClassStatsTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, RunComputesSortsMarksAndBuildsBlocks) {
  const LayoutCase& c = GetParam();
  lay_out(c.layout, c.students);
  save_host();
  call("she1");

  auto score = [&](int row, int col) { return sheet(1)->cells(row, col)->value(); };
  for (size_t i = 0; i < c.names.size(); ++i) {
    const int row = static_cast<int>(i) + 2;
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(score(row, 2), c.names[i][0] ? txt(c.names[i]) : rt::Variant());
    EXPECT_EQ(score(row, total_column), c.totals[i]);
    EXPECT_EQ(score(row, total_column + 1), num(c.ranks[i]));
    if (c.comprehensive_column) {
      EXPECT_EQ(score(row, c.comprehensive_column), c.comprehensive[i]);
    }
    // Frozen: the sheet holds values only.
    EXPECT_FALSE(sheet(1)->cells(row, total_column)->has_formula());
  }
  EXPECT_FALSE(sheet(1)->range("c5011")->has_formula());
  // Nothing below the last name was computed.
  const int below = static_cast<int>(c.names.size()) + 2;
  EXPECT_EQ(score(below, total_column), rt::Variant());

  ASSERT_EQ(host->sheets()->count(), 2);
  EXPECT_EQ(sheet(2)->name(), "统计表");
  for (size_t m = 0; m < c.block_titles.size(); ++m) {
    const int row = 5 * static_cast<int>(m) + 2;
    EXPECT_EQ(sheet(2)->cells(row, 1)->value(), txt(c.block_titles[m])) << "block " << m;
    // Written to its last step: the band shares of the count row.
    EXPECT_TRUE(sheet(2)->cells(row + 4, 11)->value().is_number()) << "block " << m;
  }
  const int after = 5 * static_cast<int>(c.block_titles.size()) + 2;
  EXPECT_EQ(sheet(2)->cells(after, 1)->value(), rt::Variant()) << "no block after the total";
  // The run ended as it should: no failure told, the closing message shown.
  ASSERT_FALSE(ui_->messages.empty());
  EXPECT_EQ(ui_->messages.back(),
            "提示：已经为您算好成绩，点击“确定”后为您导出成绩表，该表与本工作簿在同一文件夹下");
  EXPECT_TRUE(app->screen_updating());
  EXPECT_TRUE(app->display_alerts());
  EXPECT_TRUE(app->enable_events());
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTest, ::testing::ValuesIn(layout_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tally::classstats::testing
