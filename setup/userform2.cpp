// UserForm2, the head-teacher set-up form, with its handlers; its builders
// are in score_layout.cpp.
#include "platform/app/range.h"
#include "platform/app/worksheet.h"
#include "setup/score_layout.h"
#include "setup/setup_forms.h"

namespace tally::setup {

namespace {

using forms::ControlDef;
using forms::ControlKind;

struct Subject {
  const char* caption;
  bool ticked;
  const char* teacher_box;  // nullptr: the subject has no teacher
  const char* marks_box;
  const char* marks;
};

// The twelve subjects in their fixed order; the boxes of the first three are
// always shown, those of 4 to 10 follow the tick, those of 11 and 12 never show.
constexpr Subject kSubjects[] = {
    {"语文", true, "TextBox2", "TextBox11", "150"},
    {"数学", true, "TextBox3", "TextBox12", "150"},
    {"英语", true, "TextBox4", "TextBox13", "150"},
    {"政治", false, "TextBox5", "TextBox14", "100"},
    {"历史", false, "TextBox6", "TextBox15", "100"},
    {"地理", false, "TextBox7", "TextBox16", "100"},
    {"物理", false, "TextBox8", "TextBox17", "100"},
    {"化学", false, "TextBox9", "TextBox18", "100"},
    {"生物", false, "TextBox10", "TextBox19", "100"},
    {"听力", false, "TextBox22", "TextBox23", "30"},
    {"水平分", false, nullptr, "TextBox20", "22"},
    {"照顾分", false, nullptr, "TextBox21", "20"},
};

std::vector<ControlDef> controls() {
  std::vector<ControlDef> c = {
      {.kind = ControlKind::Label, .name = "Label1", .caption = "班主任："},
      {.kind = ControlKind::TextBox, .name = "TextBox1"},
      {.kind = ControlKind::CommandButton, .name = "CommandButton2", .caption = "返回上一步"},
      {.kind = ControlKind::Label, .name = "Label2", .caption = "科目："},
  };
  for (int i = 1; i <= 12; ++i) {
    const Subject& s = kSubjects[i - 1];
    c.push_back({.kind = ControlKind::CheckBox,
                 .name = "CheckBox" + std::to_string(i),
                 .caption = s.caption,
                 .value = s.ticked});
  }
  c.push_back({.kind = ControlKind::Label, .name = "Label3", .caption = "任课："});
  for (int i = 1; i <= 10; ++i)
    c.push_back(
        {.kind = ControlKind::TextBox, .name = kSubjects[i - 1].teacher_box, .visible = i <= 3});
  c.push_back({.kind = ControlKind::Label, .name = "Label4", .caption = "满分："});
  for (int i = 1; i <= 12; ++i)
    c.push_back({.kind = ControlKind::TextBox,
                 .name = kSubjects[i - 1].marks_box,
                 .text = kSubjects[i - 1].marks,
                 .visible = i <= 3});
  c.push_back({.kind = ControlKind::Label, .name = "Label5", .caption = "是否需要汇总综合分？"});
  c.push_back({.kind = ControlKind::Frame, .name = "Frame1"});
  c.push_back({.kind = ControlKind::OptionButton,
               .name = "OptionButton1",
               .caption = "是",
               .frame = "Frame1"});
  c.push_back({.kind = ControlKind::OptionButton,
               .name = "OptionButton2",
               .caption = "否",
               .frame = "Frame1"});
  c.push_back({.kind = ControlKind::CommandButton, .name = "CommandButton1", .caption = "下一步"});
  return c;
}

// CheckBox4_Click to CheckBox10_Click: the subject's teacher and full-marks
// boxes show while it is ticked and keep their texts while hidden.
forms::Handler visibility_handler(int i) {
  return [i](forms::Form& form) {
    const Subject& s = kSubjects[i - 1];
    const std::string check_box = "CheckBox" + std::to_string(i);
    follow_tick(form, check_box, s.teacher_box);
    follow_tick(form, check_box, s.marks_box);
  };
}

// "下一步".
void command_button1_click(forms::Form& form) {
  rt::Ref<app::Application> xl = bind_excel(form);  // 1.
  // 2. The ImportButton, looked up on the sheet of that name.
  active_workbook(*xl)
      ->sheets(rt::Variant("登分表"))
      ->ole_objects("CommandButton1")
      ->set_visible(false);
  form.call(chosen_builder(form));                                               // 3.
  xl->msg_box(kSaveReminder);                                                    // 4.
  host_workbook(*xl)->save();                                                    // 5.
  form.hide();                                                                   // 6.
  active_workbook(*xl)->sheets(rt::Variant(int32_t{1}))->range("a2")->select();  // 7.
}

// "返回上一步": what was typed here is dropped, UserForm1 keeps its values.
void command_button2_click(forms::Form& form) {
  forms::FormSet& set = form.forms();
  form.unload();          // 1.
  set.show("UserForm1");  // 2.
}

}  // namespace

forms::FormDef userform2() {
  forms::FormDef def{"UserForm2", controls(), {}};
  for (int i = 4; i <= 10; ++i)
    def.handlers.emplace_back("CheckBox" + std::to_string(i) + "_Click", visibility_handler(i));
  def.handlers.emplace_back("OptionButton1_Click", ask_comprehensive);
  def.handlers.emplace_back("CommandButton1_Click", command_button1_click);
  def.handlers.emplace_back("CommandButton2_Click", command_button2_click);
  def.handlers.emplace_back("bhanzh", [](forms::Form& f) { bhanzh(f, kClassPath); });
  def.handlers.emplace_back("hanzh", [](forms::Form& f) { hanzh(f, kClassPath); });
  def.handlers.emplace_back("hanlzh", [](forms::Form& f) { hanlzh(f, kClassPath); });
  return def;
}

}  // namespace tally::setup
