#include "test_app.h"

namespace tally::app {
namespace {

using testing_support::AppTest;
using testing_support::error_of;

std::vector<std::string> names_of(const Ref<Workbook>& wb) {
  std::vector<std::string> out;
  for (const auto& ws : wb->sheet_list()) out.push_back(ws->name());
  return out;
}

TEST_F(AppTest, AddGoesBeforeTheActiveSheetOrAfterTheGivenOne) {
  ws->set_name("登分表");
  Ref<Worksheet> a = wb->sheets()->add();  // before the active sheet, and active
  EXPECT_EQ(a->index(), 1);
  EXPECT_EQ(app->active_sheet(), a);
  Ref<Sheets> sheets = wb->worksheets();
  Ref<Worksheet> last = sheets->add({}, rt::Variant(sheets->item(sheets->count())));
  last->set_name("统计表");
  EXPECT_EQ(last->index(), 3);
  EXPECT_EQ(app->active_sheet(), last);
  Ref<Worksheet> mid = sheets->add(rt::Variant(sheets->item("登分表")));
  EXPECT_EQ(mid->index(), 2);
  EXPECT_EQ(sheets->item(2), mid);
}

TEST_F(AppTest, SheetNameRules) {
  wb->sheets()->add()->set_name("统计表");
  const char* bad[] = {"",
                       "a:b",
                       "a\\b",
                       "a/b",
                       "a?b",
                       "a*b",
                       "[a]",
                       "History",
                       "history",
                       "统计表",
                       "STATISTICS-NAME-LONGER-THAN-31-C"};
  for (const char* name : bad) {
    EXPECT_EQ(error_of([&] { ws->set_name(name); }), 1004) << name;
  }
  EXPECT_EQ(ws->name(), "Sheet1");
  ws->set_name("SHEET1");  // its own name in another case
  ws->set_name(std::string(31, 'x'));
  EXPECT_EQ(ws->name(), std::string(31, 'x'));
  EXPECT_EQ(wb->sheets()->item("统计表")->name(), "统计表");
  EXPECT_EQ(error_of([&] { wb->sheets()->item("none"); }), 9);
  EXPECT_EQ(error_of([&] { wb->sheets()->item(rt::Variant(int32_t(5))); }), 9);
}

TEST_F(AppTest, DeletingSheets) {
  Ref<Worksheet> second = wb->sheets()->add({}, rt::Variant(ws));
  EXPECT_EQ(wb->sheets()->count(), 2);
  fake().answer = false;
  second->delete_();  // declined
  EXPECT_EQ(wb->sheets()->count(), 2);
  app->set_display_alerts(false);
  second->delete_();
  EXPECT_EQ(wb->sheets()->count(), 1);
  EXPECT_EQ(fake().prompts[ui::Prompt::DeleteSheet], 1);
  EXPECT_EQ(error_of([&] { ws->delete_(); }), 1004);  // the last sheet stays
  EXPECT_EQ(app->active_sheet(), ws);
}

TEST_F(AppTest, SelectOnAnInactiveSheetFails) {
  Ref<Worksheet> other = wb->sheets()->add({}, rt::Variant(ws));
  ws->select();
  EXPECT_EQ(app->active_sheet(), ws);
  try {
    other->range("A2")->select();
    FAIL() << "no error";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), 1004);
    EXPECT_EQ(e.description(), "Select method of Range class failed");
  }
  ws->range("B3")->select();
  EXPECT_EQ(app->selection()->address(), "$B$3");
  EXPECT_EQ(app->active_cell()->address(), "$B$3");
}

TEST_F(AppTest, GroupCopyMakesANewActiveWorkbook) {
  ws->set_name("登分表");
  at("A1")->set_value("学号");
  at("B1")->set_formula("=A1&\"x\"");
  at("A1:B1")->borders()->set_line_style(xlContinuous);
  at("A1")->font()->set_size(22);
  at("C1")->set_number_format("0.00%");
  at("A3:B3")->merge();
  at("A:A")->set_column_width(12);
  Ref<Worksheet> stats = wb->sheets()->add({}, rt::Variant(ws));
  stats->set_name("统计表");
  stats->range("A1")->set_formula("=登分表!A1");
  ws->select();
  Ref<Sheets> group = wb->sheets()->items({rt::Variant(int32_t(1)), rt::Variant(int32_t(2))});
  group->select();
  EXPECT_EQ(app->active_sheet(), ws);
  group->copy();
  Ref<Workbook> copy = app->active_workbook();
  ASSERT_NE(copy, wb);
  EXPECT_EQ(names_of(copy), (std::vector<std::string>{"登分表", "统计表"}));
  Ref<Worksheet> c1 = copy->sheets(rt::Variant(int32_t(1)));
  EXPECT_EQ(c1->range("B1")->value(), rt::Variant("学号x"));
  EXPECT_EQ(c1->range("A1")->font()->size(), 22);
  EXPECT_EQ(c1->range("B1")->borders(xlEdgeBottom)->line_style(), xlContinuous);
  EXPECT_EQ(c1->range("C1")->number_format(), "0.00%");
  EXPECT_TRUE(c1->range("A3:B3")->merge_cells());
  EXPECT_EQ(c1->range("A1")->column_width(), 12);
  // The copy's formulas name the copy's sheets.
  c1->range("A1")->set_value("改");
  EXPECT_EQ(copy->sheets(rt::Variant("统计表"))->range("A1")->value(), rt::Variant("改"));
  EXPECT_EQ(stats->range("A1")->value(), rt::Variant("学号"));
  EXPECT_EQ(app->workbooks()->count(), 2);
}

TEST_F(AppTest, ApplicationMembersActOnTheActiveWorkbook) {
  Ref<Workbook> second = app->workbooks()->add();
  app->range("A1")->set_value(5.0);
  EXPECT_EQ(second->active_sheet()->range("A1")->value(), rt::Variant(5.0));
  EXPECT_TRUE(at("A1")->value().is_empty());
  wb->activate();
  EXPECT_EQ(app->cells(1, 1)->value(), rt::Variant());
  EXPECT_EQ(app->active_workbook(), wb);
  second->close(rt::Variant(false));
  EXPECT_EQ(app->workbooks()->count(), 1);
  EXPECT_EQ(error_of([&] { second->sheets(); }), 424);
}

TEST_F(AppTest, OpenFileDialogGivesAPathOrFalse) {
  EXPECT_EQ(app->get_open_filename({}, 1, "选择班级报表"), rt::Variant(false));
  fake().chosen = "/tmp/x.xls";
  EXPECT_EQ(app->get_open_filename({}, 1, "选择"), rt::Variant("/tmp/x.xls"));
  EXPECT_EQ(fake().titles, (std::vector<std::string>{"选择班级报表", "选择"}));
}

}  // namespace
}  // namespace tally::app
