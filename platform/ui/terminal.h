#pragma once
// The terminal user interface: draws the shown form as text and reads the
// person's actions from an input stream, in the answers file's words without
// the form's name (`set TextBox1 高一`, `tick CheckBox2`, `click
// CommandButton1`, `close`, `help`). Message boxes wait for Enter, prompts
// for y or n, the open-file dialog for a path (empty to cancel).
#include <iosfwd>
#include <string>

#include "platform/ui/user_interface.h"

namespace tally::forms {
class Form;
}

namespace tally::ui {

// The form as text: its visible controls in layout order, with their
// captions and values; a control inside a frame is indented under it.
std::string render_form(forms::Form& form);

class TerminalInterface : public UserInterface {
 public:
  TerminalInterface(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

  void message_box(const std::string& text) override;
  bool prompt(Prompt which, const std::string& text) override;
  std::optional<std::string> open_file(const std::string& title) override;
  // Draws the form and carries out the person's actions until the form is
  // hidden or unloaded. A wrong action is explained and asked again; the end
  // of the input while the form waits is an InteractionError.
  void run_form(forms::Form& form) override;

 private:
  bool read_line(std::string& line);

  std::istream& in_;
  std::ostream& out_;
};

}  // namespace tally::ui
