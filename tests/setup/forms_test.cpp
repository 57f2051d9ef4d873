// The chain of forms as the person meets it: binding, closing, going back,
// the dialogs of "是", the subject boxes, and the three editions.
#include "setup_fixture.h"

namespace tally::setup_test {
namespace {

const Variant E;

TEST_F(SetupTest, WithoutRunningExcelKslFailsAndShowsNothing) {
  new_host("class.xlsx");
  Ref<com::IDispatch> obj = create();
  // No action is given: a form shown would end the call with another error.
  EXPECT_EQ(error_of([&] { ksl("", obj); }), 429);
  Variant held = com::get_property(*obj, "xlapp");
  ASSERT_TRUE(held.is_object());
  EXPECT_FALSE(held.as_object());
}

// The close box of UserForm1 ends ksl with the workbook untouched and
// discards what was typed; ksl has bound xlapp.
TEST_F(SetupTest, CloseBoxEndsTheSetUpAndDiscardsUserForm1) {
  run_excel();
  new_host("class.xlsx");
  Ref<com::IDispatch> obj = create();
  EXPECT_EQ(ksl("set UserForm1.TextBox1 一中\nclose UserForm1\n", obj), "");
  EXPECT_EQ(com::get_property(*obj, "xlapp").as_object(), Ref<rt::Object>(app_));
  EXPECT_EQ(sheet()->range("A1")->value(), E);
  EXPECT_TRUE(import_button_visible());
  ksl("click UserForm1.CommandButton1\nclick UserForm2.CommandButton1\n");
  EXPECT_EQ(sheet()->range("C5000")->value(), E);
}

// Two objects of the class meet the same forms; UserForm1, only hidden by its
// path button, comes back with the values typed in the earlier ksl.
TEST_F(SetupTest, ObjectsShareTheFormsAcrossKslCalls) {
  run_excel();
  new_host("class.xlsx");
  ksl("set UserForm1.TextBox1 一中\nclick UserForm1.CommandButton1\nclose UserForm2\n", create());
  ksl("click UserForm1.CommandButton1\nclick UserForm2.CommandButton1\n", create());
  EXPECT_EQ(sheet()->range("C5000")->value(), Variant("一中"));
}

// "返回上一步": UserForm2 comes back with its design-time state, UserForm1
// with what was typed.
TEST_F(SetupTest, HeadTeacherBackButton) {
  run_excel();
  new_host("class.xlsx");
  ksl("set UserForm1.TextBox1 一中\nclick UserForm1.CommandButton1\nset UserForm2.TextBox1 张老师\n"
      "tick UserForm2.CheckBox4\nselect UserForm2.OptionButton1\nclick UserForm2.CommandButton2\n"
      "click UserForm1.CommandButton1\nclick UserForm2.CommandButton1\n");
  expect_row(sheet(), 1, {"学号", "姓名", "语文", "数学", "英语", "总分", "名次"});
  expect_cells(sheet(), {{"C5000", "一中"}, {"C5007", E}});
}

// A subject's boxes hide when it is unticked and keep their texts.
TEST_F(SetupTest, UntickedSubjectKeepsItsHiddenTexts) {
  run_excel();
  new_host("class.xlsx");
  ksl("click UserForm1.CommandButton1\ntick UserForm2.CheckBox4\nset UserForm2.TextBox5 陈\n"
      "set UserForm2.TextBox14 90\nuntick UserForm2.CheckBox4\ntick UserForm2.CheckBox4\n"
      "click UserForm2.CommandButton1\n");
  expect_row(sheet(), 5005, {E, E, E, E, E, "陈"});
  expect_row(sheet(), 5006, {E, E, 150.0, 150.0, 150.0, 90.0, 540.0});
}

struct BoxCase {
  const char* name;
  const char* path_button;  // on UserForm1
  const char* form;
  const char* check_box;
  const char* box;
  bool shown;  // whether the box can be typed into once the subject is ticked
};

const BoxCase kBoxes[] = {
    {"ClassPoliticsTeacher", "CommandButton1", "UserForm2", "CheckBox4", "TextBox5", true},
    {"ClassPoliticsMarks", "CommandButton1", "UserForm2", "CheckBox4", "TextBox14", true},
    {"ClassListeningTeacher", "CommandButton1", "UserForm2", "CheckBox10", "TextBox22", true},
    {"ClassListeningMarks", "CommandButton1", "UserForm2", "CheckBox10", "TextBox23", true},
    {"ClassLevelMarks", "CommandButton1", "UserForm2", "CheckBox11", "TextBox20", false},
    {"ClassCareMarks", "CommandButton1", "UserForm2", "CheckBox12", "TextBox21", false},
    {"GradeBiologyMarks", "CommandButton2", "UserForm3", "CheckBox9", "TextBox22", true},
    {"GradeListeningMarks", "CommandButton2", "UserForm3", "CheckBox10", "TextBox23", true},
    {"GradeCareMarks", "CommandButton2", "UserForm3", "CheckBox12", "TextBox25", false},
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class SubjectBoxes : public SetupTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(SubjectBoxes, FollowTheTick) {
  const BoxCase& c = GetParam();
  run_excel();
  new_host("class.xlsx");
  const std::string f = c.form;
  const std::string set = "set " + f + "." + c.box + " 7\n";
  const std::string open = std::string("click UserForm1.") + c.path_button + "\n";
  // Hidden before the tick: typing into it is refused (the answers file fails).
  EXPECT_EQ(error_of([&] { ksl(open + set + "close " + f + "\n"); }), 1004);
  ASSERT_NO_THROW(ksl(open + "tick " + f + "." + c.check_box + "\nclose " + f + "\n"));
  if (c.shown)
    EXPECT_NO_THROW(ksl(open + "tick " + f + "." + c.check_box + "\n" + set + "close " + f + "\n"));
  else
    EXPECT_EQ(error_of([&] { ksl(open + "tick " + f + "." + c.check_box + "\n" + set); }), 1004);
}

INSTANTIATE_TEST_SUITE_P(Boxes, SubjectBoxes, ::testing::ValuesIn(kBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

struct YesCase {
  const char* name;
  const char* ticks;   // actions before "是", FORM standing for the set-up form
  const char* dialog;  // actions on the dialog that must come, or "" for none
};

// The dialog of "是" follows the ticks at the moment "是" is selected. A
// dialog that does not come, or one that comes unasked, breaks the answers.
const YesCase kYes[] = {
    {"NoneTicked", "", "click UserForm4.CommandButton1\n"},
    {"AllSixTicked",
     "tick FORM.CheckBox4\ntick FORM.CheckBox5\ntick FORM.CheckBox6\ntick FORM.CheckBox7\n"
     "tick FORM.CheckBox8\ntick FORM.CheckBox9\n",
     "click UserForm5.CommandButton1\n"},
    {"SomeTicked", "tick FORM.CheckBox7\ntick FORM.CheckBox8\ntick FORM.CheckBox9\n", ""},
    {"OnlyOtherSubjectsTicked", "tick FORM.CheckBox10\nuntick FORM.CheckBox1\n",
     "click UserForm4.CommandButton1\n"},
};

void PrintTo(const YesCase& c, std::ostream* os) { *os << c.name; }

std::string with_form(std::string text, const std::string& form) {
  for (size_t at; (at = text.find("FORM")) != std::string::npos;) text.replace(at, 4, form);
  return text;
}

class YesDialogs : public SetupTest,
                   public ::testing::WithParamInterface<std::tuple<YesCase, const char*>> {};

TEST_P(YesDialogs, ComeByTheTicks) {
  const auto& [c, form] = GetParam();
  run_excel();
  new_host("class.xlsx");
  const std::string path = std::string(form) == "UserForm2" ? "CommandButton1" : "CommandButton2";
  // Ticking after "是" brings no dialog.
  const std::string script =
      "click UserForm1." + path + "\n" + with_form(c.ticks, form) +
      with_form("select FORM.OptionButton1\n", form) + c.dialog +
      with_form("untick FORM.CheckBox8\ntick FORM.CheckBox8\nclose FORM\n", form);
  EXPECT_NO_THROW(ksl(script));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, YesDialogs,
                         ::testing::Combine(::testing::ValuesIn(kYes),
                                            ::testing::Values("UserForm2", "UserForm3")),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param);
                         });

// The three editions carry the same set-up.
struct Edition {
  const char* library;
  const char* prog_id;
};

void PrintTo(const Edition& c, std::ostream* os) { *os << c.library; }

class Editions : public SetupTest, public ::testing::WithParamInterface<Edition> {
 protected:
  void SetUp() override { load(GetParam().library, GetParam().prog_id); }
};

TEST_P(Editions, LayOutTheDefaultClassSheet) {
  run_excel();
  new_host("class.xlsx");
  ksl(std::string(kExamForm) + "click UserForm1.CommandButton1\nclick UserForm2.CommandButton1\n");
  expect_row(sheet(), 1, {"学号", "姓名", "语文", "数学", "英语", "总分", "名次"});
  expect_cells(sheet(), {{"C5000", "一中"}, {"C5011", 450.0}});
  EXPECT_TRUE(host_->saved());
}

INSTANTIATE_TEST_SUITE_P(All, Editions,
                         ::testing::Values(Edition{"Tallyform3.so", "Tallyform3.Tallyform33"},
                                           Edition{"Tallyform.so", "Tallyform.Tallyform1"},
                                           Edition{"Tallyform2.so", "Tallyform2.Tallyform22"}),
                         [](const auto& info) {
                           std::string lib = info.param.library;
                           return lib.substr(0, lib.find('.'));
                         });

}  // namespace
}  // namespace tally::setup_test
