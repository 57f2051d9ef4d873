#pragma once
// The controls of a form: their design-time description (ControlDef, one row
// of a form's control table) and their run-time state (Control).
#include <string>
#include <string_view>

#include "platform/runtime/variant.h"

namespace tally::forms {

class Form;

enum class ControlKind { Label, TextBox, CheckBox, OptionButton, Frame, CommandButton };

std::string_view kind_name(ControlKind kind);

// One row of a form's control table, as the form is designed. The order of
// the rows is the layout order (top to bottom, left to right).
struct ControlDef {
  ControlKind kind = ControlKind::Label;
  // Every member has an initializer so that a table row names only what it
  // sets, without g++ warning of the members left out.
  std::string name = {};
  std::string caption = {};  // labels, frames, buttons, check boxes and option buttons
  std::string text = {};     // a text box's design text
  bool value = false;        // ticked (check box) or selected (option button)
  bool visible = true;
  bool enabled = true;
  std::string frame = {};  // the enclosing frame; empty when it sits on the form itself
};

// A control of a loaded form. Every access goes through the form first, so a
// control of an unloaded form loads it (with its design-time state) as the
// application does for any reference to a form.
class Control {
 public:
  Control(Form& form, const ControlDef& def);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind kind() const { return def_->kind; }
  const std::string& name() const { return def_->name; }
  const std::string& frame() const { return def_->frame; }
  Form& form() const { return *form_; }

  const std::string& caption() const;
  void set_caption(std::string caption);
  // A text box's text, as typed.
  const std::string& text() const;
  void set_text(std::string text);
  // A check box's tick or an option button's selection. A check box fires
  // its Click on every change; an option button only when it becomes
  // selected, after the others of its group have been cleared.
  bool checked() const;
  void set_checked(bool on);
  // Value as the macro language sees it: the text of a text box, the tick or
  // selection of a check box or option button, False for a command button.
  rt::Variant value() const;
  void set_value(const rt::Variant& v);
  bool visible() const;
  void set_visible(bool on);
  bool enabled() const;
  void set_enabled(bool on);

  // What a click of the mouse does: a command button or a label fires its
  // Click, a check box toggles, an option button becomes selected.
  void click();

  // Back to the design-time state (the form is being unloaded); no event.
  void reset();

 private:
  void require(bool ok, std::string_view property) const;
  void assign_checked(bool on) { checked_ = on; }

  Form* form_;
  const ControlDef* def_;
  std::string caption_;
  std::string text_;
  bool checked_;
  bool visible_;
  bool enabled_;

  friend class Form;
};

}  // namespace tally::forms
