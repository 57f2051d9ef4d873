#include "test_app.h"

namespace tally::app {
namespace {

using testing_support::AppTest;

TEST_F(AppTest, MergingEqualRunsBottomUpGivesOneArea) {
  // The statistics sheet merges each pair of equal neighbours, from the bottom.
  column("A1", {"甲", "甲", "甲", "乙", "乙"});
  app->set_display_alerts(false);
  for (int r = 4; r >= 1; --r) {
    if (ws->cells(r, 1)->value() == ws->cells(r + 1, 1)->value()) {
      ws->range(ws->cells(r, 1), ws->cells(r + 1, 1))->merge();
    }
  }
  ASSERT_EQ(ws->merges().size(), 2u);
  EXPECT_EQ(at("A2")->merge_area()->address(), "$A$1:$A$3");
  EXPECT_EQ(at("A5")->merge_area()->address(), "$A$4:$A$5");
  EXPECT_EQ(at("A1")->value(), rt::Variant("甲"));
  EXPECT_TRUE(at("A3")->value().is_empty());
  EXPECT_TRUE(at("A2")->merge_cells());
  EXPECT_EQ(fake().prompts[ui::Prompt::MergeCells], 0);
}

TEST_F(AppTest, MergePromptsOnlyWhenAlertsAreOnAndValuesWouldBeLost) {
  column("A1", {"x", "y"});
  column("B1", {"z", ""});
  at("B1:B2")->merge();  // one value: no question
  EXPECT_EQ(fake().prompts[ui::Prompt::MergeCells], 0);
  fake().answer = false;
  at("A1:A2")->merge();  // declined: nothing changes
  EXPECT_EQ(fake().prompts[ui::Prompt::MergeCells], 1);
  EXPECT_EQ(at("A2")->value(), rt::Variant("y"));
  EXPECT_FALSE(at("A1")->merge_cells());
  fake().answer = true;
  at("A1:A2")->merge();
  EXPECT_TRUE(at("A2")->value().is_empty());
  EXPECT_TRUE(at("A1:A2")->merge_cells());
}

TEST_F(AppTest, MergeAcrossMergesEachRow) {
  at("A1:C2")->merge(true);
  EXPECT_EQ(at("B2")->merge_area()->address(), "$A$2:$C$2");
  at("A1:C2")->unmerge();
  EXPECT_TRUE(ws->merges().empty());
}

}  // namespace
}  // namespace tally::app
