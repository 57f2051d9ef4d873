#include "platform/ui/terminal.h"

#include <istream>
#include <ostream>
#include <sstream>

#include "platform/forms/form.h"
#include "platform/ui/action.h"

namespace tally::ui {

namespace {

constexpr const char* kHelp =
    "actions:\n"
    "  set TEXTBOX TEXT   type TEXT into a text box\n"
    "  tick CHECKBOX      tick a check box (untick CHECKBOX unticks it)\n"
    "  select OPTION      select an option button\n"
    "  click BUTTON       click a command button\n"
    "  close              the close box of the form\n"
    "  help               this list\n";

// Hidden when it or a frame around it is hidden: the person does not see it.
bool seen(forms::Form& form, forms::Control& c) {
  if (!c.visible()) return false;
  forms::Control* f = c.frame().empty() ? nullptr : form.find(c.frame());
  return f == nullptr || seen(form, *f);
}

int depth(forms::Form& form, const forms::Control& c) {
  int d = 0;
  for (const forms::Control* f = &c; !f->frame().empty(); ++d) {
    f = form.find(f->frame());
    if (f == nullptr) break;
  }
  return d;
}

void draw_control(std::ostream& os, forms::Form& form, forms::Control& c) {
  using forms::ControlKind;
  os << std::string(2 + 2 * depth(form, c), ' ');
  switch (c.kind()) {
    case ControlKind::Label:
      os << c.caption();
      break;
    case ControlKind::TextBox:
      os << "[" << c.text() << "]";
      break;
    case ControlKind::CheckBox:
      os << (c.checked() ? "[x] " : "[ ] ") << c.caption();
      break;
    case ControlKind::OptionButton:
      os << (c.checked() ? "(*) " : "( ) ") << c.caption();
      break;
    case ControlKind::Frame:
      os << "+- " << c.caption();
      break;
    case ControlKind::CommandButton:
      os << "<" << c.caption() << ">";
      break;
  }
  os << "  " << c.name();
  if (!form.reachable(c)) os << " (disabled)";
  os << '\n';
}

}  // namespace

std::string render_form(forms::Form& form) {
  std::ostringstream os;
  os << "=== " << form.name() << " ===\n";
  for (forms::Control& c : form.controls())
    if (seen(form, c)) draw_control(os, form, c);
  return os.str();
}

bool TerminalInterface::read_line(std::string& line) {
  if (!std::getline(in_, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void TerminalInterface::message_box(const std::string& text) {
  out_ << text << "\n[OK] press Enter" << std::endl;
  std::string line;
  read_line(line);
}

bool TerminalInterface::prompt(Prompt which, const std::string& text) {
  const bool fallback = default_answer(which);
  std::string line;
  for (;;) {
    out_ << text << (fallback ? " [Y/n] " : " [y/N] ") << std::flush;
    if (!read_line(line) || line.empty()) return fallback;
    if (line == "y" || line == "Y") return true;
    if (line == "n" || line == "N") return false;
    out_ << "answer y or n\n";
  }
}

std::optional<std::string> TerminalInterface::open_file(const std::string& title) {
  out_ << title << "\npath (empty to cancel): " << std::flush;
  std::string line;
  if (!read_line(line) || line.empty()) return std::nullopt;
  return line;
}

void TerminalInterface::run_form(forms::Form& form) {
  std::string line;
  while (form.shown()) {
    out_ << render_form(form) << "> " << std::flush;
    if (!read_line(line))
      throw InteractionError("the input ended while " + form.name() + " waits for a person");
    try {
      auto a = parse_action(line, false);
      if (!a) continue;
      if (a->verb == Verb::Help)
        out_ << kHelp;
      else if (a->verb == Verb::Answer || a->verb == Verb::File)
        out_ << "nothing waits for an answer; the form does\n";
      else
        perform(form, *a);
    } catch (const ActionError& e) {
      out_ << "? " << e.what() << " (help lists the actions)\n";
    }
  }
}

}  // namespace tally::ui
