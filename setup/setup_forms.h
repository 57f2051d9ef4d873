#pragma once
// The five set-up forms of this library and what their handlers share. The
// forms belong to the library, not to a Tallyform object: every object of the
// class, and every set-up in the process, meets the same instances.
#include <string>

#include "platform/app/application.h"
#include "platform/app/workbook.h"
#include "platform/forms/form.h"
#include "platform/forms/form_set.h"

namespace tally::setup {

// The library's one FormSet, holding UserForm1 to UserForm5 (none loaded
// until first referenced).
forms::FormSet& setup_forms();

// One definition per form, each in its own file.
forms::FormDef userform1();
forms::FormDef userform2();
forms::FormDef userform3();
forms::FormDef userform4();
forms::FormDef userform5();

// BindRunningExcel into the form's own Excel reference: every form method
// that drives the application binds for itself.
rt::Ref<app::Application> bind_excel(forms::Form& form);

// The active workbook, and the workbook whose macro code made the call
// (ThisWorkbook); error 91 when there is none, as with an unset object.
rt::Ref<app::Workbook> active_workbook(app::Application& xl);
rt::Ref<app::Workbook> host_workbook(app::Application& xl);

// The Visible of a subject's boxes follows the tick of its check box.
void follow_tick(forms::Form& form, const std::string& check_box, const std::string& box);

// The dialog rule of "是", shared by both set-up forms: UserForm4 when none of
// CheckBox4 to CheckBox9 is ticked, then UserForm5 when all six are.
void ask_comprehensive(forms::Form& form);

// The builder that the answers choose, by the rule shared by "下一步" and
// "确     定": "是" on the form and "是" held by UserForm5 give "hanlzh", "是"
// alone "hanzh", anything else "bhanzh". Reading UserForm5 loads it.
const char* chosen_builder(forms::Form& form);

// The save reminder of both set-up paths.
inline constexpr const char* kSaveReminder = "立马保存，这是习惯";

}  // namespace tally::setup
