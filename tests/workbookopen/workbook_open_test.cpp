// `Workbook_Open` of the three editions of the workbook-opening class, as
// the host's macro code calls it when a workbook opens.
#include <gtest/gtest.h>

#include "tests/common/highlight_checks.h"
#include "tests/common/server_fixture.h"

namespace tally::testing_support {
namespace {

constexpr const char* kCaption = "欢迎使用ScorewellV1.7";
constexpr const char* kScrollArea = "$A$1:$GH$4998";

struct Edition {
  const char* prog_id;
  Marks marks;
  // The scroll area goes to the host workbook's first sheet, not the active one's.
  bool scrolls_host;
};

void PrintTo(const Edition& e, std::ostream* os) { *os << e.prog_id; }

const Edition kEditions[] = {
    {"Tallyopen3.Tallyopen33", Marks::Theme, false},
    {"Tallyopen.Tallyopen1", Marks::Theme, false},
    {"Tallyopen2.Tallyopen22", Marks::Indexes, true},
};

class WorkbookOpen : public ServerTest, public ::testing::WithParamInterface<Edition> {
 protected:
  WorkbookOpen() : ServerTest({"Tallyopen3", "Tallyopen", "Tallyopen2", "Tallymerge3"}) {}

  rt::Ref<com::IDispatch> opener() { return create(GetParam().prog_id); }
  // A score workbook that is also the host, the workbook whose code calls.
  rt::Ref<app::Workbook> host_book() {
    auto wb = score_book();
    app->set_this_workbook(wb);
    return wb;
  }
  static rt::Ref<app::Worksheet> first(const rt::Ref<app::Workbook>& wb) {
    return wb->sheets(int32_t{1});
  }
  void expect_opened(const rt::Ref<app::Workbook>& wb) {
    auto ws = first(wb);
    EXPECT_EQ(app->caption(), kCaption);
    EXPECT_EQ(ws->scroll_area(), kScrollArea);
    EXPECT_EQ(wb->active_sheet().get(), ws.get());
    ASSERT_EQ(ws->conditions().size(), 1u);
    expect_highlight(ws->conditions()[0], kColumnsToR, GetParam().marks);
    expect_selected(*ws, kColumnsToR);
    EXPECT_TRUE(app->screen_updating());
  }
};

TEST_P(WorkbookOpen, OpeningTwiceGivesTheSameResult) {
  auto wb = host_book();
  first(wb)->range("C2:D9")->format_conditions()->add(2, {}, "=C2<60");
  wb->sheets(int32_t{2})->select();
  app->set_screen_updating(false);

  auto obj = opener();
  call(obj, "Workbook_Open");
  EXPECT_TRUE(holds_app(obj));
  expect_opened(wb);
  call(obj, "Workbook_Open");
  expect_opened(wb);
  EXPECT_EQ(wb->sheets(int32_t{2})->scroll_area(), "");
  EXPECT_TRUE(wb->sheets(int32_t{2})->conditions().empty());
  EXPECT_EQ(shown(), "");
}

TEST_P(WorkbookOpen, BindsTheRunningApplicationWhateverXlappHeld) {
  auto wb = host_book();
  auto other = rt::make_ref<app::Application>();
  auto obj = opener();
  com::put_ref(*obj, "XLAPP", rt::Variant(other));
  call(obj, "Workbook_Open");
  EXPECT_TRUE(holds_app(obj));
  EXPECT_EQ(other->caption(), "Microsoft Excel");
  expect_opened(wb);
}

TEST_P(WorkbookOpen, NoRunningApplicationChangesNothing) {
  auto wb = host_book();
  first(wb)->range("C2")->format_conditions()->add(2, {}, "=C2<60");
  auto obj = opener();
  set_xlapp(obj);
  const std::string caption = app->caption();
  stop_running();

  EXPECT_EQ(call_error(obj, "Workbook_Open"), 429);
  EXPECT_TRUE(holds_app(obj));  // the failed binding left the member as it was
  EXPECT_EQ(app->caption(), caption);
  EXPECT_EQ(first(wb)->scroll_area(), "");
  ASSERT_EQ(first(wb)->conditions().size(), 1u);
  EXPECT_EQ(first(wb)->conditions()[0]->formula1(), "=C2<60");
  EXPECT_TRUE(app->screen_updating());
}

TEST_P(WorkbookOpen, NoActiveWorkbookFailsAfterTheCaption) {
  auto obj = opener();
  EXPECT_EQ(call_error(obj, "Workbook_Open"), 91);
  EXPECT_EQ(app->caption(), kCaption);
  // The highlight never ran: it would have switched screen updating off.
  EXPECT_TRUE(app->screen_updating());
  EXPECT_TRUE(holds_app(obj));
}

TEST_P(WorkbookOpen, ActiveWorkbookIsNotTheHost) {
  auto host = host_book();
  auto active = score_book();
  ASSERT_EQ(app->active_workbook().get(), active.get());
  call(opener(), "Workbook_Open");

  auto scrolled = GetParam().scrolls_host ? host : active;
  auto unscrolled = GetParam().scrolls_host ? active : host;
  EXPECT_EQ(first(scrolled)->scroll_area(), kScrollArea);
  EXPECT_EQ(first(unscrolled)->scroll_area(), "");
  // The highlight is always on the active workbook's first sheet.
  ASSERT_EQ(first(active)->conditions().size(), 1u);
  expect_highlight(first(active)->conditions()[0], kColumnsToR, GetParam().marks);
  EXPECT_TRUE(first(host)->conditions().empty());
}

TEST_P(WorkbookOpen, NoHostWorkbook) {
  auto wb = score_book();  // active, but no macro code of a workbook called
  auto obj = opener();
  if (GetParam().scrolls_host) {
    EXPECT_EQ(call_error(obj, "Workbook_Open"), 91);
    EXPECT_EQ(app->caption(), kCaption);
    EXPECT_EQ(first(wb)->scroll_area(), "");
    EXPECT_TRUE(first(wb)->conditions().empty());
  } else {
    call(obj, "Workbook_Open");
    expect_opened(wb);
  }
}

TEST_P(WorkbookOpen, LaterHighlightUsesTheBoundApplication) {
  auto wb = host_book();
  auto obj = opener();
  call(obj, "Workbook_Open");
  stop_running();
  first(wb)->cells()->format_conditions()->delete_();
  first(wb)->range("B2")->select();

  call(obj, "tiaoj");
  ASSERT_EQ(first(wb)->conditions().size(), 1u);
  expect_highlight(first(wb)->conditions()[0], kColumnsToR, GetParam().marks);
  expect_selected(*first(wb), kColumnsToR);
}

INSTANTIATE_TEST_SUITE_P(EveryEdition, WorkbookOpen, ::testing::ValuesIn(kEditions),
                         [](const auto& info) {
                           std::string name = info.param.prog_id;
                           return name.substr(0, name.find('.'));
                         });

// A grade workbook opened (highlight to column R) and then completed by the
// grade import (highlight to column Q) carries both, the newer first.
class OpenedThenCompleted : public ServerTest {
 protected:
  OpenedThenCompleted() : ServerTest({"Tallyopen3", "Tallymerge3"}) {}
};

TEST_F(OpenedThenCompleted, CarriesBothHighlights) {
  auto wb = score_book();
  app->set_this_workbook(wb);
  call(create("Tallyopen3.Tallyopen33"), "Workbook_Open");
  auto merge = create("Tallymerge3.Tallymerge33");
  set_xlapp(merge);
  call(merge, "tiaoj");

  const auto& conds = wb->sheets(int32_t{1})->conditions();
  ASSERT_EQ(conds.size(), 2u);
  expect_highlight(conds[0], kColumnsToQ, Marks::Theme);
  expect_highlight(conds[1], kColumnsToR, Marks::Theme);
}

}  // namespace
}  // namespace tally::testing_support
