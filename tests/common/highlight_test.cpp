// The row-and-column highlight as each class's `tiaoj` applies it, called
// by the host with XLAPP set: one table row per deliverable.
#include <gtest/gtest.h>

#include "tests/common/highlight_checks.h"
#include "tests/common/server_fixture.h"

namespace tally::testing_support {
namespace {

struct Form {
  const char* prog_id;
  app::Rect range;
  // Sheet 1 is selected first, and a failure before that reaches the caller.
  bool selects_first_sheet;
  // The sheet's other conditions are deleted first.
  bool deletes;
  Marks marks;
};

void PrintTo(const Form& f, std::ostream* os) { *os << f.prog_id; }

const Form kForms[] = {
    {"Tallycalc3.Tallycalc33", kColumnsToR, false, true, Marks::Theme},
    {"Tallycalc.Tallycalc11", kColumnsToR, false, true, Marks::Theme},
    {"Tallycalc2.Tallycalc22", kColumnsToR, false, true, Marks::Unthemed},
    {"Tallymerge3.Tallymerge33", kColumnsToQ, true, false, Marks::Theme},
    {"Tallymerge.Tallymerge1", kColumnsToQ, true, false, Marks::Theme},
    {"Tallymerge2.Tallymerge22", kColumnsToQ, true, false, Marks::Unthemed},
    {"Tallyopen3.Tallyopen33", kColumnsToR, true, true, Marks::Theme},
    {"Tallyopen.Tallyopen1", kColumnsToR, true, true, Marks::Theme},
    {"Tallyopen2.Tallyopen22", kColumnsToR, true, true, Marks::Indexes},
};

class Highlight : public ServerTest, public ::testing::WithParamInterface<Form> {
 protected:
  Highlight()
      : ServerTest({"Tallycalc3", "Tallycalc", "Tallycalc2", "Tallymerge3", "Tallymerge",
                    "Tallymerge2", "Tallyopen3", "Tallyopen", "Tallyopen2"}) {}

  rt::Ref<com::IDispatch> bound_class() {
    auto obj = create(GetParam().prog_id);
    set_xlapp(obj);
    return obj;
  }
  static void add_condition(const rt::Ref<app::Worksheet>& ws, const char* range,
                            const char* formula) {
    ws->range(range)->format_conditions()->add(2, {}, formula);
  }
};

TEST_P(Highlight, OneCallLeavesTheHighlightSelectedWithScreenUpdatingOn) {
  auto wb = score_book();
  app->set_screen_updating(false);
  call(bound_class(), "tiaoj");

  auto sheet1 = wb->sheets(int32_t{1});
  ASSERT_EQ(sheet1->conditions().size(), 1u);
  expect_highlight(sheet1->conditions()[0], GetParam().range, GetParam().marks);
  expect_selected(*sheet1, GetParam().range);
  EXPECT_TRUE(app->screen_updating());
  EXPECT_TRUE(wb->sheets(int32_t{2})->conditions().empty());
  EXPECT_EQ(shown(), "");
}

TEST_P(Highlight, ConditionsAlreadyOnTheSheet) {
  auto wb = score_book();
  auto sheet1 = wb->sheets(int32_t{1});
  add_condition(sheet1, "B2:C3", "=B2>90");
  add_condition(sheet1, "Z6000", "=Z6000<0");  // outside the highlighted range
  auto old_first = sheet1->conditions()[0];
  auto old_second = sheet1->conditions()[1];

  auto obj = bound_class();
  call(obj, "tiaoj");
  auto first_call = sheet1->conditions()[0];
  call(obj, "tiaoj");

  const auto& now = sheet1->conditions();
  if (GetParam().deletes) {
    // Only the newest highlight is left, whatever the sheet carried.
    ASSERT_EQ(now.size(), 1u);
    expect_highlight(now[0], GetParam().range, GetParam().marks);
    EXPECT_NE(now[0].get(), first_call.get());
  } else {
    // Each call puts one more highlight in front of everything already there.
    ASSERT_EQ(now.size(), 4u);
    expect_highlight(now[0], GetParam().range, GetParam().marks);
    EXPECT_NE(now[0].get(), first_call.get());
    EXPECT_EQ(now[1].get(), first_call.get());
    expect_highlight(now[1], GetParam().range, GetParam().marks);
    EXPECT_EQ(now[2].get(), old_first.get());
    EXPECT_EQ(now[3].get(), old_second.get());
    EXPECT_EQ(now[2]->formula1(), "=B2>90");
  }
}

TEST_P(Highlight, AnotherSheetActive) {
  auto wb = score_book();
  auto sheet1 = wb->sheets(int32_t{1});
  auto sheet2 = wb->sheets(int32_t{2});
  add_condition(sheet1, "A1", "=A1>0");
  sheet2->select();
  call(bound_class(), "tiaoj");

  if (GetParam().selects_first_sheet) {
    EXPECT_EQ(wb->active_sheet().get(), sheet1.get());
    EXPECT_TRUE(sheet2->conditions().empty());
    ASSERT_EQ(sheet1->conditions().size(), GetParam().deletes ? 1u : 2u);
    expect_highlight(sheet1->conditions()[0], GetParam().range, GetParam().marks);
  } else {
    // The class statistics form clears and highlights the sheet it finds active.
    EXPECT_EQ(wb->active_sheet().get(), sheet2.get());
    ASSERT_EQ(sheet2->conditions().size(), 1u);
    expect_highlight(sheet2->conditions()[0], GetParam().range, GetParam().marks);
    expect_selected(*sheet2, GetParam().range);
    ASSERT_EQ(sheet1->conditions().size(), 1u);
    EXPECT_EQ(sheet1->conditions()[0]->formula1(), "=A1>0");
  }
}

TEST_P(Highlight, NothingInXlapp) {
  auto wb = score_book();
  app->set_screen_updating(false);
  // Every step uses XLAPP: passed over by the class statistics form, the
  // first step's error 91 for the others.
  EXPECT_EQ(call_error(create(GetParam().prog_id), "tiaoj"),
            GetParam().selects_first_sheet ? 91 : 0);
  EXPECT_TRUE(wb->sheets(int32_t{1})->conditions().empty());
  EXPECT_FALSE(app->screen_updating());
}

TEST_P(Highlight, NoWorkbookOpen) {
  auto obj = bound_class();
  if (GetParam().selects_first_sheet) {
    // Selecting sheet 1 fails after screen updating went off, and it stays off.
    EXPECT_EQ(call_error(obj, "tiaoj"), 91);
    EXPECT_FALSE(app->screen_updating());
  } else {
    app->set_screen_updating(false);
    EXPECT_EQ(call_error(obj, "tiaoj"), 0);
    EXPECT_TRUE(app->screen_updating());
  }
  EXPECT_TRUE(app->open_books().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryDeliverable, Highlight, ::testing::ValuesIn(kForms),
                         [](const auto& info) {
                           std::string name = info.param.prog_id;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace tally::testing_support
