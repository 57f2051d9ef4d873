#pragma once
// A fresh application with one new workbook, and a user interface that
// answers prompts as told and counts them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/app/app.h"
#include "platform/runtime/error.h"
#include "platform/ui/user_interface.h"
#include "tests/support/error_of.h"

namespace tally::app::testing_support {

class FakeUi : public ui::UserInterface {
 public:
  void message_box(const std::string& text) override { messages.push_back(text); }
  bool prompt(ui::Prompt which, const std::string&) override {
    ++prompts[which];
    return answer;
  }
  std::optional<std::string> open_file(const std::string& title) override {
    titles.push_back(title);
    return chosen;
  }
  void run_form(forms::Form&) override {}

  bool answer = true;
  std::optional<std::string> chosen;
  std::map<ui::Prompt, int> prompts;
  std::vector<std::string> messages, titles;
};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_ = std::make_shared<FakeUi>();
    ui::set_current(ui_);
    app = rt::make_ref<Application>();
    wb = app->workbooks()->add();
    ws = wb->active_sheet();
  }
  void TearDown() override { ui::set_current(nullptr); }

  Ref<Range> at(const char* address) { return ws->range(address); }
  // Puts texts and numbers into a column from `first`, top down ("" leaves a gap).
  void column(const char* first, const std::vector<rt::Variant>& values) {
    Ref<Range> start = at(first);
    for (size_t i = 0; i < values.size(); ++i) {
      start->offset(static_cast<int32_t>(i), 0)->set_value(values[i]);
    }
  }
  FakeUi& fake() { return *ui_; }

  std::shared_ptr<FakeUi> ui_;
  Ref<Application> app;
  Ref<Workbook> wb;
  Ref<Worksheet> ws;
};

using ::tally::testing_support::error_of;

}  // namespace tally::app::testing_support
