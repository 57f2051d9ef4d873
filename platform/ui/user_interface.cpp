#include "platform/ui/user_interface.h"

#include <string>
#include <utility>

#include "platform/forms/form.h"
#include "platform/runtime/error.h"

namespace tally::ui {

namespace {

// Nobody to ask: what a run without a person gets.
class Unattended : public UserInterface {
 public:
  void message_box(const std::string&) override {}
  bool prompt(Prompt which, const std::string&) override { return default_answer(which); }
  std::optional<std::string> open_file(const std::string&) override { return std::nullopt; }
  void run_form(forms::Form& form) override {
    throw InteractionError(form.name() + " waits for a person, but nobody is there");
  }
};

std::shared_ptr<UserInterface>& slot() {
  static std::shared_ptr<UserInterface> ui = std::make_shared<Unattended>();
  return ui;
}

}  // namespace

bool default_answer(Prompt) { return true; }

std::string error_message(const rt::Error& e) {
  std::string text =
      e.description().empty() ? std::string(rt::error_text(e.number())) : e.description();
  return "run-time error " + std::to_string(e.number()) + ": " + text;
}

UserInterface& current() { return *slot(); }

void set_current(std::shared_ptr<UserInterface> ui) {
  slot() = ui ? std::move(ui) : std::make_shared<Unattended>();
}

}  // namespace tally::ui
