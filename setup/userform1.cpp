// UserForm1, the exam description form: it writes nothing itself; the
// score-sheet builders read its boxes and options while it is hidden.
#include "setup/setup_forms.h"

namespace tally::setup {

namespace {

using forms::ControlKind;

// "班主任请点我": on to the head-teacher form, this one kept as typed.
void command_button1_click(forms::Form& form) {
  form.hide();                     // 1.
  form.forms().show("UserForm2");  // 2.
}

// "年级组请点我": the same two steps towards the grade-group form.
void command_button2_click(forms::Form& form) {
  form.hide();                     // 1.
  form.forms().show("UserForm3");  // 2.
}

}  // namespace

forms::FormDef userform1() {
  return {
      "UserForm1",
      {
          {.kind = ControlKind::Label, .name = "Label1", .caption = "填写学校名称："},
          {.kind = ControlKind::TextBox, .name = "TextBox1"},
          {.kind = ControlKind::Label, .name = "Label2", .caption = "填写考试年份："},
          {.kind = ControlKind::TextBox, .name = "TextBox2"},
          {.kind = ControlKind::Label, .name = "Label3", .caption = "填写考试名称："},
          {.kind = ControlKind::TextBox, .name = "TextBox3"},
          {.kind = ControlKind::Frame, .name = "Frame1", .caption = "选择一个季别："},
          {.kind = ControlKind::OptionButton,
           .name = "OptionButton1",
           .caption = "春季学期",
           .frame = "Frame1"},
          {.kind = ControlKind::OptionButton,
           .name = "OptionButton2",
           .caption = "秋季学期",
           .frame = "Frame1"},
          {.kind = ControlKind::Frame, .name = "Frame2", .caption = "选择一个年级："},
          {.kind = ControlKind::OptionButton,
           .name = "OptionButton3",
           .caption = "高一",
           .frame = "Frame2"},
          {.kind = ControlKind::OptionButton,
           .name = "OptionButton4",
           .caption = "高二",
           .frame = "Frame2"},
          {.kind = ControlKind::OptionButton,
           .name = "OptionButton5",
           .caption = "高三",
           .frame = "Frame2"},
          {.kind = ControlKind::Label, .name = "Label5", .caption = "考试日期"},
          {.kind = ControlKind::TextBox, .name = "TextBox4"},
          {.kind = ControlKind::Label, .name = "Label7", .caption = "至"},
          {.kind = ControlKind::TextBox, .name = "TextBox5"},
          {.kind = ControlKind::CommandButton, .name = "CommandButton1", .caption = "班主任请点我"},
          {.kind = ControlKind::CommandButton, .name = "CommandButton2", .caption = "年级组请点我"},
      },
      {
          {"CommandButton1_Click", command_button1_click},
          {"CommandButton2_Click", command_button2_click},
      },
  };
}

}  // namespace tally::setup
