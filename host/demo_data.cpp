#include "host/demo_data.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace tally::host {

namespace {

constexpr std::array<std::string_view, 20> kFamilyNames = {"王", "李", "张", "刘", "陈", "杨", "赵",
                                                           "黄", "周", "吴", "徐", "孙", "胡", "朱",
                                                           "高", "林", "何", "郭", "马", "罗"};
constexpr std::array<std::string_view, 30> kGivenNames = {
    "伟", "芳", "娜",   "敏", "静",   "丽",   "强",   "磊",   "军",   "洋",
    "勇", "艳", "杰",   "娟", "涛",   "明",   "超",   "秀英", "霞",   "平",
    "刚", "晨", "浩然", "宇", "欣怡", "子涵", "梓萱", "一诺", "思远", "雨桐"};

// The nine subjects in the set-up's order: 语文 数学 英语 of 150 marks, then
// 政治 历史 地理 物理 化学 生物 of 100.
constexpr int kSubjects = 9;
int full_marks(int subject) { return subject < 3 ? 150 : 100; }

// Pairs of students with equal rows, so the totals tie and share a place.
constexpr int kTwinOf[][2] = {{8, 7}, {21, 20}, {36, 35}};
constexpr int kAbsent = 42;  // sat no paper: every score empty

std::string_view family(int n) { return kFamilyNames[n % kFamilyNames.size()]; }

std::string student_name(int c, int i) {
  return std::string(family(i * 3 + c * 7)) +
         std::string(kGivenNames[(i * 7 + c) % kGivenNames.size()]);
}

// Between half and all of the full marks, spread by a fixed mix of the
// class, the student and the subject.
int score(int c, int i, int subject) {
  const int half = full_marks(subject) / 2;
  return half + (i * 37 + subject * 53 + c * 71 + i * subject * 13 + i * i * 7) % (half + 1);
}

// A few papers are missing: the cell stays empty.
bool missing(int i, int subject) {
  return i == kAbsent || (i == 15 && subject == 3) || (i == 33 && (subject == 6 || subject == 7));
}

std::string scores_csv(int c) {
  std::string csv;
  for (int i = 1; i <= kDemoStudents; ++i) {
    int from = i;
    for (const auto& twin : kTwinOf)
      if (twin[0] == i) from = twin[1];
    char number[8];
    std::snprintf(number, sizeof number, "10%d%02d", c, i);  // class 10c, student i
    csv += std::string(number) + "," + student_name(c, i);
    for (int s = 0; s < kSubjects; ++s)
      csv += "," + (missing(from, s) ? std::string() : std::to_string(score(c, from, s)));
    csv += "\n";
  }
  return csv;
}

// UserForm1: the exam every workbook of the demo shares.
constexpr const char* kExamAnswers =
    "set UserForm1.TextBox1 第一中学\n"
    "set UserForm1.TextBox2 2026\n"
    "set UserForm1.TextBox3 期末考试\n"
    "select UserForm1.OptionButton2\n"
    "select UserForm1.OptionButton3\n"
    "set UserForm1.TextBox4 2027-01-19\n"
    "set UserForm1.TextBox5 2027-01-21\n";

// UserForm1 (the exam), then the head-teacher path: every one of the nine
// subjects ticked with its teacher, and both comprehensive columns chosen.
std::string answers(int c) {
  std::string a = std::string(kExamAnswers) + "click UserForm1.CommandButton1\n";
  // Head teachers take even places in the table, subject teachers odd ones,
  // so nobody in a class holds two posts.
  a += "set UserForm2.TextBox1 " + std::string(family(c * 6)) + "老师\n";
  for (int box = 4; box <= kSubjects; ++box)
    a += "tick UserForm2.CheckBox" + std::to_string(box) + "\n";
  for (int s = 0; s < kSubjects; ++s)
    a += "set UserForm2.TextBox" + std::to_string(s + 2) + " " +
         std::string(family(c * 6 + 2 * s + 1)) + "老师\n";
  a += "select UserForm2.OptionButton1\n"
       "select UserForm5.OptionButton1\n"
       "click UserForm5.CommandButton1\n"
       "click UserForm2.CommandButton1\n";
  return a;
}

}  // namespace

std::string demo_grade_answers() {
  // 语文 数学 英语 are ticked on the grade form already.
  std::string a = std::string(kExamAnswers) + "click UserForm1.CommandButton2\n" +
                  "set UserForm3.TextBox1 " + std::to_string(kDemoClasses) + "\n";
  for (int box = 4; box <= kSubjects; ++box)
    a += "tick UserForm3.CheckBox" + std::to_string(box) + "\n";
  return a +
         "select UserForm3.OptionButton1\n"
         "select UserForm5.OptionButton1\n"
         "click UserForm5.CommandButton1\n"
         "click UserForm3.CommandButton2\n";
}

std::vector<DemoClass> demo_classes() {
  std::vector<DemoClass> classes;
  for (int c = 1; c <= kDemoClasses; ++c) {
    const std::string label = "10" + std::to_string(c);
    classes.push_back({label, "class-" + label + ".xlsx", answers(c), scores_csv(c)});
  }
  return classes;
}

}  // namespace tally::host
