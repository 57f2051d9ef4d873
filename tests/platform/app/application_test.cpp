// The application object: its switches, dialogs, what is active and the
// window of the active workbook.
#include "test_app.h"

namespace tally::app {
namespace {

using testing_support::AppTest;
using testing_support::error_of;

TEST_F(AppTest, SwitchesStartOnAndTheCaptionIsTheApplications) {
  EXPECT_TRUE(app->screen_updating());
  EXPECT_TRUE(app->display_alerts());
  EXPECT_TRUE(app->enable_events());
  EXPECT_EQ(app->caption(), "Microsoft Excel");
}

TEST_F(AppTest, MessagesGoThroughTheCurrentUserInterface) {
  app->msg_box("导入完毕！");
  EXPECT_EQ(fake().messages, (std::vector<std::string>{"导入完毕！"}));
}

TEST_F(AppTest, ThisWorkbookStaysWhileAnotherIsActive) {
  app->set_this_workbook(wb);
  Ref<Workbook> report = app->workbooks()->add();
  EXPECT_EQ(app->active_workbook(), report);
  EXPECT_EQ(app->this_workbook(), wb);
  EXPECT_EQ(app->workbooks()->item(rt::Variant("book2")), report);  // by name, any case
  EXPECT_EQ(app->workbooks()->item(rt::Variant(int32_t(1))), wb);
  EXPECT_EQ(error_of([&] { app->workbooks()->item(rt::Variant(int32_t(3))); }), 9);
}

TEST_F(AppTest, RangeOfTwoCornerCells) {
  Ref<Range> r = app->range(app->cells(4, 2), ws->range("a1"));
  EXPECT_EQ(r->address(), "$A$1:$B$4");
  EXPECT_EQ(r->count(), 8);
  Ref<Worksheet> other = wb->sheets()->add({}, rt::Variant(ws));
  EXPECT_EQ(error_of([&] { ws->range(ws->cells(1, 1), other->cells(2, 2)); }), 1004);
  EXPECT_EQ(error_of([&] { app->range(Ref<Range>(), ws->cells(1, 1)); }), 424);
}

TEST_F(AppTest, ActiveWindowClosesItsWorkbook) {
  Ref<Workbook> report = app->workbooks()->add();
  Ref<Window> w = app->active_window();
  EXPECT_EQ(w->caption(), "Book2");
  w->set_visible(false);
  EXPECT_FALSE(report->windows(1)->visible());
  EXPECT_EQ(error_of([&] { report->windows(2); }), 9);
  // Saving a workbook that has no file fails, and the workbook stays open.
  EXPECT_EQ(error_of([&] { w->close(rt::Variant(true)); }), 1004);
  EXPECT_EQ(app->workbooks()->count(), 2);
  w->close(rt::Variant(false));
  EXPECT_EQ(app->workbooks()->count(), 1);
  EXPECT_EQ(app->active_workbook(), wb);
  EXPECT_EQ(error_of([&] { w->close(); }), 424);
}

TEST_F(AppTest, WithoutAWorkbookTheActiveThingsAreMissing) {
  wb->close();
  EXPECT_FALSE(app->active_workbook());
  EXPECT_EQ(error_of([&] { app->active_sheet(); }), 91);
  EXPECT_EQ(error_of([&] { app->range("A1"); }), 91);
  EXPECT_EQ(error_of([&] { app->active_window(); }), 91);
}

TEST_F(AppTest, SelectingASheetActivatesItAndEndsTheGroup) {
  Ref<Worksheet> second = wb->sheets()->add({}, rt::Variant(ws));
  Ref<Worksheet> third = wb->sheets()->add({}, rt::Variant(second));
  ws->select();
  wb->sheets()->items({rt::Variant(int32_t(1)), rt::Variant(int32_t(3))})->select();
  EXPECT_EQ(wb->group().size(), 2u);
  EXPECT_EQ(app->active_sheet(), ws);
  third->select();
  EXPECT_EQ(app->active_sheet(), third);
  EXPECT_EQ(wb->group(), (std::vector<Worksheet*>{third.get()}));
  // A group without the active sheet makes its first member active.
  wb->sheets()->items({rt::Variant("Sheet2"), rt::Variant(int32_t(1))})->select();
  EXPECT_EQ(app->active_sheet(), second);
}

TEST_F(AppTest, ActivateMovesTheActiveCellWithinTheSelection) {
  at("A1:C3")->select();
  at("B2")->activate();
  EXPECT_EQ(app->selection()->address(), "$A$1:$C$3");
  EXPECT_EQ(app->active_cell()->address(), "$B$2");
  at("E5")->activate();  // outside: it becomes the selection
  EXPECT_EQ(app->selection()->address(), "$E$5");
  Ref<Worksheet> other = wb->sheets()->add({}, rt::Variant(ws));
  EXPECT_EQ(app->active_sheet(), other);
  EXPECT_EQ(error_of([&] { ws->range("A1")->activate(); }), 1004);
}

}  // namespace
}  // namespace tally::app
