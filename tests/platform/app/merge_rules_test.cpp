// What merging keeps and asks, and which structural changes a merged area
// refuses.
#include <functional>

#include "test_app.h"

namespace tally::app {
namespace {

using testing_support::AppTest;
using testing_support::error_of;

struct KeepCase {
  const char* name;
  std::vector<rt::Variant> column_a;  // A1 down; "" leaves the cell empty
  bool alerts;
  int prompts;        // how often the merge asks
  rt::Variant shown;  // the merged cell's value afterwards
};

class MergeKeeps : public AppTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(MergeKeeps, OnlyTheUpperLeftValue) {
  const KeepCase& c = GetParam();
  column("A1", c.column_a);
  app->set_display_alerts(c.alerts);
  at("A1:A3")->merge();
  EXPECT_EQ(fake().prompts[ui::Prompt::MergeCells], c.prompts);
  EXPECT_TRUE(at("A1:A3")->merge_cells());
  EXPECT_EQ(at("A1")->value(), c.shown);
  // The discarded values are gone, not hidden under the merged area.
  at("A1:A3")->unmerge();
  EXPECT_TRUE(at("A2")->value().is_empty());
  EXPECT_TRUE(at("A3")->value().is_empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeKeeps,
    ::testing::Values(KeepCase{"ValueOnTop", {"班级", "", ""}, true, 0, rt::Variant("班级")},
                      KeepCase{"EmptyTopSeveralBelow", {"", "x", "y"}, true, 1, rt::Variant()},
                      // An empty cell over a 0 counts as equal and merges; it shows empty.
                      KeepCase{"EmptyTopZeroBelow", {"", 0.0, ""}, true, 1, rt::Variant()},
                      KeepCase{"AlertsOffNeverAsk", {"", "x", "y"}, false, 0, rt::Variant()},
                      KeepCase{"AllEmpty", {"", "", ""}, true, 0, rt::Variant()}),
    [](const auto& info) { return std::string(info.param.name); });

// B2:C3 is merged and holds "合并"; each change either moves the area whole or
// fails with 1004 and changes nothing.
struct StructCase {
  const char* name;
  std::function<void(Worksheet&)> change;
  bool refused;
  const char* merge_after;  // the merged area afterwards; "" when none is left
};

class MergedAreaStructure : public AppTest, public ::testing::WithParamInterface<StructCase> {};

TEST_P(MergedAreaStructure, MovesWholeOrRefuses) {
  const StructCase& c = GetParam();
  at("B2")->set_value("合并");
  at("B2:C3")->merge();
  at("B5")->set_value(5.0);
  bool refuses = c.refused;
  try {
    c.change(*ws);
    EXPECT_FALSE(refuses) << "no error";
  } catch (const rt::Error& e) {
    EXPECT_TRUE(refuses) << e.description();
    EXPECT_EQ(e.number(), 1004);
    EXPECT_EQ(e.description(), "Cannot change part of a merged cell.");
    EXPECT_EQ(at("B5")->value(), rt::Variant(5.0));  // nothing moved
  }
  std::string now = ws->merges().empty() ? "" : format_address(ws->merges().front());
  EXPECT_EQ(now, c.merge_after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergedAreaStructure,
    ::testing::Values(
        // Cells moving up under B only would slide beneath C's half.
        StructCase{"DeleteUpUnderHalf", [](Worksheet& s) { s.range("B1")->delete_(xlShiftUp); },
                   true, "$B$2:$C$3"},
        StructCase{"DeleteUpUnderAll", [](Worksheet& s) { s.range("B1:C1")->delete_(xlShiftUp); },
                   false, "$B$1:$C$2"},
        StructCase{"DeleteUpBelowIt", [](Worksheet& s) { s.range("B4")->delete_(xlShiftUp); },
                   false, "$B$2:$C$3"},
        StructCase{"DeleteLeftBesideHalf",
                   [](Worksheet& s) { s.range("A2")->delete_(xlShiftToLeft); }, true, "$B$2:$C$3"},
        StructCase{"DeleteLeftBesideAll",
                   [](Worksheet& s) { s.range("A2:A3")->delete_(xlShiftToLeft); }, false,
                   "$A$2:$B$3"},
        StructCase{"InsertDownIntoHalf",
                   [](Worksheet& s) { s.range("C1")->insert(rt::Variant(xlShiftDown)); }, true,
                   "$B$2:$C$3"},
        // Whole rows and columns through the area shrink or grow it.
        StructCase{"DeleteRowThrough", [](Worksheet& s) { s.rows(rt::Variant("3:3"))->delete_(); },
                   false, "$B$2:$C$2"},
        StructCase{"DeleteColumnThrough",
                   [](Worksheet& s) { s.columns(rt::Variant("C:C"))->delete_(); }, false,
                   "$B$2:$B$3"},
        StructCase{"DeleteBothRows", [](Worksheet& s) { s.range("2:3")->delete_(); }, false, ""},
        StructCase{"InsertRowAbove", [](Worksheet& s) { s.range("A2")->entire_row()->insert(); },
                   false, "$B$3:$C$4"},
        StructCase{"InsertRowInside",
                   [](Worksheet& s) { s.range("3:3")->insert(rt::Variant(xlShiftDown)); }, false,
                   "$B$2:$C$4"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tally::app
