// UserForm5, which asks whether both comprehensive columns are wanted. "是"
// stays in force while the dialog is hidden; "否" unloads it at once, which
// clears any earlier "是".
#include "setup/setup_forms.h"

namespace tally::setup {

namespace {

using forms::ControlKind;

// "确       定": hides the dialog, answered or not.
void command_button1_click(forms::Form& form) { form.hide(); }

// "否" selected.
void option_button2_click(forms::Form& form) { form.unload(); }

}  // namespace

forms::FormDef userform5() {
  return {
      "UserForm5",
      {
          {.kind = ControlKind::Label,
           .name = "Label1",
           .caption = "系统发现您正在统计的是没分文理的年级成绩,并且意图统计综合科目，"
                      "如有必要请选择“是”，如无必要请选择“否”返回.(您可能需要与年级组相关人员联系,"
                      "以统一意见)"},
          {.kind = ControlKind::Frame, .name = "Frame1", .caption = "请选择是或否"},
          {.kind = ControlKind::OptionButton,
           .name = "OptionButton1",
           .caption = "是",
           .frame = "Frame1"},
          {.kind = ControlKind::OptionButton,
           .name = "OptionButton2",
           .caption = "否",
           .frame = "Frame1"},
          {.kind = ControlKind::CommandButton, .name = "CommandButton1", .caption = "确       定"},
      },
      {
          {"CommandButton1_Click", command_button1_click},
          {"OptionButton2_Click", option_button2_click},
      },
  };
}

}  // namespace tally::setup
