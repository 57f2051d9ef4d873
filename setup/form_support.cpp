#include "common/excel.h"
#include "common/server.h"
#include "platform/runtime/error.h"
#include "setup/setup_forms.h"

namespace tally::setup {

namespace {

// Whether CheckBox4 to CheckBox9 (the six comprehensive components) all
// carry the tick `on`.
bool components_all(forms::Form& form, bool on) {
  for (int i = 4; i <= 9; ++i)
    if (form["CheckBox" + std::to_string(i)].checked() != on) return false;
  return true;
}

}  // namespace

forms::FormSet& setup_forms() {
  static forms::FormSet* set = [] {
    auto* s = new forms::FormSet();
    s->define(userform1());
    s->define(userform2());
    s->define(userform3());
    s->define(userform4());
    s->define(userform5());
    return s;
  }();
  // Never destroyed: the forms' own variables hold the application, which
  // must not be released by this library's exit-time destructors after the
  // platform library has wound down. The library is never unloaded anyway.
  return *set;
}

rt::Ref<app::Application> bind_excel(forms::Form& form) {
  rt::Variant& own = form.var("xlapp");
  own = rt::Variant(common::bind_running_excel());
  return common::application(own);
}

rt::Ref<app::Workbook> active_workbook(app::Application& xl) {
  rt::Ref<app::Workbook> wb = xl.active_workbook();
  if (!wb) throw rt::Error(rt::err::kObjectNotSet);
  return wb;
}

rt::Ref<app::Workbook> host_workbook(app::Application& xl) {
  rt::Ref<app::Workbook> wb = xl.this_workbook();
  if (!wb) throw rt::Error(rt::err::kObjectNotSet);
  return wb;
}

void follow_tick(forms::Form& form, const std::string& check_box, const std::string& box) {
  form[box].set_visible(form[check_box].checked());
}

void ask_comprehensive(forms::Form& form) {
  forms::FormSet& set = form.forms();
  // 1. No component ticked: the comprehensive subject comes as one score.
  if (components_all(form, false)) set.show("UserForm4");
  // 2. The ticks are read again: the dialog may have run handlers.
  if (components_all(form, true)) set.show("UserForm5");
}

const char* chosen_builder(forms::Form& form) {
  if (!form["OptionButton1"].checked()) return "bhanzh";
  return form.forms()["UserForm5"]["OptionButton1"].checked() ? "hanlzh" : "hanzh";
}

}  // namespace tally::setup
