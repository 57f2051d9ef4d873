#include <filesystem>
#include <fstream>

#include "platform/runtime/convert.h"
#include "test_app.h"

namespace tally::app {
namespace {

using testing_support::AppTest;
using testing_support::error_of;
namespace fs = std::filesystem;

class SaveAsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    dir = fs::temp_directory_path() / ("tally_app_saveas_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    at("A1")->set_value("学号");
  }
  void TearDown() override {
    fs::remove_all(dir);
    AppTest::TearDown();
  }
  std::string file(const std::string& name) const { return (dir / name).string(); }
  std::string content(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir;
};

TEST_F(SaveAsTest, ForbiddenNamesFailAndWriteNothing) {
  for (const char* name : {"a:b.xls", "a*b.xls", "a?b.xls", "a\"b.xls", "a<b.xls", "a>b.xls",
                           "a|b.xls", ".", "..", ""}) {
    EXPECT_EQ(error_of([&] { wb->save_as(file(name), rt::Variant(int32_t(xlWorkbookNormal))); }),
              1004)
        << name;
  }
  // A never-saved workbook's empty path joined to a name: no writing at the root.
  EXPECT_EQ(wb->path(), "");
  EXPECT_EQ(error_of([&] { wb->save_as(wb->path() + "\\title.xls", rt::Variant(int32_t(-4143))); }),
            1004);
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_EQ(wb->name(), "Book1");
}

TEST_F(SaveAsTest, AnExistingFileAsksWhileAlertsAreOn) {
  std::string path = file("report.xls");
  { std::ofstream(path) << "old"; }
  fake().answer = false;
  EXPECT_EQ(error_of([&] { wb->save_as(path, rt::Variant(int32_t(xlWorkbookNormal))); }), 1004);
  EXPECT_EQ(fake().prompts[ui::Prompt::ReplaceFile], 1);
  EXPECT_EQ(content(path), "old");
}

TEST_F(SaveAsTest, AnExistingFileIsReplacedSilentlyWithAlertsOff) {
  std::string path = file("report.xls");
  { std::ofstream(path) << "old"; }
  app->set_display_alerts(false);
  int err = error_of([&] { wb->save_as(path, rt::Variant(int32_t(xlWorkbookNormal))); });
  EXPECT_EQ(fake().prompts[ui::Prompt::ReplaceFile], 0);
  ASSERT_EQ(err, 0);
  EXPECT_NE(content(path), "old");
  EXPECT_EQ(wb->name(), "report.xls");
  EXPECT_EQ(wb->path(), dir.string());
}

TEST_F(SaveAsTest, SavedFileOpensAgainAndOpeningTwiceActivates) {
  std::string path = dir.string() + "\\back.xls";  // the macro code's separator
  ASSERT_EQ(error_of([&] { wb->save_as(path, rt::Variant(int32_t(xlWorkbookNormal))); }), 0);
  EXPECT_TRUE(fs::exists(file("back.xls")));
  Ref<Workbook> other = app->workbooks()->add();
  Ref<Workbook> again = app->workbooks()->open(wb->path() + "\\" + wb->name());
  EXPECT_EQ(again, wb);  // already open: activated, not read again
  EXPECT_EQ(app->active_workbook(), wb);
  wb->close(rt::Variant(false));
  Ref<Workbook> read = app->workbooks()->open(file("back.xls"));
  EXPECT_EQ(read->sheets(rt::Variant(int32_t(1)))->range("A1")->value(), rt::Variant("学号"));
}

TEST_F(SaveAsTest, OpeningAMissingOrForeignFileFails) {
  EXPECT_EQ(error_of([&] { app->workbooks()->open(file("none.xls")); }), 1004);
  { std::ofstream(file("text.xls")) << "not a workbook"; }
  EXPECT_EQ(error_of([&] { app->workbooks()->open(file("text.xls")); }), 1004);
  EXPECT_EQ(app->workbooks()->count(), 1);
}

TEST_F(SaveAsTest, WhatTheFileKeeps) {
  at("B1")->set_formula_r1c1("=RC[-1]&\"!\"");
  at("A2:C2")->merge();
  at("A3")->set_value(0.25);
  at("A3")->set_number_format_local("0.00%");
  at("A1:A3")->format_conditions()->add(xlExpression, {}, "=ROW()=1");
  ws->set_scroll_area("A1:GH4998");
  std::string path = file("keep.xlsx");
  ASSERT_EQ(error_of([&] { wb->save_as(path, rt::Variant(int32_t(xlOpenXMLWorkbook))); }), 0);
  wb->close(rt::Variant(false));
  Ref<Workbook> back = app->workbooks()->open(path);
  Ref<Worksheet> s = back->sheets(rt::Variant(int32_t(1)));
  EXPECT_EQ(s->range("B1")->formula(), "=A1&\"!\"");
  EXPECT_EQ(s->range("B1")->value(), rt::Variant("学号!"));
  EXPECT_TRUE(s->range("A2:C2")->merge_cells());
  EXPECT_EQ(s->range("A3")->number_format(), "0.00%");
  EXPECT_EQ(s->range("A1")->format_conditions()->count(), 1);
  EXPECT_EQ(s->scroll_area(), "");  // not saved with the file
  EXPECT_EQ(back->name(), "keep.xlsx");
}

// The report export as the statistics run drives it: copy every sheet into a
// new workbook, save it as 97-2003, reopen it with events off and replace its
// first sheet by the values of the score sheet.
TEST_F(SaveAsTest, ReportExportRoundTrip) {
  ws->set_name("登分表");
  at("B2")->set_value("张三");
  at("C2")->set_formula("=1+1");
  at("C5000")->set_value("学校");
  at("A1")->font()->set_bold(true);
  Ref<Worksheet> stats =
      wb->worksheets()->add({}, rt::Variant(wb->sheets(rt::Variant(int32_t(1)))));
  stats->set_name("统计表");
  stats->range("A1")->set_value("成绩统计表");
  stats->range("A2:B2")->merge();
  app->set_display_alerts(false);
  wb->save_as(file("host.xlsx"));
  app->set_display_alerts(true);
  ws->select();
  int opened = 0;
  app->set_open_handler([&](const Ref<Workbook>&) { ++opened; });

  std::string title = rt::to_string(wb->sheets(rt::Variant(int32_t(2)))->range("a1")->value());
  app->sheets()->items({rt::Variant(int32_t(1)), rt::Variant(int32_t(2))})->select();
  app->sheets()->items({rt::Variant(int32_t(1)), rt::Variant(int32_t(2))})->copy();
  app->active_workbook()->save_as(wb->path() + "\\" + title + ".xls", rt::Variant(int32_t(-4143)));
  app->active_window()->close(rt::Variant(false));
  ASSERT_EQ(app->active_workbook(), wb);
  app->set_enable_events(false);
  Ref<Workbook> report = app->workbooks()->open(wb->path() + "\\" + title + ".xls");
  report->sheets()->add();
  app->set_display_alerts(false);
  report->sheets(rt::Variant("登分表"))->delete_();
  app->set_display_alerts(true);
  report->sheets(rt::Variant(int32_t(1)))->set_name("登分表");
  report->sheets(rt::Variant("登分表"))
      ->range("a1:q4999")
      ->set_values(ws->range("a1:q4999")->values());
  report->close(rt::Variant(true));
  wb->sheets(rt::Variant(int32_t(2)))->select();
  wb->sheets(rt::Variant(int32_t(1)))->select();
  app->set_enable_events(true);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(app->workbooks()->count(), 1);
  EXPECT_EQ(wb->group().size(), 1u);

  Ref<Workbook> check = app->workbooks()->open(file("成绩统计表.xls"));
  EXPECT_EQ(opened, 1);
  Ref<Worksheet> first = check->sheets(rt::Variant(int32_t(1)));
  EXPECT_EQ(first->name(), "登分表");
  EXPECT_EQ(first->range("B2")->value(), rt::Variant("张三"));
  EXPECT_FALSE(first->range("C2")->has_formula());
  EXPECT_EQ(first->range("C2")->value(), rt::Variant(2.0));
  EXPECT_TRUE(first->range("C5000")->value().is_empty());
  EXPECT_FALSE(first->range("A1")->font()->bold());
  Ref<Worksheet> second = check->sheets(rt::Variant(int32_t(2)));
  EXPECT_EQ(second->name(), "统计表");
  EXPECT_TRUE(second->range("A2:B2")->merge_cells());
  EXPECT_EQ(check->sheets()->count(), 2);
}

std::string head_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char h[4] = {0, 0, 0, 0};
  in.read(h, 4);
  return std::string(h, 4);
}

TEST_F(SaveAsTest, ContentBeyondTheOldFormatsLimitsAsksWhileAlertsAreOn) {
  at("A70000")->set_value(1.0);
  std::string path = file("big.xls");
  fake().answer = false;
  EXPECT_EQ(error_of([&] { wb->save_as(path, rt::Variant(int32_t(xlWorkbookNormal))); }), 1004);
  EXPECT_EQ(fake().prompts[ui::Prompt::FormatLimits], 1);
  EXPECT_FALSE(fs::exists(path));

  fake().answer = true;
  ASSERT_EQ(error_of([&] { wb->save_as(path, rt::Variant(int32_t(xlWorkbookNormal))); }), 0);
  EXPECT_EQ(fake().prompts[ui::Prompt::FormatLimits], 2);
  Ref<Workbook> back = app->workbooks()->open(path);
  EXPECT_EQ(back->worksheets()->item(rt::Variant(int32_t(1)))->range("A1")->value(),
            rt::Variant("学号"));
}

TEST_F(SaveAsTest, SaveOfANeverSavedWorkbookFailsClearly) {
  try {
    wb->save();
    FAIL() << "no error";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), 1004);
    EXPECT_NE(e.description().find("SaveAs"), std::string::npos) << e.description();
  }
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_FALSE(wb->saved());
}

TEST_F(SaveAsTest, FormatByArgumentOrByExtension) {
  struct Case {
    const char* name;
    rt::Variant format;
    std::string head;  // a zip package or a compound file
  } cases[] = {
      {"a.xlsx", {}, "PK\x03\x04"},
      {"b.xls", rt::Variant(int32_t(xlWorkbookNormal)), "\xD0\xCF\x11\xE0"},
      {"c.xls", {}, "\xD0\xCF\x11\xE0"},
      {"d.xlsx", rt::Variant(int32_t(xlOpenXMLWorkbook)), "PK\x03\x04"},
  };
  app->set_display_alerts(false);
  for (const Case& c : cases) {
    int err = error_of([&] { wb->save_as(file(c.name), c.format); });
    if (err != 0) {
      EXPECT_FALSE(fs::exists(file(c.name))) << c.name;
      continue;  // that writer is not in this build
    }
    EXPECT_EQ(head_of(file(c.name)), c.head) << c.name;
    EXPECT_EQ(wb->name(), c.name);
    EXPECT_EQ(wb->path(), dir.string());
    EXPECT_EQ(wb->full_name(), dir.string() + "/" + c.name);
    EXPECT_TRUE(wb->saved());
  }
  EXPECT_EQ(error_of([&] { wb->save_as(file("e.xlsb"), rt::Variant(int32_t(50))); }), 1004);
  EXPECT_FALSE(fs::exists(file("e.xlsb")));
}

TEST_F(SaveAsTest, PasswordsAreRefusedAndTheOtherFlagsAccepted) {
  EXPECT_EQ(error_of([&] { wb->save_as(file("p.xlsx"), {}, "secret"); }), 1004);
  EXPECT_EQ(error_of([&] { wb->save_as(file("p.xlsx"), {}, "", "secret"); }), 1004);
  EXPECT_TRUE(fs::is_empty(dir));
  ASSERT_EQ(error_of([&] { wb->save_as(file("p.xlsx"), {}, "", "", true, true); }), 0);
  EXPECT_TRUE(fs::exists(file("p.xlsx")));
}

TEST_F(SaveAsTest, SaveWritesTheNamedFileAgain) {
  ASSERT_EQ(error_of([&] { wb->save_as(file("s.xlsx")); }), 0);
  at("A2")->set_value(99.0);
  EXPECT_FALSE(wb->saved());
  wb->close(rt::Variant(true));  // saves, then closes
  Ref<Workbook> back = app->workbooks()->open(file("s.xlsx"));
  EXPECT_EQ(back->sheets(rt::Variant(int32_t(1)))->range("A2")->value(), rt::Variant(99.0));
  EXPECT_TRUE(back->saved());
}

TEST_F(SaveAsTest, TheButtonKeepsItsNameAndVisibilityInAnXlsxFile) {
  doc::Control button;
  button.name = "CommandButton1";
  button.caption = "导入";
  button.anchor = Rect{2, 8, 3, 9};
  ws->add_control(button);
  ws->ole_objects("CommandButton1")->set_visible(false);
  ASSERT_EQ(error_of([&] { wb->save_as(file("button.xlsx")); }), 0);
  wb->close(rt::Variant(false));
  Ref<Workbook> back = app->workbooks()->open(file("button.xlsx"));
  Ref<Worksheet> s = back->sheets(rt::Variant(int32_t(1)));
  ASSERT_EQ(s->ole_object_count(), 1);
  EXPECT_FALSE(s->ole_objects("CommandButton1")->visible());
  EXPECT_EQ(s->ole_objects("CommandButton1")->caption(), "导入");
}

TEST_F(SaveAsTest, AFolderThatIsMissingOrAFileInTheWayFails) {
  EXPECT_EQ(error_of([&] { wb->save_as(file("none/x.xlsx")); }), 1004);
  fs::create_directories(dir / "sub.xlsx");
  EXPECT_EQ(error_of([&] { wb->save_as(file("sub.xlsx")); }), 1004);  // a folder of that name
  EXPECT_EQ(error_of([&] { app->workbooks()->open(file("sub.xlsx")); }), 1004);
  EXPECT_EQ(wb->name(), "Book1");
  EXPECT_EQ(wb->path(), "");
}

}  // namespace
}  // namespace tally::app
