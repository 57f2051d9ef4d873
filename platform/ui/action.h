#pragma once
// The actions a person takes, as the answers file and the terminal write
// them: one action a line, the same words in both, the answers file naming
// the form before each control (FORM.CONTROL) and the terminal not.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tally::forms {
class Form;
}

namespace tally::ui {

enum class Verb { Set, Tick, Untick, Select, Click, Close, Answer, File, Help };

struct Action {
  Verb verb = Verb::Help;
  std::string form;     // answers file only
  std::string control;  // set, tick, untick, select, click
  std::string arg;      // set: the text; answer: OK, Yes, No or Cancel; file: a path
  bool cancel = false;  // file cancel
};

// A line that is not a valid action; what() says why.
class ActionError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Parses one line; nullopt for a blank line or a comment (`#` first).
// `qualified`: the answers file's form (FORM.CONTROL, close FORM, no help).
std::optional<Action> parse_action(std::string_view line, bool qualified);

// Whether an answer means Yes/OK (true) or No/Cancel (false).
bool answer_is_yes(const Action& a);

// Carries out set, tick, untick, select, click or close on `form` as the
// person would: only on a control that is there, of the right kind, visible
// and enabled. Throws ActionError naming what is wrong.
void perform(forms::Form& form, const Action& a);

}  // namespace tally::ui
