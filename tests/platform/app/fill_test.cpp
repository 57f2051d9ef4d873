#include "test_app.h"

namespace tally::app {
namespace {

using testing_support::AppTest;
using testing_support::error_of;

TEST_F(AppTest, FillCopiesAFormulaRelatively) {
  for (int r = 2; r <= 5; ++r) ws->cells(r, 1)->set_value(double(r));
  at("B2")->set_formula_r1c1("=RC[-1]*2");
  at("B2")->auto_fill(at("B2:B5"), xlFillDefault);
  EXPECT_EQ(at("B5")->formula(), "=A5*2");
  EXPECT_EQ(at("B5")->formula_r1c1(), "=RC[-1]*2");
  EXPECT_EQ(at("B4")->value(), rt::Variant(8.0));
}

TEST_F(AppTest, FillRepeatsTextsAsAPattern) {
  column("K1", {"人数", "向上累计", "此段占比"});
  at("K1:K3")->font()->set_bold(true);
  at("K1:K3")->auto_fill(at("K1:K12"));
  const char* want[] = {"人数", "向上累计", "此段占比"};
  for (int r = 1; r <= 12; ++r) {
    EXPECT_EQ(ws->cells(r, 11)->value(), rt::Variant(want[(r - 1) % 3])) << r;
  }
  EXPECT_TRUE(at("K12")->font()->bold());
  EXPECT_TRUE(at("K13")->value().is_empty());
}

TEST_F(AppTest, FillOfNumbers) {
  struct Case {
    std::vector<rt::Variant> source;
    std::vector<double> want;  // the five cells after the source
  } cases[] = {
      {{7.0}, {7, 7, 7, 7, 7}},         // one number is copied
      {{1.0, 3.0}, {5, 7, 9, 11, 13}},  // two continue their step
      {{10.0, 20.0, 30.0}, {40, 50, 60, 70, 80}},
      // the least-squares line through 1, 2, 4: 5/6 + 1.5 x
      {{1.0, 2.0, 4.0}, {16.0 / 3, 41.0 / 6, 25.0 / 3, 59.0 / 6, 34.0 / 3}},
  };
  int col = 1;
  for (const Case& c : cases) {
    int n = static_cast<int>(c.source.size());
    for (int i = 0; i < n; ++i) ws->cells(1 + i, col)->set_value(c.source[i]);
    ws->range(ws->cells(1, col), ws->cells(n, col))
        ->auto_fill(ws->range(ws->cells(1, col), ws->cells(n + 5, col)));
    for (int i = 0; i < 5; ++i) {
      rt::Variant got = ws->cells(n + 1 + i, col)->value();
      ASSERT_EQ(got.type(), rt::VarType::Double);
      EXPECT_NEAR(got.number(), c.want[i], 1e-9) << col << " " << i;
    }
    ++col;
  }
}

TEST_F(AppTest, FillToTheRightAndUpwards) {
  at("C1")->set_value(1.0);
  at("D1")->set_value(2.0);
  at("C1:D1")->auto_fill(at("C1:F1"));
  EXPECT_EQ(at("F1")->value(), rt::Variant(4.0));
  at("B10")->set_formula("=B11+1");
  at("B10")->auto_fill(at("B8:B10"));
  EXPECT_EQ(at("B8")->formula(), "=B9+1");
  // Upwards the pattern ends with the source's last cell next to the source.
  column("D10", {"a", "b"});
  at("D10:D11")->auto_fill(at("D5:D11"));
  const char* want[] = {"b", "a", "b", "a", "b"};  // D5 to D9
  for (int r = 5; r <= 9; ++r) EXPECT_EQ(ws->cells(r, 4)->value(), rt::Variant(want[r - 5])) << r;
}

TEST_F(AppTest, FillDestinationMustExtendTheSource) {
  at("A1")->set_value(1.0);
  for (const char* bad : {"B1:B5", "A2:A5", "A1:B5", "A1", "A1:A1"}) {
    EXPECT_EQ(error_of([&] { at("A1")->auto_fill(at(bad)); }), 1004) << bad;
  }
}

}  // namespace
}  // namespace tally::app
