#pragma once
// A user interface for the form-model tests: each wait of a shown form takes
// the next scripted step, and everything shown is recorded.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/form.h"
#include "platform/ui/user_interface.h"

namespace tally::forms::testing {

class StepUI : public ui::UserInterface {
 public:
  struct Step {
    std::string form;
    std::function<void(Form&)> act;
  };

  void message_box(const std::string& text) override { log.push_back("message: " + text); }
  bool prompt(ui::Prompt, const std::string&) override { return true; }
  std::optional<std::string> open_file(const std::string&) override { return std::nullopt; }
  void handler_error(const rt::Error& e) override {
    errors.emplace_back(e.number(), e.description());
  }
  void run_form(Form& form) override {
    log.push_back("show " + form.name());
    while (form.shown()) {
      if (steps.empty()) throw ui::InteractionError("no step left for " + form.name());
      Step step = std::move(steps.front());
      steps.pop_front();
      EXPECT_EQ(step.form, form.name()) << "a step meant for another form";
      step.act(form);
    }
    log.push_back("end " + form.name());
  }

  void then(std::string form, std::function<void(Form&)> act) {
    steps.push_back({std::move(form), std::move(act)});
  }

  std::deque<Step> steps;
  std::vector<std::string> log;
  std::vector<std::pair<int, std::string>> errors;
};

}  // namespace tally::forms::testing
