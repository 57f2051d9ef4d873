#include "platform/ui/user_interface.h"

#include <utility>

#include "platform/runtime/error.h"

namespace tally::ui {

namespace {

// Nobody to ask: what a run without a person gets.
class Unattended : public UserInterface {
 public:
  void message_box(const std::string&) override {}
  bool prompt(Prompt, const std::string&) override { return true; }
  std::optional<std::string> open_file(const std::string&) override { return std::nullopt; }
  void run_form(forms::Form&) override {
    throw rt::Error(rt::err::kApplication, "A form waits for a person, but nobody is there",
                    "tally");
  }
};

std::shared_ptr<UserInterface>& slot() {
  static std::shared_ptr<UserInterface> ui = std::make_shared<Unattended>();
  return ui;
}

}  // namespace

UserInterface& current() { return *slot(); }

void set_current(std::shared_ptr<UserInterface> ui) {
  slot() = ui ? std::move(ui) : std::make_shared<Unattended>();
}

}  // namespace tally::ui
