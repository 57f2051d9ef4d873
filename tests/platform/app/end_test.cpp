#include "test_app.h"

namespace tally::app {
namespace {

// Column A: rows 1-3 and 7-8 filled. Row 10: a merged B10:C11 holding a value
// at B10, and E10, F10 filled.
class EndTest : public testing_support::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    for (const char* a : {"A1", "A2", "A3", "A7", "A8", "E10", "F10"}) at(a)->set_value(1.0);
    at("B10")->set_value("合并");
    at("B10:C11")->merge();
  }
};

struct EndCase {
  const char* from;
  int32_t direction;
  const char* to;
};

TEST_F(EndTest, MovesAsTheApplicationMoves) {
  const EndCase cases[] = {
      {"A8", xlUp, "$A$7"},  // filled with a filled neighbour: end of the run
      {"A7", xlUp, "$A$3"},  // filled with an empty neighbour: over the gap
      {"A3", xlUp, "$A$1"},          {"A1", xlUp, "$A$1"},  // at the edge already
      {"A6", xlUp, "$A$3"},                                 // empty: the next filled one
      {"A65536", xlUp, "$A$8"},                             // the probe of the last used row
      {"A1", xlDown, "$A$3"},        {"A3", xlDown, "$A$7"},
      {"A5", xlDown, "$A$7"},        {"A8", xlDown, "$A$1048576"},
      {"GG10", xlToLeft, "$F$10"},   {"F10", xlToLeft, "$E$10"},
      {"E10", xlToLeft, "$B$10"},  // C10 lies in the merged area: empty
      {"B10", xlToLeft, "$A$10"},    {"B12", xlUp, "$B$10"},
      {"C12", xlUp, "$C$1"},  // only the upper-left of a merge counts as filled
      {"A10", xlToRight, "$B$10"},   {"F10", xlToRight, "$XFD$10"},
      {"B10", xlToRight, "$E$10"},  // from the merged area: over its hidden cells
      {"B10", xlDown, "$B$1048576"}, {"C10", xlDown, "$C$1048576"},
  };
  for (const EndCase& c : cases) {
    EXPECT_EQ(at(c.from)->end(c.direction)->address(), c.to) << c.from << " " << c.direction;
  }
}

TEST_F(EndTest, AFormulaGivingEmptyTextCountsAsFilled) {
  at("D20")->set_formula("=\"\"");
  EXPECT_EQ(at("D100")->end(xlUp)->row(), 20);
}

TEST_F(EndTest, AnUnknownDirectionFails) {
  EXPECT_EQ(testing_support::error_of([&] { at("A1")->end(3); }), 1004);
}

}  // namespace
}  // namespace tally::app
