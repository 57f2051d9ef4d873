// ksl: the entry of the set-up. It returns when the chain of forms that
// UserForm1 starts has ended, since every handler that moves on shows the
// next form modally from inside itself.
#include "common/server.h"
#include "setup/setup_forms.h"
#include "setup/tallyform.h"

namespace tally::setup {

void Tallyform::ksl() {
  xlapp_ = rt::Variant(common::bind_running_excel());  // 1. (no form is loaded when it fails)
  forms::FormSet& forms = setup_forms();
  forms.load("UserForm1");  // 2.
  forms.show("UserForm1");  // 3.
}

}  // namespace tally::setup
