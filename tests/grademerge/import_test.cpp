// The import of class reports into the grade workbook (fuzhi), fileexist,
// and the import driver (CommandButton1_Click) over a whole grade.
#include <fstream>
#include <sstream>

#include "grade_fixture.h"
#include "platform/com/client.h"
#include "platform/com/com_variant.h"
#include "platform/runtime/error.h"
#include "tests/common/highlight_checks.h"

namespace tally::grademerge::testing {
namespace {

namespace fs = std::filesystem;
using rt::Variant;

const Variant E;  // an empty cell
constexpr const char* kCopyAbove = "=R[-1]C";
constexpr const char* kAllImported =
    "您已经全部导入所有班级成绩，计算机将自动为您导出新工作簿，在与本工作簿同一文件夹下";

// Two students of class 101 with the default subjects 语文 数学 英语 (150
// marks each): totals 265 and 215.
ClassPlan class101() {
  return {"101",
          "王老师",
          {"甲", "乙", "丙"},
          {{"10101", "张三", {num(95), num(90), num(80)}},
           {"10102", "李四", {num(85), num(70), num(60)}}}};
}

// A class whose first student, `name`, scores `score` in every subject; the
// others ("同学2" …) ten marks less each.
ClassPlan class_of(const std::string& label, const std::string& name, double score,
                   int students = 2) {
  ClassPlan wanted{label, "赵老师", {"丁", "戊", "己"}, {}};
  for (int i = 1; i <= students; ++i)
    wanted.students.push_back(
        {label + "0" + std::to_string(i),
         i == 1 ? name : "同学" + std::to_string(i),
         {num(score - 10 * (i - 1)), num(score - 10 * (i - 1)), num(score - 10 * (i - 1))}});
  return wanted;
}

std::string file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The values of `row` from column A; with `ends`, the cell after them is empty.
void expect_row(const rt::Ref<app::Worksheet>& ws, int32_t row, const std::vector<Variant>& want,
                bool ends = true) {
  for (size_t i = 0; i < want.size() + (ends ? 1 : 0); ++i) {
    const Variant expected = i < want.size() ? want[i] : Variant();
    EXPECT_EQ(ws->cells(row, static_cast<int32_t>(i) + 1)->value(), expected)
        << ws->name() << " row " << row << " column " << i + 1;
  }
}

const std::vector<Variant> kGradeHeader = {"学号", "姓名", "语文",     "数学",
                                           "英语", "总分", "班级名次", "年级名次"};

class ImportTest : public GradeTest {
 protected:
  void fuzhi(const fs::path& report) {
    ui_->next_open = report.string();
    call("fuzhi");
  }
  // The grade as the set-up left it: no student, no filled slot, three sheets.
  void expect_no_import() {
    EXPECT_EQ(grade->sheets()->count(), 3);
    EXPECT_EQ(value(at(1), "A2"), E);
    EXPECT_EQ(value(at(2), "A4"), E);
    EXPECT_EQ(value(at(2), "L3"), E);
    EXPECT_EQ(value(at(1), "C5007"), num(2));
  }
};

// Two classes, three subjects: four blocks of 11 rows from rows 2, 13, 24
// and 35; the first class goes into rows 4 to 6 of each.
TEST_F(ImportTest, FirstImportFillsTheFirstSlotOfEveryBlock) {
  make_grade(2);
  const fs::path report = make_report(class101());
  const std::string before = file_bytes(report);
  fuzhi(report);

  EXPECT_EQ(ui_->dialogs, std::vector<std::string>{import_dialog_title()});
  EXPECT_EQ(app->workbooks()->count(), 1) << "the report is closed";
  EXPECT_EQ(file_bytes(report), before) << "and never saved";
  EXPECT_EQ(app->active_workbook(), grade);

  rt::Ref<app::Worksheet> score = sheet(at(1));
  expect_row(score, 1, kGradeHeader);
  expect_row(score, 2, {num(10101), "张三", num(95), num(90), num(80), num(265), num(1)});
  expect_row(score, 3, {num(10102), "李四", num(85), num(70), num(60), num(215), num(2)});
  expect_row(score, 4, {});
  EXPECT_EQ(value(at(1), "C5007"), num(2));

  // 语文: the class block one column to the right, the label in front.
  rt::Ref<app::Worksheet> stats = sheet(at(2));
  expect_row(stats, 4, {num(101), "甲",    num(2), num(90), num(1), num(0.5), num(95),
                        "张三",   num(85), "李四", "人数",  num(0), num(0),   num(0),
                        num(0),   num(0),  num(0), num(1),  num(1), num(0)},
             false);
  // Band headings from L: the full marks, then the bands of ten marks down.
  EXPECT_EQ(value(at(2), "K3"), txt("分数段"));
  EXPECT_EQ(value(at(2), "L3"), num(150));
  EXPECT_EQ(value(at(2), "M3"), txt("140—149.75"));
  EXPECT_EQ(value(at(2), "R3"), txt("90—99.75"));
  EXPECT_EQ(value(at(2), "S3"), txt("80—89.75"));
  // Cumulative counts and shares; the two rows below repeat A to J.
  EXPECT_EQ(value(at(2), "R5"), num(1));
  EXPECT_EQ(value(at(2), "S5"), num(2));
  EXPECT_EQ(value(at(2), "S6"), num(0.5));
  for (const char* cell : {"A5", "A6", "B5", "J6"})
    EXPECT_EQ(formula(at(2), cell), kCopyAbove) << cell;
  EXPECT_EQ(value(at(2), "A6"), num(101));
  EXPECT_EQ(value(at(2), "J6"), txt("李四"));
  EXPECT_EQ(value(at(2), "A7"), E) << "the second slot stays empty";

  // 数学 (block 1) and 总分 (block 3), whose teacher is the head teacher.
  expect_row(stats, 15, {num(101), "乙",    num(2), num(80), num(1), num(0.5), num(90),
                         "张三",   num(70), "李四", "人数",  num(0), num(0),   num(0),
                         num(0),   num(0),  num(0), num(1),  num(0), num(1)},
             false);
  EXPECT_EQ(value(at(2), "M14"), txt("140—149.75"));
  EXPECT_EQ(value(at(2), "A37"), num(101));
  EXPECT_EQ(value(at(2), "B37"), txt("王老师"));
  EXPECT_EQ(value(at(2), "D37"), num(240));
  EXPECT_EQ(value(at(2), "E37"), txt("▃▃")) << "filler marks carried as they are";
  EXPECT_EQ(value(at(2), "G37"), num(265));
  EXPECT_EQ(value(at(2), "A38"), num(101));
  EXPECT_EQ(value(at(2), "A40"), E);

  // The class sheet at the end of the tabs.
  ASSERT_EQ(grade->sheets()->count(), 4);
  rt::Ref<app::Worksheet> cls = sheet(at(4));
  EXPECT_EQ(cls->name(), "101");
  EXPECT_EQ(cls->range("A1")->value(), txt("一中2026年秋季学期高一年级期末考试101班成绩表"));
  expect_row(cls, 2, kGradeHeader);
  expect_row(cls, 3, {num(10101), "张三", num(95), num(90), num(80), num(265), num(1)});
  expect_row(cls, 4, {num(10102), "李四", num(85), num(70), num(60), num(215), num(2)});
  expect_row(cls, 5, {});
}

// Three classes: blocks of 14 rows from rows 2, 16, 30, 44. The third class
// reads h = 9 and lands in rows 10 to 12 of block 0; the headings are not
// written again, so the second class's shares in row 9 stay.
TEST_F(ImportTest, ThirdImportTakesTheThirdSlotAndWritesNoHeadings) {
  make_grade(3);
  const fs::path r1 = make_report(class101());
  const fs::path r2 = make_report(class_of("102", "王五", 120));
  const fs::path r3 = make_report(class_of("103", "赵六", 100));
  fuzhi(r1);
  fuzhi(r2);
  fuzhi(r3);

  rt::Ref<app::Worksheet> stats = sheet(at(2));
  EXPECT_EQ(value(at(2), "A7"), num(102));
  EXPECT_EQ(value(at(2), "A10"), num(103));
  EXPECT_EQ(formula(at(2), "A12"), kCopyAbove);
  EXPECT_EQ(value(at(2), "A13"), txt("全年级")) << "the whole-grade rows are not written over";
  // 103's 语文: 100 and 90, in the bands 100—109.75 and 90—99.75 (Q and R).
  expect_row(stats, 10,
             {num(103), "丁", num(2), num(95), num(2), num(1), num(100), "赵六", num(90), "同学2",
              "人数", num(0), num(0), num(0), num(0), num(0), num(1), num(1)},
             false);
  EXPECT_EQ(value(at(2), "A24"), num(103)) << "block 1, slot 2";
  EXPECT_EQ(value(at(2), "B24"), txt("戊"));
  // Row 9: the shares of class 102 (120 and 110: columns O and P).
  EXPECT_EQ(value(at(2), "L9"), num(0));
  EXPECT_EQ(value(at(2), "O9"), num(0.5));
  EXPECT_EQ(value(at(2), "P9"), num(0.5));
  EXPECT_EQ(value(at(2), "M9"), num(0)) << "no heading written into a share row";
  EXPECT_EQ(value(at(2), "M3"), txt("140—149.75"));

  expect_row(sheet(at(1)), 4, {num(10201), "王五", num(120), num(120), num(120), num(360), num(1)});
  expect_row(sheet(at(1)), 6, {num(10301), "赵六", num(100), num(100), num(100), num(300), num(1)});
  std::vector<std::string> names;
  for (int i = 1; i <= grade->sheets()->count(); ++i) names.push_back(sheet(at(i))->name());
  EXPECT_EQ(names, (std::vector<std::string>{"登分表", "统计表", "教师表", "101", "102", "103"}));
}

// The label comes from the row above the last student: for one student that
// is the header row.
TEST_F(ImportTest, OneStudentReportIsLabelledByTheHeader) {
  make_grade(2);
  fuzhi(make_report(class_of("101", "张三", 90, 1)));
  EXPECT_EQ(value(at(2), "A4"), txt("学号"));
  EXPECT_EQ(sheet(at(4))->name(), "学号");
  EXPECT_EQ(value(at(4), "A1"), txt("一中2026年秋季学期高一年级期末考试学号班成绩表"));
  EXPECT_EQ(value(at(1), "B2"), txt("张三"));
}

// Cancelling the dialog imports nothing and ends the click without an error,
// with the screen updating again.
TEST_F(ImportTest, CancelledDialogChangesNothing) {
  make_grade(2);
  ui_->next_open.reset();
  EXPECT_EQ(call_error("fuzhi"), 0);
  expect_no_import();
  EXPECT_EQ(call_error("CommandButton1_Click"), 0);
  expect_no_import();
  EXPECT_EQ(ui_->dialogs.size(), 2u);
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_TRUE(app->screen_updating());
  EXPECT_TRUE(sheet(at(1))->ole_objects("CommandButton1")->visible());
}

// Students end at row 4999, above the ConfigBlock: a report whose students
// would pass it is refused before anything is written, and closed.
TEST_F(ImportTest, StudentsMayFillRow4999ButNotPassIt) {
  struct Case {
    int32_t last_grade_row;
    bool fits;
  } cases[] = {{4989, true}, {4990, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last_grade_row);
    TearDown();
    SetUp();
    make_grade(2);
    ClassPlan ten = class101();
    ten.students.clear();
    for (int i = 1; i <= 10; ++i)
      ten.students.push_back({"101" + std::to_string(10 + i),
                              "生" + std::to_string(i),
                              {num(90 + i), num(90 + i), num(90 + i)}});
    const fs::path report = make_report(ten);
    sheet(at(1))->range("A2:A" + std::to_string(c.last_grade_row))->set_value(num(1));
    ui_->next_open = report.string();
    std::string why;
    const int err = call_error("fuzhi", &why);
    EXPECT_EQ(app->workbooks()->count(), 1) << "the report is closed either way";
    EXPECT_EQ(value(at(1), "C5000"), txt("一中"));
    EXPECT_EQ(value(at(1), "C5007"), num(2));
    if (c.fits) {
      EXPECT_EQ(err, 0) << why;
      EXPECT_EQ(value(at(1), "B4990"), txt("生10")) << "sorted by total, best first";
      EXPECT_EQ(value(at(1), "B4999"), txt("生1"));
      EXPECT_EQ(value(at(2), "A4"), num(101));
    } else {
      EXPECT_EQ(err, 1004);
      EXPECT_NE(why.find("4999"), std::string::npos) << why;
      EXPECT_EQ(value(at(1), "A4991"), E);
      EXPECT_EQ(value(at(2), "A4"), E);
      EXPECT_EQ(grade->sheets()->count(), 3);
    }
  }
}

// A workbook that is already open is refused before it is opened again, so
// the import cannot close it: the grade workbook itself, or a report the
// user has open.
TEST_F(ImportTest, AlreadyOpenWorkbookIsRefused) {
  make_grade(2);
  const fs::path report = make_report(class101());
  rt::Ref<app::Workbook> opened = app->workbooks()->open(report.string());
  grade->activate();
  for (const fs::path& chosen : {dir() / "grade.xlsx", report}) {
    SCOPED_TRACE(chosen.filename().string());
    ui_->next_open = chosen.string();
    std::string why;
    EXPECT_EQ(call_error("fuzhi", &why), 1004);
    EXPECT_NE(why.find(chosen.filename().string()), std::string::npos) << why;
    EXPECT_TRUE(grade->is_open());
    EXPECT_TRUE(opened->is_open());
    EXPECT_EQ(app->workbooks()->count(), 2);
    expect_no_import();
  }
}

// The second import of a class fails naming its sheet: students and slot are
// in, the new sheet keeps its default name, the report stays open, and the
// click leaves the screen updating off.
TEST_F(ImportTest, ClassImportedTwiceFailsAtTheClassSheet) {
  make_grade(2);
  const fs::path report = make_report(class101());
  fuzhi(report);
  ui_->next_open = report.string();
  std::string why;
  EXPECT_EQ(call_error("CommandButton1_Click", &why), 1004);
  EXPECT_NE(why.find("Name"), std::string::npos) << why;
  EXPECT_FALSE(app->screen_updating());
  EXPECT_EQ(value(at(1), "A5"), num(10102));
  EXPECT_EQ(value(at(2), "A7"), num(101));
  ASSERT_EQ(grade->sheets()->count(), 5);
  EXPECT_NE(sheet(at(5))->name(), "101");
  EXPECT_EQ(value(at(5), "A1"), E);
  EXPECT_EQ(app->workbooks()->count(), 2);
  EXPECT_EQ(app->active_workbook()->name(), report.filename().string());
}

// A report whose score sheet lost its students adds nothing: refused, closed.
TEST_F(ImportTest, ReportWithoutStudentsIsRefused) {
  make_grade(2);
  const fs::path report = make_report(class101());
  rt::Ref<app::Workbook> wb = app->workbooks()->open(report.string());
  wb->sheets(at(1))->range("A2:Q3")->clear_contents();
  const fs::path empty = dir() / "empty.xls";
  wb->save_as(empty.string());
  wb->close(Variant(false));
  grade->activate();
  ui_->next_open = empty.string();
  std::string why;
  EXPECT_EQ(call_error("fuzhi", &why), 1004);
  EXPECT_NE(why.find("没有学生"), std::string::npos) << why;
  EXPECT_EQ(app->workbooks()->count(), 1);
  expect_no_import();
}

// The block count is read from the last filled row r of the report's column
// A, rounding (r − 1) / 5: a report of four blocks ends in row 19 or 21, and
// either way the four blocks are imported and no fifth below the grade's. A
// score column beyond Q is not carried.
TEST_F(ImportTest, ReportShapesTheImportTakesAsTheyAre) {
  const struct {
    const char* a_cell;  // filled by hand on the report's statistics sheet, "" for none
    int32_t last_row;
  } cases[] = {{"", 19}, {"A21", 21}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last_row);
    TearDown();
    SetUp();
    make_grade(2);
    const fs::path made = make_report(class101());
    rt::Ref<app::Workbook> wb = app->workbooks()->open(made.string());
    if (*c.a_cell) wb->sheets(at(2))->range(c.a_cell)->set_value(txt("备注"));
    ASSERT_EQ(wb->sheets(at(2))->range("A65536")->end(app::xlUp)->row(), c.last_row);
    wb->sheets(at(1))->range("R2")->set_value(num(7));
    const fs::path edited = dir() / "edited.xls";
    wb->save_as(edited.string());
    wb->close(Variant(false));
    grade->activate();
    fuzhi(edited);
    EXPECT_EQ(value(at(2), "A37"), num(101)) << "the total's block";
    EXPECT_EQ(value(at(2), "C37"), num(2));
    EXPECT_EQ(value(at(2), "A48"), E) << "no fifth block";
    EXPECT_EQ(value(at(1), "R2"), E);
    EXPECT_EQ(value(at(4), "R3"), E);
  }
}

// A file that cannot be opened ends the import at the open.
TEST_F(ImportTest, MissingFileEndsTheImport) {
  make_grade(2);
  ui_->next_open = (dir() / "nowhere.xls").string();
  EXPECT_EQ(call_error("fuzhi"), 1004);
  expect_no_import();
}

TEST_F(ImportTest, FileexistMatchesFilesWithWildcards) {
  const fs::path d = dir() / "files";
  fs::create_directories(d / "sub.xls");
  for (const char* f : {"a.txt", "book.xls", ".hidden.txt", "只读.xlsx"})
    std::ofstream(d / f) << "x";
  fs::permissions(d / "只读.xlsx", fs::perms::owner_read, fs::perm_options::replace);
  struct Case {
    std::string path;
    Variant result;  // Empty: the call fails
    int error = 0;
  } cases[] = {
      {(d / "a.txt").string(), true},
      {(d / "A.TXT").string(), true},
      {(d / "?.txt").string(), true},
      {(d / "??.txt").string(), false},
      {(d / "*.xls").string(), true},
      {(d / "b*k.x?s").string(), true},
      {(d / "sub.xls").string(), false},  // a folder
      {(d / "sub*").string(), false},
      {(d / ".hidden.txt").string(), true},
      {(d / "只读.*").string(), true},
      {(d / "*.doc").string(), false},
      {(d / "missing" / "*.txt").string(), false},
      {d.string() + "\\a.txt", true},
      {(d / "a?" / "x.txt").string(), E, 52},
      {(d / "a<b.txt").string(), E, 52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Variant arg(c.path);
    try {
      const Variant got = com::call_method(*merge, "fileexist", {com::ComVariant::by_ref(arg)});
      EXPECT_EQ(c.error, 0);
      EXPECT_EQ(got, c.result);
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), c.error);
    }
    EXPECT_EQ(arg, Variant(c.path)) << "the argument is left as it was";
  }
}

// ---- the driver ----

const char* kGradeReport = "一中2026年秋季学期高一年级期末考试成绩统计表.xls";

class DriverTest : public ImportTest {
 protected:
  bool button_visible() { return sheet(at(1))->ole_objects("CommandButton1")->visible(); }
  // How every call leaves the workbook: the score sheet active with G9
  // selected, the screen updating again.
  void expect_call_end() {
    EXPECT_EQ(app->active_workbook(), grade);
    EXPECT_EQ(app->active_sheet()->name(), "登分表");
    EXPECT_EQ(app->selection()->address(), "$G$9");
    EXPECT_TRUE(app->screen_updating());
    EXPECT_EQ(app->workbooks()->count(), 1);
  }
  // How the click that brings in the last class leaves it.
  void expect_complete() {
    EXPECT_FALSE(button_visible());
    EXPECT_EQ(ui_->messages, std::vector<std::string>{kAllImported});
    EXPECT_TRUE(fs::exists(dir() / kGradeReport));
    rt::Ref<app::Worksheet> score = sheet(at(1));
    ASSERT_GE(score->cells()->format_conditions()->count(), 1);
    EXPECT_EQ(score->cells()->format_conditions()->item(1)->formula1(), testing_support::kFormula);
    // The ConfigBlock went with the rows whose name cell is blank.
    for (const char* cell : {"C5000", "C5006", "C5007", "C5011"})
      EXPECT_EQ(score->range(cell)->value(), E) << cell;
    expect_call_end();
  }
};

TEST_F(DriverTest, OneClassCompletesInOneClick) {
  make_grade(1);
  const fs::path report = make_report(class101());
  const std::string saved = file_bytes(dir() / "grade.xlsx");
  click(report);
  expect_complete();
  rt::Ref<app::Worksheet> score = sheet(at(1));
  expect_row(score, 1, kGradeHeader);
  expect_row(score, 2, {num(10101), "张三", num(95), num(90), num(80), num(265), num(1), num(1)});
  expect_row(score, 3, {num(10102), "李四", num(85), num(70), num(60), num(215), num(2), num(2)});
  expect_row(score, 4, {});
  EXPECT_EQ(file_bytes(dir() / "grade.xlsx"), saved) << "the import never saves the grade";
  EXPECT_FALSE(grade->saved());
}

// Clicks 1 and 2 import and refresh only; click 3 also finishes the grade.
// The finished score sheet keeps the header and the named students, sorted
// by total with their grade ranks; a class's student without a name goes.
TEST_F(DriverTest, GradeOfThreeClassesCompletesOnTheThirdClick) {
  make_grade(3);
  ClassPlan c102 = class_of("102", "王五", 120);
  c102.students.push_back({"10203", "", {num(10), num(10), num(10)}});
  const fs::path reports[] = {make_report(class101()), make_report(c102),
                              make_report(class_of("103", "赵六", 100))};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i + 1);
    click(reports[i]);
    EXPECT_TRUE(button_visible());
    EXPECT_TRUE(ui_->messages.empty());
    EXPECT_FALSE(fs::exists(dir() / kGradeReport));
    EXPECT_EQ(grade->sheets()->count(), 4 + i);
    EXPECT_EQ(value(at(1), "C5007"), num(3)) << "the ConfigBlock stays until the last class";
    expect_call_end();
  }
  click(reports[2]);
  expect_complete();
  EXPECT_EQ(grade->sheets()->count(), 6);
  rt::Ref<app::Worksheet> score = sheet(at(1));
  expect_row(score, 1, kGradeHeader);
  const struct {
    double number;
    const char* name;
    double total, class_rank, grade_rank;
  } rows[] = {{10201, "王五", 360, 1, 1},  {10202, "同学2", 330, 2, 2}, {10301, "赵六", 300, 1, 3},
              {10302, "同学2", 270, 2, 4}, {10101, "张三", 265, 1, 5},  {10102, "李四", 215, 2, 6}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(score->cells(i + 2, 1)->value(), num(rows[i].number));
    EXPECT_EQ(score->cells(i + 2, 2)->value(), txt(rows[i].name));
    EXPECT_EQ(score->cells(i + 2, 6)->value(), num(rows[i].total));
    EXPECT_EQ(score->cells(i + 2, 7)->value(), num(rows[i].class_rank));
    EXPECT_EQ(score->cells(i + 2, 8)->value(), num(rows[i].grade_rank));
  }
  expect_row(score, 8, {});
}

// The editions differ only in the highlight's fill.
TEST_F(DriverTest, EveryEditionCompletesTheGrade) {
  using testing_support::Marks;
  const struct {
    const char* prog_id;
    Marks marks;
  } editions[] = {{"Tallymerge3.Tallymerge33", Marks::Theme},
                  {"Tallymerge.Tallymerge1", Marks::Theme},
                  {"Tallymerge2.Tallymerge22", Marks::Unthemed}};
  for (const auto& e : editions) {
    SCOPED_TRACE(e.prog_id);
    TearDown();
    SetUp();
    merge = create_merge(e.prog_id);
    make_grade(1);
    click(make_report(class101()));
    expect_complete();
    testing_support::expect_highlight(sheet(at(1))->cells()->format_conditions()->item(1),
                                      testing_support::kColumnsToQ, e.marks);
  }
}

}  // namespace
}  // namespace tally::grademerge::testing
