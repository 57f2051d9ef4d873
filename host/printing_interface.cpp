#include "host/printing_interface.h"

#include <ostream>

#include "platform/forms/form.h"

namespace tally::host {

void PrintingInterface::message_box(const std::string& text) {
  out_ << "message: " << text << '\n';
}

bool PrintingInterface::prompt(ui::Prompt which, const std::string& text) {
  bool yes = ui::default_answer(which);
  out_ << "prompt: " << text << " [" << (yes ? "Yes" : "No") << "]\n";
  return yes;
}

std::optional<std::string> PrintingInterface::open_file(const std::string& title) {
  out_ << "dialog: " << title << " [cancelled]\n";
  return std::nullopt;
}

void PrintingInterface::run_form(forms::Form& form) {
  throw ui::InteractionError(form.name() +
                             " waits for a person; give the actions with --answers FILE "
                             "or run at a terminal");
}

std::optional<std::string> FileAnswering::open_file(const std::string& title) {
  if (!next_) return inner_->open_file(title);
  std::string path = std::move(*next_);
  next_.reset();
  out_ << "dialog: " << title << " [" << path << "]\n";
  return path;
}

}  // namespace tally::host
