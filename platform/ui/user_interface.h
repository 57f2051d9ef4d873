#pragma once
// Everything that waits for a person goes through one UserInterface: the
// modal form loop, message boxes, the application's own prompts and the
// open-file dialog. The scripted implementation reads an answers file; the
// terminal implementation asks the person at the terminal.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/runtime/error.h"

namespace tally::forms { class Form; }

namespace tally::ui {

// The application's own questions (asked only while alerts are on).
enum class Prompt {
  ReplaceFile,     // "A file named … already exists. Replace it?"  default Yes
  MergeCells,      // merging keeps only the upper-left value        default OK
  DeleteSheet,     // deleting a sheet loses its data                default Delete (Yes)
  FormatLimits,    // content beyond the .xls format's limits is lost default Continue (Yes)
};

// The answer a prompt takes when nobody gives one: every prompt's default
// button is the one that goes on (Yes, OK, Delete, Continue).
bool default_answer(Prompt which);

// Nobody can act on what waits: the answers file ran out or holds a wrong
// line, the terminal's input ended, or no person is there at all. It ends
// the whole call: the form layer lets it pass where it catches the errors of
// handlers.
class InteractionError : public rt::Error {
 public:
  explicit InteractionError(std::string description)
      : rt::Error(rt::err::kApplication, std::move(description), "tally") {}
};

// "run-time error 1004: Application-defined or object-defined error".
std::string error_message(const rt::Error& e);

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // A message box with the OK button only and the default title.
  virtual void message_box(const std::string& text) = 0;
  // One of the application's prompts; true for Yes/OK, false for No/Cancel.
  virtual bool prompt(Prompt which, const std::string& text) = 0;
  // The open-file dialog; empty when the person cancels.
  virtual std::optional<std::string> open_file(const std::string& title) = 0;
  // Lets the person act on the shown modal form until it is hidden or
  // unloaded. Each action reaches the form through its dispatch.
  virtual void run_form(forms::Form& form) = 0;
  // An error that ended a form's handler; the form stays as the handler
  // left it. Shown by default as a message box with error_message's text.
  virtual void handler_error(const rt::Error& e) { message_box(error_message(e)); }
};

// The interface in force for the process (the host sets it at start-up).
// Without one, message boxes are dropped, prompts take their default answer,
// the open-file dialog is cancelled, and a form that waits raises an error.
UserInterface& current();
void set_current(std::shared_ptr<UserInterface> ui);

}  // namespace tally::ui
