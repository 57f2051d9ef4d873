#pragma once
// The scripted user interface: the person's actions come from an answers
// file, one action a line (the host's public way to automate a set-up):
//
//   # a comment line; blank lines are ignored
//   set FORM.CONTROL TEXT     types TEXT (the rest of the line) into a text box
//   tick FORM.CONTROL         ticks a check box; untick FORM.CONTROL unticks it
//   select FORM.CONTROL       selects an option button
//   click FORM.CONTROL        clicks a command button
//   close FORM                the form's close box
//   answer OK|Yes|No|Cancel   answers the next message box or prompt
//   file PATH | file cancel   answers the next open-file dialog
//
// Every message shown is written to the output as "message: TEXT".
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/action.h"
#include "platform/ui/user_interface.h"

namespace tally::ui {

class ScriptedInterface : public UserInterface {
 public:
  // Reads the whole script at once, so a line that is no action is reported
  // (InteractionError naming it) before anything runs.
  ScriptedInterface(std::istream& script, std::ostream& out);
  // The answers file at `path`; an unreadable file is an InteractionError.
  static std::unique_ptr<ScriptedInterface> open(const std::string& path, std::ostream& out);

  // Answered by an `answer` line only when it is the next action line,
  // otherwise OK; an answer other than OK is an error of that line.
  void message_box(const std::string& text) override;
  // An `answer` line when it is the next action line, else the default.
  bool prompt(Prompt which, const std::string& text) override;
  // A `file` line when it is the next action line, else cancelled.
  std::optional<std::string> open_file(const std::string& title) override;
  // Carries out the lines for the shown form until it is hidden or unloaded.
  void run_form(forms::Form& form) override;

  // Action lines not yet used.
  std::size_t remaining() const { return lines_.size() - next_; }

 private:
  struct Line {
    int number;
    std::string text;
    Action action;
  };
  const Line* peek(Verb verb) const;
  [[noreturn]] void fail(const Line& line, const std::string& why) const;

  std::vector<Line> lines_;
  std::size_t next_ = 0;
  std::ostream& out_;
};

}  // namespace tally::ui
