// The tally program as a person runs it: a process of its own, in a scratch
// folder with a registry store of its own and nobody at the terminal. Files
// it writes are read back both by tally show and by openpyxl, a reader that
// shares no code with it.
#include "tests/host/program_fixture.h"

#include <string>

namespace {

using namespace tally::host_test;

class HostProgram : public ProgramTest {};

TEST_F(HostProgram, FailuresNameTheirErrorAndExitNonZero) {
  ASSERT_EQ(tally("new book.xlsx").status, 0);
  const std::string book = read("book.xlsx");
  write("garbage.xlsx", "this is no workbook\n");
  write("short.xlsx", book.substr(0, 200));
  write("stray.csv", "1,2\n3,4\"5\n");
  write("open.csv", "\"never closed\n");
  write("broken.csv", "95,=SUM(\n");
  struct Case {
    const char* args;
    int status;
    const char* err;  // the start of the error output
  } cases[] = {
      {"show missing.xlsx", 1,
       "tally: error 1004: 'missing.xlsx' could not be found. Check the spelling of the file "
       "name, and verify that the file location is correct.\n"},
      {"show garbage.xlsx", 1,
       "tally: error 1004: 'garbage.xlsx' is not in a workbook format that can be read\n"},
      {"show short.xlsx", 1, "tally: error 1004: "},
      {"show book.xlsx --sheet 成绩", 1,
       "tally: error 9 (tally): book.xlsx has no sheet named \"成绩\" (its sheets: 登分表)\n"},
      {"show book.xlsx --range A1:ZZ", 2, "tally show: --range A1:ZZ is not a range address\n"},
      {"show book.xlsx --colour", 2, "tally show: unknown option --colour\n"},
      {"type book.xlsx missing.csv", 1,
       "tally: error 53 (tally): cannot read the CSV file missing.csv\n"},
      {"type book.xlsx stray.csv", 1,
       "tally: CSV line 2: a double quote inside a field that is not quoted\n"},
      {"type book.xlsx open.csv", 1, "tally: CSV line 1: a quoted field is never closed\n"},
      {"type book.xlsx stray.csv --at A1:B2", 2, "tally type: --at names one cell\n"},
      // Both fail after the opening step has changed the workbook in memory.
      {"type book.xlsx broken.csv --sheet 成绩", 1,
       "tally: error 9 (tally): book.xlsx has no sheet named \"成绩\" (its sheets: 登分表)\n"},
      {"type book.xlsx broken.csv --formulas", 1, "tally: error 1004 ("},
      {"new book.xlsx", 1,
       "tally: error 58 (tally): book.xlsx already exists; tally new does not replace it\n"},
      {"new book.txt", 2, "tally new: book.txt is neither .xlsx nor .xls\n"},
      {"open book.xlsx --edition 4", 2, "tally open: --edition is 1, 2 or 3\n"},
      {"setup book.xlsx --answers none.txt", 1,
       "tally: error 1004 (tally): cannot open the answers file none.txt\n"},
      // Nobody is there to fill in the set-up's first form.
      {"setup book.xlsx", 1, "tally: error 1004 (tally): UserForm1 waits for a person"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome r = tally(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
    EXPECT_EQ(r.err.find("Aborted"), std::string::npos);
    // Whatever failed, the workbook is as it was: nothing is saved after a failure.
    EXPECT_EQ(read("book.xlsx"), book);
  }
  EXPECT_NE(tally("show short.xlsx").err.find("short.xlsx"), std::string::npos);
  EXPECT_NE(tally("type book.xlsx broken.csv --formulas")
                .err.find("): CSV record 1, field 2 into 登分表!B2: "),
            std::string::npos);
}

TEST_F(HostProgram, NewBookHasTheScoreSheetAndTheImportButton) {
  Outcome made = tally("new book.xlsx");
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.out,
            "new host workbook " + path("book.xlsx") + ": sheet 登分表 with CommandButton1\n");

  Outcome csv = tally("show book.xlsx --csv");
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, "");  // an empty sheet has no rows
  EXPECT_EQ(tally("show book.xlsx").out, "登分表: no cells with content\n");

  // The button is an ActiveX command button, visible, named CommandButton1.
  EXPECT_EQ(python(R"py(
import openpyxl, zipfile
print(openpyxl.load_workbook("book.xlsx").sheetnames)
z = zipfile.ZipFile("book.xlsx")
vml = z.read("xl/drawings/vmlDrawing1.vml").decode()
ax = z.read("xl/activeX/activeX1.xml").decode()
print('id="CommandButton1"' in vml, "visibility:hidden" in vml,
      "{D7053240-CE69-11CD-A777-00DD01143C57}" in ax)
)py"),
            "['登分表']\nTrue False True\n");

  // The 97-2003 file keeps the button too; gnumeric finds it where it was put.
  Outcome xls = tally("new book.xls");
  ASSERT_EQ(xls.status, 0) << xls.err;
  EXPECT_EQ(python("import xlrd\nprint(xlrd.open_workbook('book.xls').sheet_names())\n"),
            "['登分表']\n");
  EXPECT_EQ(python(R"py(
import gzip, re, subprocess
subprocess.run(["ssconvert", "book.xls", "book.gnumeric"], check=True, capture_output=True)
xml = gzip.open("book.gnumeric").read().decode()
print(re.findall(r'<gnm:SheetWidgetButton Name="([^"]*)" ObjectBound="([^"]*)"', xml))
)py"),
            "[('CommandButton1', 'S2:U4')]\n");
}

TEST_F(HostProgram, TypeStoresFieldsAsAPersonTypingWould) {
  const std::string csv =
      "\xEF\xBB\xBF学号,姓名,语文,备注\r\n"
      "10101,张三,95,\"说 \"\"好\"\"\"\r\n"
      "10102,\"李,四\",,=1+2\r\n"
      "10103,王五,88.5,\"两行\n文字\"\r\n";
  write("scores.csv", csv);
  write("absent.csv", "缺考\n");
  for (const char* book : {"text.xlsx", "formulas.xlsx"}) {
    ASSERT_EQ(tally(std::string("new ") + book).status, 0);
    // C4 holds something before; the empty field of the CSV must leave it.
    ASSERT_EQ(tally(std::string("type ") + book + " absent.csv --at c4").status, 0);
  }

  Outcome typed = tally("type text.xlsx scores.csv");
  ASSERT_EQ(typed.status, 0) << typed.err;
  EXPECT_EQ(typed.out,
            "typed 15 fields into 登分表!A2:D5 of " + path("text.xlsx") +
                " (1 beginning with \"=\" kept as text); 1 empty fields left their cells as "
                "they were\nsaved " +
                path("text.xlsx") + "\n");
  ASSERT_EQ(tally("type formulas.xlsx scores.csv --formulas --sheet 登分表 --at A2").status, 0);

  const std::string as_text =
      "学号,姓名,语文,备注\r\n"
      "10101,张三,95,\"说 \"\"好\"\"\"\r\n"
      "10102,\"李,四\",缺考,=1+2\r\n"
      "10103,王五,88.5,\"两行\n文字\"\r\n";
  EXPECT_EQ(tally("show text.xlsx --csv").out, as_text);
  EXPECT_EQ(tally("show text.xlsx --csv --formulas").out, as_text);
  std::string computed = as_text;
  computed.replace(computed.find("=1+2"), 4, "3");
  EXPECT_EQ(tally("show formulas.xlsx --csv").out, computed);
  EXPECT_EQ(tally("show formulas.xlsx --csv --formulas --range D4").out, "=1+2\r\n");

  // What the files hold, as another reader sees it: numbers are numbers,
  // and "=1+2" is a formula only where --formulas asked for it.
  EXPECT_EQ(python(R"py(
import openpyxl
for name in ("text.xlsx", "formulas.xlsx"):
    ws = openpyxl.load_workbook(name)["登分表"]
    print(" ".join(f"{ws[a].data_type}:{ws[a].value}" for a in ("A3", "C3", "C5", "C4", "D4")))
)py"),
            "n:10101 n:95 n:88.5 s:缺考 s:=1+2\n"
            "n:10101 n:95 n:88.5 s:缺考 f:=1+2\n");
}

TEST_F(HostProgram, ShowPrintsAnotherProgramsFileWithoutChangingIt) {
  python(R"py(
import openpyxl
wb = openpyxl.Workbook()
wb.active.title = "说明"
ws = wb.create_sheet("成绩")
for row in (("姓名", "分数", "及格"), ("张三", 95, True), ("Li", 0.1 + 0.2, False),
            ("合计", "=SUM(B2:B3)", "=1/0")):
    ws.append(row)
wb.save("py.xlsx")
)py");
  const std::string before = read("py.xlsx");
  const auto stamp = fs::last_write_time(path("py.xlsx"));

  Outcome csv = tally("show py.xlsx --sheet 成绩 --csv");
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out,
            "姓名,分数,及格\r\n"
            "张三,95,TRUE\r\n"
            "Li,0.3,FALSE\r\n"
            "合计,95.3,#DIV/0!\r\n");

  // Wide characters take two columns; numbers stand on the right.
  Outcome table = tally("show py.xlsx --sheet 成绩");
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out,
            "成绩!A1:C4\n"
            "   A     B     C\n"
            "1  姓名  分数  及格\n"
            "2  张三    95  TRUE\n"
            "3  Li     0.3  FALSE\n"
            "4  合计  95.3  #DIV/0!\n");

  EXPECT_EQ(tally("show py.xlsx --sheet 成绩 --formulas --range B3:C4").out,
            "成绩!B3:C4\n"
            "   B" +
                std::string(20, ' ') +
                "C\n"
                "3" +
                std::string(18, ' ') +
                "0.3  FALSE\n"
                "4  =SUM(R[-2]C:R[-1]C)  =1/0\n");
  EXPECT_EQ(tally("show py.xlsx").out, "说明: no cells with content\n");

  EXPECT_EQ(read("py.xlsx"), before);
  EXPECT_EQ(fs::last_write_time(path("py.xlsx")), stamp);

  // The same sheet in the 97-2003 format, as gnumeric writes it.
  const std::string convert =
      "cd " + quoted(dir_.string()) + " && ssconvert py.xlsx py.xls >/dev/null 2>&1";
  ASSERT_EQ(std::system(convert.c_str()), 0);
  const std::string xls = read("py.xls");
  EXPECT_EQ(tally("show py.xls --sheet 成绩 --csv").out, csv.out);
  EXPECT_EQ(read("py.xls"), xls);
  EXPECT_FALSE(fs::exists(path("registry")));  // show runs no library
}

TEST_F(HostProgram, OpenRunsOnlyTheOpeningStepAndSavesNothing) {
  ASSERT_EQ(tally("new book.xlsx").status, 0);
  const std::string book = read("book.xlsx");
  Outcome r = tally("open book.xlsx");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find("  1. ")),
            "caption: 欢迎使用ScorewellV1.7\n"
            "first sheet: 登分表\n"
            "scroll area: $A$1:$GH$4998\n"
            "conditional formats: 1\n");
  EXPECT_NE(r.out.find("  1. A1:R4999  =(CELL(\"row\")=ROW())+(CELL(\"col\")=COLUMN())  bold"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(r.out.ends_with("nothing saved\n"));
  EXPECT_EQ(read("book.xlsx"), book);
}

// No command needs a `tally register` first: a library missing from the
// registry, or registered from a file that is gone, is registered from the
// libraries beside the program when a command first needs it.
TEST_F(HostProgram, LibrariesAreRegisteredOnFirstUse) {
  ASSERT_EQ(tally("new book.xlsx").status, 0);
  fs::create_directory(path("elsewhere"));
  for (const auto& e : fs::directory_iterator(lib_dir())) {
    if (e.path().extension() == ".so" && e.path().filename().string().starts_with("Tally"))
      fs::copy_file(e.path(), dir_ / "elsewhere" / e.path().filename());
  }
  const std::string register_elsewhere =
      "cd " + quoted(dir_.string()) + " && TALLY_REGISTRY=" + quoted(path("registry")) +
      " TALLY_LIB_DIR=elsewhere " + quoted(TALLY_BINARY_DIR "/bin/tally") +
      " register >/dev/null 2>&1";
  ASSERT_EQ(std::system(register_elsewhere.c_str()), 0);
  fs::remove_all(path("elsewhere"));

  const std::string shipped = fs::canonical(fs::path(lib_dir()) / "Tallyopen3.so").string();
  for (const char* registry : {"stale", "fresh"}) {
    SCOPED_TRACE(registry);
    Outcome r = tally("open book.xlsx");
    EXPECT_EQ(r.err.find("error 429"), std::string::npos) << r.err;
    EXPECT_NE(read("registry").find("\\InprocServer32\t" + shipped + "\n"), std::string::npos);
    EXPECT_EQ(read("registry").find("elsewhere/Tallyopen3.so"), std::string::npos);
    fs::remove(path("registry"));
  }
}

// The exam described in the first set-up form, then the head-teacher path
// with three subjects and no comprehensive total.
constexpr const char* kExamAnswers =
    "set UserForm1.TextBox1 一中\n"
    "set UserForm1.TextBox2 2026\n"
    "set UserForm1.TextBox3 期末考试\n"
    "select UserForm1.OptionButton2\n"
    "select UserForm1.OptionButton3\n"
    "set UserForm1.TextBox4 2026-12-01\n"
    "set UserForm1.TextBox5 2026-12-02\n";
constexpr const char* kClassAnswers =
    "click UserForm1.CommandButton1\n"
    "set UserForm2.TextBox1 王老师\n"
    "tick UserForm2.CheckBox1\n"
    "tick UserForm2.CheckBox2\n"
    "tick UserForm2.CheckBox3\n"
    "select UserForm2.OptionButton2\n"
    "click UserForm2.CommandButton1\n";
// The grade-group path: one class, the same three subjects.
constexpr const char* kGradeAnswers =
    "click UserForm1.CommandButton2\n"
    "set UserForm3.TextBox1 1\n"
    "tick UserForm3.CheckBox1\n"
    "tick UserForm3.CheckBox2\n"
    "tick UserForm3.CheckBox3\n"
    "select UserForm3.OptionButton2\n"
    "click UserForm3.CommandButton2\n";
// The report's name is the class statistics title: school, year, "年", term,
// grade, "年级", exam, class label, "班成绩统计表".
constexpr const char* kClassReport = "一中2026年秋季学期高一年级期末考试101班成绩统计表.xls";

class HostFlow : public HostProgram {
 protected:
  // A class workbook set up from an answers file, its scores typed and its
  // statistics run: the class report is written beside it.
  void make_class_report() {
    write("class-answers.txt", std::string(kExamAnswers) + kClassAnswers);
    write("scores.csv", "10101,张三,95,90,80\n10102,李四,85,70,60\n");
    ASSERT_EQ(tally("new class.xlsx").status, 0);
    Outcome setup = tally("setup class.xlsx --answers class-answers.txt");
    ASSERT_EQ(setup.status, 0) << setup.err;
    EXPECT_EQ(setup.out, "message: 立马保存，这是习惯\nset-up of " + path("class.xlsx") +
                             " done; sheets: 登分表\nthe set-up saved the workbook\n");
    ASSERT_EQ(tally("type class.xlsx scores.csv").status, 0);
    Outcome calc = tally("calc class.xlsx");
    ASSERT_EQ(calc.status, 0) << calc.err;
    EXPECT_NE(calc.out.find("class report: " + path(kClassReport) + "\n"), std::string::npos)
        << calc.out;
    EXPECT_EQ(calc.out.find("prompt: "), std::string::npos);
  }
};

// A class workbook's life as the host drives it: the statistics run a second
// time replaces the report it wrote (the replace prompt takes its default
// Yes), and the import is refused because the set-up hid the ImportButton.
TEST_F(HostFlow, ClassWorkbookThroughSetupTypeAndCalc) {
  make_class_report();
  const std::string report = path(kClassReport);
  Outcome second = tally("calc class.xlsx");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(
      second.out.find("prompt: A file named '" + report +
                      "' already exists in this location. Do you want to replace it? [Yes]\n"),
      std::string::npos)
      << second.out;
  EXPECT_NE(second.out.find("class report: " + report + "\n"), std::string::npos);
  EXPECT_EQ(tally("show " + quoted(report) + " --csv --range A1:G3").out,
            "学号,姓名,语文,数学,英语,总分,名次\r\n"
            "10101,张三,95,90,80,265,1\r\n"
            "10102,李四,85,70,60,215,2\r\n");

  const std::string book = read("class.xlsx");
  Outcome import = tally("import class.xlsx " + quoted(report));
  EXPECT_EQ(import.status, 1);
  EXPECT_EQ(import.err,
            "tally: error 1004 (tally): the ImportButton CommandButton1 of class.xlsx is hidden "
            "(the grade is complete, or this is a class workbook): there is nothing to click\n");
  EXPECT_EQ(read("class.xlsx"), book);
}

// A grade of one class: the one import completes it, the host answers the
// dialog with the report, saves the grade workbook and names the grade
// report; a further import finds the button hidden.
TEST_F(HostFlow, GradeWorkbookImportsItsOneClass) {
  make_class_report();
  write("grade-answers.txt", std::string(kExamAnswers) + kGradeAnswers);
  ASSERT_EQ(tally("new grade.xlsx").status, 0);
  Outcome setup = tally("setup grade.xlsx --answers grade-answers.txt");
  ASSERT_EQ(setup.status, 0) << setup.err;
  EXPECT_NE(setup.out.find("sheets: 登分表, 统计表, 教师表\n"), std::string::npos) << setup.out;

  Outcome import = tally(std::string("import grade.xlsx ") + quoted(kClassReport));
  ASSERT_EQ(import.status, 0) << import.err;
  EXPECT_EQ(
      import.out,
      "dialog: 请选择一个班的成绩表，单击“打开”" + std::string(27, ' ') + "Merrow友情提示 [" +
          path(kClassReport) +
          "]\n"
          "message: 您已经全部导入所有班级成绩，计算机将自动为您导出新工作簿，在与本工作簿同一"
          "文件夹下\n"
          "[1/1] " +
          kClassReport +
          ": class 101, 2 students\n"
          "saved " +
          path("grade.xlsx") +
          "\n"
          "grade report: " +
          path("一中2026年秋季学期高一年级期末考试成绩统计表.xls") + "\n");
  EXPECT_EQ(tally("show grade.xlsx --csv --range A2:B3").out, "10101,张三\r\n10102,李四\r\n");

  const std::string book = read("grade.xlsx");
  Outcome again = tally(std::string("import grade.xlsx ") + quoted(kClassReport));
  EXPECT_EQ(again.status, 1);
  EXPECT_TRUE(
      again.err.starts_with("tally: error 1004 (tally): the ImportButton CommandButton1 of "
                            "grade.xlsx is hidden"))
      << again.err;
  EXPECT_EQ(read("grade.xlsx"), book);
}

}  // namespace
