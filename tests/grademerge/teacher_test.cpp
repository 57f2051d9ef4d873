// The teacher table: the finished statistics sheet set out by teacher on
// "教师表", with subtotal rows, collective fillers, merges, frame and date row.
#include <cmath>
#include <string>
#include <vector>

#include "grade_fixture.h"
#include "platform/app/constants.h"
#include "platform/runtime/error.h"

namespace tally::grademerge::testing {
namespace {

using rt::Ref;
using rt::Variant;

const Variant kEmpty;
const char* const kStatsTitle = "一中2016年秋季学期高二年级期末考试成绩统计表";
const char* const kExamDates = "2016.1.10至2016.1.12";
constexpr double kRunDay = 42394;  // 25 January 2016

// One class of a block: its label, its teacher and C to J of its slot.
struct ClassLine {
  Variant label;
  const char* teacher;
  std::vector<Variant> figures;
};

// A block of the statistics sheet; `pass` is the pass-mark text, or null for
// a block without one ("‖" in E and F of the title row).
struct BlockLayout {
  const char* name;
  Variant full;
  const char* pass;
  std::vector<ClassLine> classes;
  std::vector<Variant> whole;  // B to J of the whole-grade rows
};

const std::vector<Variant> kHeaderFigures = {txt("实考人数"), txt("平均分"),  txt("及格人数"),
                                             txt("及格率"),   txt("最高分"),  txt("最高姓名"),
                                             txt("最低分"),   txt("最低姓名")};

class TeacherTable : public GradeTest {
 protected:
  // A grade workbook whose "统计表" is laid out as the grade finishing leaves
  // it: values only, each slot and the whole-grade rows merged over three
  // rows in A to J with their values in the first row, "统计表" active.
  void build_grade(const std::vector<BlockLayout>& blocks, Variant class_count = {}) {
    grade = app->workbooks()->add();
    Ref<app::Worksheet> score = grade->sheets(at(1));
    score->set_name("登分表");
    Ref<app::Worksheet> stats = grade->sheets()->add(kEmpty, Variant(score));
    stats->set_name("统计表");
    grade->sheets()->add(kEmpty, Variant(stats))->set_name("教师表");
    app->set_this_workbook(grade);
    app->set_today([] { return kRunDay; });
    const size_t n = blocks.front().classes.size();
    score->range("C5007")->set_value(class_count.is_empty() ? num(double(n)) : class_count);
    score->range("C5010")->set_value(txt(kExamDates));

    stats->range("A1")->set_value(txt(kStatsTitle));
    int row = 2;
    for (size_t b = 0; b < blocks.size(); ++b) {
      const BlockLayout& block = blocks[b];
      const bool total = std::string(block.name) == "总分";
      put(stats, row, 1,
          {txt(block.name), txt(total ? "最高可到：" : "满分："), block.full, txt("‖"),
           txt(block.pass ? "及格分：" : "‖"), txt(block.pass ? block.pass : "‖"), txt("‖"),
           txt("‖"), txt("‖"), txt("‖")});
      put(stats, row + 1, 1, {txt("班级"), txt(b + 1 == blocks.size() ? "班主任" : "任课教师")});
      put(stats, row + 1, 3, kHeaderFigures);
      put(stats, row + 1, 11, {txt("分数段"), txt("90-100")});
      row += 2;
      for (const ClassLine& c : block.classes) {
        put(stats, row, 1, {c.label, txt(c.teacher)});
        put(stats, row, 3, c.figures);
        slot(stats, row);
        row += 3;
      }
      put(stats, row, 1, {txt("全年级")});
      put(stats, row, 2, block.whole);
      slot(stats, row);
      row += 3;
    }
    stats->select();
  }

  static void put(const Ref<app::Worksheet>& ws, int row, int col, const std::vector<Variant>& vs) {
    for (size_t i = 0; i < vs.size(); ++i) ws->cells(row, col + int(i))->set_value(vs[i]);
  }
  // Three rows merged column by column in A to J, the row kinds in K.
  static void slot(const Ref<app::Worksheet>& ws, int row) {
    for (int c = 1; c <= 10; ++c) ws->range(ws->cells(row, c), ws->cells(row + 2, c))->merge();
    put(ws, row, 11, {txt("人数")});
    put(ws, row + 1, 11, {txt("向上累计")});
    put(ws, row + 2, 11, {txt("此段占比")});
  }

  Ref<app::Worksheet> teachers() const { return sheet(at(3)); }

  // Rows from `first` on, A to J, cell by cell.
  void expect_rows(int first, const std::vector<std::vector<Variant>>& rows) const {
    for (size_t r = 0; r < rows.size(); ++r) {
      for (int c = 1; c <= 10; ++c) {
        const Variant want = c <= int(rows[r].size()) ? rows[r][c - 1] : kEmpty;
        const Variant got = teachers()->cells(first + int(r), c)->value();
        const std::string where = teachers()->cells(first + int(r), c)->address(false);
        if (want.is_number() && got.is_number()) {
          EXPECT_NEAR(got.number(), want.number(), 1e-12) << where;
        } else {
          EXPECT_EQ(got, want) << where;
        }
      }
    }
  }
  std::string merge_of(const std::string& cell) const {
    return teachers()->range(cell)->merge_area()->address(false);
  }
  // Labels of column A from row 3 to `last`, to see where subtotals went.
  std::vector<Variant> column_a(int last) const {
    std::vector<Variant> out;
    for (int r = 3; r <= last; ++r) out.push_back(teachers()->cells(r, 1)->value());
    return out;
  }
};

// Separators and headers of a 语文 block with full marks 150.
std::vector<Variant> chinese_title() {
  return {txt("语文"), txt("满分："), num(150), txt("‖"), txt("及格分："),
          txt("≥90"),  txt("‖"),      txt("‖"), txt("‖"), txt("‖")};
}
std::vector<Variant> header(const char* who) {
  std::vector<Variant> h = {txt(who), txt("班级")};
  h.insert(h.end(), kHeaderFigures.begin(), kHeaderFigures.end());
  return h;
}

// The three classes of the usual grade: 李明 teaches 101 and 103 and 王芳
// 102; the head teachers stand in an order that is not their pinyin order.
std::vector<BlockLayout> three_classes() {
  return {
      {"语文",
       num(150),
       "≥90",
       {{num(101),
         "李明",
         {num(40), num(90), num(36), num(0.9), num(148), txt("甲一"), num(30), txt("甲二")}},
        {num(102),
         "王芳",
         {num(50), num(70), num(30), num(0.6), num(140), txt("乙一"), num(20), txt("乙二")}},
        {num(103),
         "李明",
         {num(60), num(80), num(45), num(0.75), num(145), txt("丙一"), num(25), txt("丙二")}}},
       {txt("▃▃"), num(150), num(79.5), num(111), num(0.74), num(148), txt("甲一"), num(20),
        txt("乙二")}},
      {"总分",
       num(450),
       nullptr,
       {{num(101),
         "赵一",
         {num(40), num(400), num(30), num(0.75), num(440), txt("甲一"), num(300), txt("甲二")}},
        {num(102),
         "钱二",
         {num(50), num(380), num(35), num(0.7), num(430), txt("乙一"), num(280), txt("乙二")}},
        {num(103),
         "孙三",
         {num(60), num(390), num(40), num(0.66), num(435), txt("丙一"), num(290), txt("丙二")}}},
       {txt("▃▃"), num(150), num(390), txt("▃▃"), txt("▃▃"), num(440), txt("甲一"), num(280),
        txt("乙二")}},
  };
}

TEST_F(TeacherTable, ThreeClassesCellByCell) {
  build_grade(three_classes());
  ASSERT_EQ(call_error("ji7"), 0);

  EXPECT_EQ(value(at(3), "A1"), txt("一中2016年秋季学期高二年级期末考试成绩统计表——教师明细表"));
  expect_rows(2, {{txt("考试日期："), kEmpty, txt(kExamDates), kEmpty, kEmpty, kEmpty,
                   txt("填表日期"), txt("：2016/1/25")}});
  expect_rows(3, {
                     chinese_title(),
                     header("任课教师"),
                     {txt("李明"), num(101), num(40), num(90), num(36), num(0.9), num(148),
                      txt("甲一"), num(30), txt("甲二")},
                     {kEmpty, num(103), num(60), num(80), num(45), num(0.75), num(145), txt("丙一"),
                      num(25), txt("丙二")},
                     {txt("小计："), kEmpty, num(100), num(84), num(81), num(0.81)},
                     {txt("王芳"), num(102), num(50), num(70), num(30), num(0.6), num(140),
                      txt("乙一"), num(20), txt("乙二")},
                     // A teacher with one class: the subtotal repeats that class.
                     {txt("小计："), kEmpty, num(50), num(70), num(30), num(0.6)},
                     {txt("全年级"), txt("▃▃"), num(150), num(79.5), num(111), num(0.74), num(148),
                      txt("甲一"), num(20), txt("乙二")},
                     {txt("总分"), txt("最高可到："), num(450), txt("‖"), txt("‖"), txt("‖"),
                      txt("‖"), txt("‖"), txt("‖"), txt("‖")},
                     header("班主任"),
                     {txt("赵一"), num(101), num(40), num(400), num(30), num(0.75), num(440),
                      txt("甲一"), num(300), txt("甲二")},
                     {txt("钱二"), num(102), num(50), num(380), num(35), num(0.7), num(430),
                      txt("乙一"), num(280), txt("乙二")},
                     {txt("孙三"), num(103), num(60), num(390), num(40), num(0.66), num(435),
                      txt("丙一"), num(290), txt("丙二")},
                     {txt("全年级"), txt("▃▃"), num(150), num(390), txt("▃▃"), txt("▃▃"), num(440),
                      txt("甲一"), num(280), txt("乙二")},
                     {},  // nothing below the table
                 });

  EXPECT_EQ(merge_of("A5"), "A5:A6");
  for (const char* single : {"A7", "A8", "A13", "A14", "B5"}) EXPECT_EQ(merge_of(single), single);

  // The frame spans A3:J16: medium outline, thin lines inside, nothing on
  // the date row or below.
  auto edge = [&](const char* cell, int32_t which) {
    return teachers()->range(cell)->borders(which)->weight();
  };
  EXPECT_EQ(edge("A3", app::xlEdgeTop), app::xlMedium);
  EXPECT_EQ(edge("A3", app::xlEdgeLeft), app::xlMedium);
  EXPECT_EQ(edge("J16", app::xlEdgeRight), app::xlMedium);
  EXPECT_EQ(edge("J16", app::xlEdgeBottom), app::xlMedium);
  EXPECT_EQ(edge("E9", app::xlEdgeTop), app::xlThin);
  EXPECT_EQ(teachers()->range("A2")->borders(app::xlEdgeLeft)->line_style(), app::xlLineStyleNone);
  EXPECT_EQ(teachers()->range("A17")->borders(app::xlEdgeLeft)->line_style(), app::xlLineStyleNone);

  EXPECT_EQ(teachers()->range("F7")->number_format(), "0.00%");
  EXPECT_EQ(teachers()->range("F200")->number_format(), "0.00%");
  EXPECT_EQ(teachers()->range("A1")->font()->size(), 22);
  EXPECT_EQ(teachers()->range("A2")->font()->size(), 11);
  EXPECT_EQ(teachers()->range("J2")->font()->size(), 11);

  // No scratch value is left and everything is a value.
  EXPECT_EQ(teachers()->range("K2:P4999")->values().filled(), 0u);
  for (int r = 1; r <= 30; ++r)
    for (int c = 1; c <= 20; ++c)
      EXPECT_FALSE(teachers()->cells(r, c)->has_formula())
          << teachers()->cells(r, c)->address(false);

  EXPECT_EQ(app->active_sheet()->name(), "教师表");
  EXPECT_EQ(app->selection()->address(false), "2:2");
}

TEST_F(TeacherTable, CollectiveBlockHasFillersAndOneMergeNoSubtotal) {
  // The pass columns of the comprehensive block hold numbers here, so that
  // the fillers the table writes show.
  std::vector<BlockLayout> blocks = three_classes();
  blocks[0] = {"文综",
               num(300),
               nullptr,
               {{num(101), "集体", {num(40), num(200), num(1), num(0.1)}},
                {num(102), "集体", {num(50), num(210), num(2), num(0.2)}},
                {num(103), "集体", {num(60), num(190), num(3), num(0.3)}}},
               {txt("▃▃"), num(150), num(200), num(6), num(0.6)}};
  build_grade(blocks);
  ASSERT_EQ(call_error("ji7"), 0);

  expect_rows(3, {
                     {txt("文综"), txt("满分："), num(300), txt("‖"), txt("‖"), txt("‖"), txt("‖"),
                      txt("‖"), txt("‖"), txt("‖")},
                     header("任课教师"),
                     {txt("集体"), num(101), num(40), num(200), num(1), num(0.1)},
                     {kEmpty, num(102), num(50), num(210), txt("▃▃"), txt("▃▃")},
                     {kEmpty, num(103), num(60), num(190), txt("▃▃"), txt("▃▃")},
                     {txt("全年级"), txt("▃▃"), num(150), num(200), txt("▃▃"), txt("▃▃")},
                     {txt("总分"), txt("最高可到："), num(450), txt("‖"), txt("‖"), txt("‖"),
                      txt("‖"), txt("‖"), txt("‖"), txt("‖")},
                 });
  EXPECT_EQ(merge_of("A5"), "A5:A7");
  EXPECT_EQ(teachers()->range("A14")->value(), txt("全年级"));  // the total's block ends the table
  EXPECT_EQ(teachers()->range("A15")->value(), kEmpty);
}

TEST_F(TeacherTable, ListeningSubtotalsCountNoPasses) {
  std::vector<BlockLayout> blocks = three_classes();
  const Variant f = txt("▃▃");
  blocks[0] = {"听力",
               num(30),
               nullptr,
               {{num(101), "李明", {num(40), num(25), f, f}},
                {num(102), "王芳", {num(50), num(20), f, f}},
                {num(103), "李明", {num(60), num(22.5), f, f}}},
               {f, num(150), num(22.3), num(0), num(0)}};
  build_grade(blocks);
  ASSERT_EQ(call_error("ji7"), 0);

  expect_rows(3, {
                     {txt("听力"), txt("满分："), num(30), txt("‖"), txt("‖"), txt("‖"), txt("‖"),
                      txt("‖"), txt("‖"), txt("‖")},
                     header("任课教师"),
                     {txt("李明"), num(101), num(40), num(25), f, f},
                     {kEmpty, num(103), num(60), num(22.5), f, f},
                     {txt("小计："), kEmpty, num(100), num(23.5), num(0), num(0)},
                     {txt("王芳"), num(102), num(50), num(20), f, f},
                     {txt("小计："), kEmpty, num(50), num(20), num(0), num(0)},
                     {txt("全年级"), f, num(150), num(22.3), num(0), num(0)},
                 });
  EXPECT_EQ(teachers()->range("F7")->number_format(), "0.00%");
}

TEST_F(TeacherTable, AlternatingTeachersStandTogetherInPinyinOrder) {
  // 陈 (chen) sorts before 张 (zhang) in pinyin, after it by code point.
  auto line = [](double label, const char* who, double people) {
    return ClassLine{num(label), who, {num(people), num(80), num(10), num(10 / people)}};
  };
  std::vector<BlockLayout> blocks = three_classes();
  blocks[0].classes = {line(101, "张伟", 40), line(102, "陈静", 50), line(103, "张伟", 60),
                       line(104, "陈静", 50)};
  blocks[1].classes.push_back(line(104, "周四", 50));
  build_grade(blocks);
  ASSERT_EQ(call_error("ji7"), 0);

  std::vector<Variant> b;
  for (int r = 5; r <= 10; ++r) b.push_back(teachers()->cells(r, 2)->value());
  EXPECT_EQ(b, (std::vector<Variant>{num(102), num(104), kEmpty, num(101), num(103), kEmpty}));
  EXPECT_EQ(column_a(11),
            (std::vector<Variant>{txt("语文"), txt("任课教师"), txt("陈静"), kEmpty, txt("小计："),
                                  txt("张伟"), kEmpty, txt("小计："), txt("全年级")}));
  EXPECT_EQ(merge_of("A5"), "A5:A6");
  EXPECT_EQ(merge_of("A8"), "A8:A9");
  expect_rows(7, {{txt("小计："), kEmpty, num(100), num(80), num(20), num(0.2)}});
}

// A class whose figures are 0 and a title row without full marks are not
// subtotal rows: they keep their figures, and the class counts in its
// teacher's subtotal.
TEST_F(TeacherTable, ZeroFiguresStayClassFigures) {
  std::vector<BlockLayout> blocks = three_classes();
  blocks[0].full = kEmpty;
  blocks[0].classes[2].figures = {num(20), num(0),      num(0), num(0),
                                  num(0),  txt("丙一"), num(0), txt("丙二")};
  build_grade(blocks);
  ASSERT_EQ(call_error("ji7"), 0);

  EXPECT_EQ(value(at(3), "C3"), kEmpty);
  expect_rows(5, {
                     {txt("李明"), num(101), num(40), num(90), num(36), num(0.9), num(148),
                      txt("甲一"), num(30), txt("甲二")},
                     {kEmpty, num(103), num(20), num(0), num(0), num(0), num(0), txt("丙一"),
                      num(0), txt("丙二")},
                     {txt("小计："), kEmpty, num(60), num(60), num(36), num(0.6)},
                 });
}

// With the total's block alone nothing is sorted or totalled.
TEST_F(TeacherTable, TotalBlockAloneKeepsItsOrder) {
  build_grade({three_classes()[1]});
  ASSERT_EQ(call_error("ji7"), 0);
  EXPECT_EQ(column_a(8), (std::vector<Variant>{txt("总分"), txt("班主任"), txt("赵一"), txt("钱二"),
                                               txt("孙三"), txt("全年级")}));
  EXPECT_EQ(value(at(3), "B5"), num(101));
  EXPECT_EQ(value(at(3), "A9"), kEmpty);
  EXPECT_EQ(teachers()->range("K2:P4999")->values().filled(), 0u);
}

TEST_F(TeacherTable, BadStatisticsEndTheMethodWithItsError) {
  struct Case {
    const char* what;
    void (*spoil)(std::vector<BlockLayout>&, Variant& class_count);
    int error;
  };
  const Case cases[] = {
      {"a class count that is no number",
       [](std::vector<BlockLayout>&, Variant& n) { n = txt("三"); }, rt::err::kTypeMismatch},
      {"an average that is an error value",
       [](std::vector<BlockLayout>& b, Variant&) {
         b[0].classes[0].figures[1] = Variant(rt::CellError::Div0);
       },
       rt::err::kTypeMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BlockLayout> blocks = three_classes();
    Variant n;
    c.spoil(blocks, n);
    build_grade(blocks, n);
    EXPECT_EQ(call_error("ji7"), c.error);
    grade->close(Variant(false));
  }
}

TEST_F(TeacherTable, NoWholeGradeRowsIsAnError) {
  build_grade(three_classes());
  Ref<app::Worksheet> stats = sheet(at(2));
  for (int r = 1; r <= 40; ++r)
    if (stats->cells(r, 1)->value() == txt("全年级")) stats->cells(r, 1)->set_value(txt("合计"));
  EXPECT_EQ(call_error("ji7"), rt::err::kDivisionByZero);
}

// The whole way: class reports made by the class run, imported, the grade
// finished by the earlier methods, then the teacher table.
TEST_F(GradeTest, TeacherTableOfImportedGrade) {
  make_grade(3, {"语文"});
  app->set_today([] { return kRunDay; });
  const std::vector<std::filesystem::path> reports = {
      make_report(
          {"101", "赵一", {"李明"}, {{"10101", "甲一", {num(95)}}, {"10102", "甲二", {num(40)}}}}),
      make_report(
          {"102", "钱二", {"王芳"}, {{"10201", "乙一", {num(100)}}, {"10202", "乙二", {num(90)}}}}),
      make_report(
          {"103", "孙三", {"李明"}, {{"10301", "丙一", {num(30)}}, {"10302", "丙二", {num(50)}}}}),
  };
  for (const auto& report : reports) import_steps(report);
  for (const char* step : {"ji4", "ji3", "ji6", "ji7"}) {
    std::string why;
    ASSERT_EQ(call_error(step, &why), 0) << step << ": " << why;
  }

  Ref<app::Worksheet> t = sheet(at(3));
  auto row = [&](int r) {
    std::vector<Variant> v;
    for (int c = 1; c <= 6; ++c) v.push_back(t->cells(r, c)->value());
    return v;
  };
  EXPECT_EQ(row(4), (std::vector<Variant>{txt("任课教师"), txt("班级"), txt("实考人数"),
                                          txt("平均分"), txt("及格人数"), txt("及格率")}));
  EXPECT_EQ(row(5),
            (std::vector<Variant>{txt("李明"), num(101), num(2), num(67.5), num(1), num(0.5)}));
  EXPECT_EQ(row(6), (std::vector<Variant>{kEmpty, num(103), num(2), num(40), num(0), num(0)}));
  std::vector<Variant> subtotal = row(7);
  EXPECT_EQ(subtotal[0], txt("小计："));
  EXPECT_EQ(subtotal[2], num(4));
  EXPECT_EQ(subtotal[3], num(53.75));  // (2 × 67.5 + 2 × 40) / 4
  EXPECT_EQ(subtotal[4], num(1));
  EXPECT_EQ(subtotal[5], num(0.25));
  EXPECT_EQ(row(8), (std::vector<Variant>{txt("王芳"), num(102), num(2), num(95), num(2), num(1)}));
  EXPECT_EQ(row(9), (std::vector<Variant>{txt("小计："), kEmpty, num(2), num(95), num(2), num(1)}));
  EXPECT_EQ(t->range("A10")->value(), txt("全年级"));
  EXPECT_EQ(t->range("C10")->value(), num(6));
  EXPECT_EQ(t->range("A11")->value(), txt("总分"));
  EXPECT_EQ(t->range("A12")->value(), txt("班主任"));
  EXPECT_EQ((std::vector<Variant>{t->range("A13")->value(), t->range("A14")->value(),
                                  t->range("A15")->value()}),
            (std::vector<Variant>{txt("赵一"), txt("钱二"), txt("孙三")}));
  EXPECT_EQ(t->range("A16")->value(), txt("全年级"));
  EXPECT_EQ(t->range("H2")->value(), txt("：2016/1/25"));
  EXPECT_EQ(t->range("K2:P4999")->values().filled(), 0u);
}

}  // namespace
}  // namespace tally::grademerge::testing
