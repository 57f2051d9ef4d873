// UserForm4, which asks whether a comprehensive subject typed as one score
// is "文综" or "理综". Its button only hides it, so the answer stays in force
// for every later hanzh of the process until the close box unloads it.
#include "setup/setup_forms.h"

namespace tally::setup {

namespace {

using forms::ControlKind;

// "确    定": no answer is demanded.
void command_button1_click(forms::Form& form) { form.hide(); }

}  // namespace

forms::FormDef userform4() {
  return {
      "UserForm4",
      {
          {.kind = ControlKind::Label,
           .name = "Label1",
           .caption = "计算机发现您没有勾选综合科目，可能是标准模拟考试中的综合科目无法分开，"
                      "请选择是“文综”还是“理综”？"},
          {.kind = ControlKind::Frame, .name = "Frame1"},
          {.kind = ControlKind::OptionButton,
           .name = "OptionButton1",
           .caption = "文综",
           .frame = "Frame1"},
          {.kind = ControlKind::OptionButton,
           .name = "OptionButton2",
           .caption = "理综",
           .frame = "Frame1"},
          {.kind = ControlKind::CommandButton, .name = "CommandButton1", .caption = "确    定"},
      },
      {{"CommandButton1_Click", command_button1_click}},
  };
}

}  // namespace tally::setup
