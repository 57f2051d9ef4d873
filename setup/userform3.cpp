// UserForm3, the grade-group set-up form, with its handlers and the
// "确     定" that runs the whole grade set-up.
#include "platform/app/range.h"
#include "platform/app/worksheet.h"
#include "setup/grade_template.h"
#include "setup/score_layout.h"
#include "setup/setup_forms.h"

namespace tally::setup {

namespace {

using forms::ControlDef;
using forms::ControlKind;

struct Subject {
  const char* caption;
  bool ticked;
  const char* marks;
};

// The same twelve subjects as the head-teacher form; the full-marks box of
// subject i is TextBox(i + 13).
constexpr Subject kSubjects[] = {
    {"语文", true, "150"},  {"数学", true, "150"},   {"英语", true, "150"},
    {"政治", false, "100"}, {"历史", false, "100"},  {"地理", false, "100"},
    {"物理", false, "100"}, {"化学", false, "100"},  {"生物", false, "100"},
    {"听力", false, "30"},  {"水平分", false, "22"}, {"照顾分", false, "20"},
};

std::string marks_box(int i) { return "TextBox" + std::to_string(i + 13); }

std::vector<ControlDef> controls() {
  std::vector<ControlDef> c = {
      {.kind = ControlKind::Label, .name = "Label1", .caption = "班级数："},
      {.kind = ControlKind::TextBox, .name = "TextBox1"},
      {.kind = ControlKind::CommandButton, .name = "CommandButton1", .caption = "返回一上步"},
      {.kind = ControlKind::Label, .name = "Label2", .caption = "科目："},
  };
  for (int i = 1; i <= 12; ++i)
    c.push_back({.kind = ControlKind::CheckBox,
                 .name = "CheckBox" + std::to_string(i),
                 .caption = kSubjects[i - 1].caption,
                 .value = kSubjects[i - 1].ticked});
  c.push_back({.kind = ControlKind::Label, .name = "Label4", .caption = "满分："});
  for (int i = 1; i <= 12; ++i)
    c.push_back({.kind = ControlKind::TextBox,
                 .name = marks_box(i),
                 .text = kSubjects[i - 1].marks,
                 .visible = i <= 3});
  c.push_back({.kind = ControlKind::Label, .name = "Label5", .caption = "是否汇总综合分？"});
  c.push_back({.kind = ControlKind::Frame, .name = "Frame1"});
  c.push_back({.kind = ControlKind::OptionButton,
               .name = "OptionButton1",
               .caption = "是",
               .frame = "Frame1"});
  c.push_back({.kind = ControlKind::OptionButton,
               .name = "OptionButton2",
               .caption = "否",
               .frame = "Frame1"});
  c.push_back(
      {.kind = ControlKind::CommandButton, .name = "CommandButton2", .caption = "确     定"});
  return c;
}

// CheckBox4_Click to CheckBox10_Click.
forms::Handler visibility_handler(int i) {
  return
      [i](forms::Form& form) { follow_tick(form, "CheckBox" + std::to_string(i), marks_box(i)); };
}

// "返回一上步".
void command_button1_click(forms::Form& form) {
  forms::FormSet& set = form.forms();
  form.unload();          // 1.
  set.show("UserForm1");  // 2.
}

// "确     定": screen updating stays off from its step 2 to its last step,
// and a failure leaves it off.
void command_button2_click(forms::Form& form) {
  rt::Ref<app::Application> xl = bind_excel(form);  // 1.
  xl->set_screen_updating(false);                   // 2.
  form.call(chosen_builder(form));                  // 3.
  form.hide();                                      // 4.
  form.call("shanb");                               // 5.
  form.call("xinb");
  form.call("tongjib");
  xl->msg_box(kSaveReminder);  // 6.
  host_workbook(*xl)->save();  // 7.
  rt::Ref<app::Worksheet> first = active_workbook(*xl)->sheets(rt::Variant(int32_t{1}));
  first->select();                // 8.
  first->range("g9")->select();   // 9.
  xl->set_screen_updating(true);  // 10.
}

}  // namespace

forms::FormDef userform3() {
  forms::FormDef def{"UserForm3", controls(), {}};
  for (int i = 4; i <= 10; ++i)
    def.handlers.emplace_back("CheckBox" + std::to_string(i) + "_Click", visibility_handler(i));
  def.handlers.emplace_back("OptionButton1_Click", ask_comprehensive);
  def.handlers.emplace_back("CommandButton1_Click", command_button1_click);
  def.handlers.emplace_back("CommandButton2_Click", command_button2_click);
  def.handlers.emplace_back("bhanzh", [](forms::Form& f) { bhanzh(f, kGradePath); });
  def.handlers.emplace_back("hanzh", [](forms::Form& f) { hanzh(f, kGradePath); });
  def.handlers.emplace_back("hanlzh", [](forms::Form& f) { hanlzh(f, kGradePath); });
  def.handlers.emplace_back("shanb", shanb);
  def.handlers.emplace_back("xinb", xinb);
  def.handlers.emplace_back("tongjib", tongjib);
  def.handlers.emplace_back("tjkongb", tjkongb);
  return def;
}

}  // namespace tally::setup
