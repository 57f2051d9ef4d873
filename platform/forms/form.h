#pragma once
// A form: its definition (a table of controls plus handlers named after the
// events they answer) and its one instance within a FormSet.
//
// The instance object lives as long as its FormSet; Unload puts it back to
// the not-loaded state with the design-time values, and the next reference
// loads it again. References to a form or its controls therefore never
// dangle, and still behave as the application's global form instance does.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/forms/control.h"
#include "platform/runtime/variant.h"

namespace tally::forms {

class FormSet;
class Form;

// An event handler or a form method, run on the form's global instance.
using Handler = std::function<void(Form&)>;

struct FormDef {
  std::string name;
  std::vector<ControlDef> controls;  // in layout order
  // Handlers by the name of the event they answer: "CommandButton1_Click".
  std::vector<std::pair<std::string, Handler>> handlers;
};

class Form {
 public:
  // Checks the definition (unique names, frames that exist); a bad
  // definition throws std::invalid_argument.
  Form(FormSet& forms, FormDef def);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& name() const { return def_.name; }
  FormSet& forms() const { return *forms_; }

  // A control by name; an unknown name raises error 438. Loads the form.
  Control& control(std::string_view name);
  Control& operator[](std::string_view name) { return control(name); }
  // A control by name, or nullptr; does not load the form.
  Control* find(std::string_view name);
  // Every control in layout order (for drawing the form).
  std::deque<Control>& controls() { return controls_; }

  // Neither of these loads the form: they are how the user interface and
  // the tests look at it.
  bool loaded() const { return loaded_; }
  // On screen: from Show until Hide, Unload or the close box.
  bool shown() const { return loaded_ && visible_; }

  void load();
  // Modal: returns once the form has been hidden or unloaded and the handler
  // that did so has returned. Showing a form that is already shown raises
  // error 400, as the application does.
  void show();
  void hide();
  void unload();
  // The close box of the title bar: unloads the form.
  void close_box() { unload(); }

  // The form's module-level variables (its own Excel reference, …); they
  // live as long as the instance and are cleared by Unload.
  rt::Variant& var(std::string_view name);

  // Whether a person can reach the control: visible and enabled, and so is
  // the frame around it.
  bool reachable(const Control& c) const;

  bool has_handler(std::string_view event) const;
  // Runs the handler of `event` if the form has one. An rt::Error raised in
  // it ends that handler only: it is caught here, the user interface shows
  // it, and the form stays as the handler left it. Errors of the user
  // interface itself (ui::InteractionError) pass through.
  void dispatch(std::string_view event);
  // Runs a handler or method that must exist; its errors reach the caller.
  void call(std::string_view method);

 private:
  friend class Control;
  void touch() { load(); }
  // Clears the option buttons of `group` other than `keep`.
  void clear_group(const std::string& group, const Control* keep);

  FormSet* forms_;
  FormDef def_;
  std::deque<Control> controls_;
  std::map<std::string, Handler, std::less<>> handlers_;
  std::map<std::string, rt::Variant, std::less<>> vars_;
  bool loaded_ = false;
  bool visible_ = false;
};

}  // namespace tally::forms
