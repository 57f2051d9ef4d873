// Option groups, the rules of Click and errors raised inside handlers.
#include <gtest/gtest.h>

#include <functional>

#include "platform/forms/form_set.h"
#include "step_ui.h"
#include "test_forms.h"

namespace tally::forms {
namespace {

using testing::StepUI;
using Strings = std::vector<std::string>;

class FormEvents : public ::testing::Test {
 protected:
  void SetUp() override { testing::define_test_forms(forms, events); }

  StepUI ui;
  FormSet forms{&ui};
  Strings events;
};

struct GroupCase {
  Strings selected_in_order;
  Strings on_afterwards;
};

TEST_F(FormEvents, OptionButtonsOfOneFrameOrOfTheFormAreOneGroup) {
  const GroupCase cases[] = {
      {{"OptionButton1"}, {"OptionButton1"}},
      {{"OptionButton1", "OptionButton2"}, {"OptionButton2"}},
      {{"OptionButton1", "OptionButton3"}, {"OptionButton1", "OptionButton3"}},
      {{"OptionButton4", "OptionButton3"}, {"OptionButton3"}},
      {{"OptionButton5", "OptionButton6"}, {"OptionButton6"}},
      {{"OptionButton2", "OptionButton4", "OptionButton5", "OptionButton1", "OptionButton6"},
       {"OptionButton1", "OptionButton4", "OptionButton6"}},
  };
  for (const GroupCase& c : cases) {
    forms.unload("Main");
    Form& f = forms["Main"];
    for (const std::string& name : c.selected_in_order) f[name].set_checked(true);
    Strings on;
    for (const char* name : {"OptionButton1", "OptionButton2", "OptionButton3", "OptionButton4",
                             "OptionButton5", "OptionButton6"})
      if (f[name].checked()) on.push_back(name);
    EXPECT_EQ(on, c.on_afterwards) << "selected " << ::testing::PrintToString(c.selected_in_order);
  }
}

struct ClickCase {
  const char* what;
  std::function<void(Form&)> act;
  Strings clicks;
};

TEST_F(FormEvents, CheckBoxClicksOnEveryChangeOptionButtonOnlyOnBecomingSelected) {
  const ClickCase cases[] = {
      {"tick by code", [](Form& f) { f["CheckBox2"].set_checked(true); }, {"CheckBox2_Click"}},
      {"untick by code", [](Form& f) { f["CheckBox1"].set_checked(false); }, {"CheckBox1_Click"}},
      {"tick what is ticked", [](Form& f) { f["CheckBox1"].set_checked(true); }, {}},
      {"tick through Value",
       [](Form& f) { f["CheckBox2"].set_value(rt::Variant(true)); },
       {"CheckBox2_Click"}},
      {"user clicks twice",
       [](Form& f) {
         f["CheckBox1"].click();
         f["CheckBox1"].click();
       },
       {"CheckBox1_Click", "CheckBox1_Click"}},
      {"select by code",
       [](Form& f) { f["OptionButton1"].set_checked(true); },
       {"OptionButton1_Click"}},
      {"select what is selected",
       [](Form& f) {
         f["OptionButton1"].set_checked(true);
         f["OptionButton1"].click();
       },
       {"OptionButton1_Click"}},
      {"clear by code",
       [](Form& f) {
         f["OptionButton1"].set_checked(true);
         f["OptionButton1"].set_checked(false);
       },
       {"OptionButton1_Click"}},
      {"another of the group selected",
       [](Form& f) {
         f["OptionButton1"].set_checked(true);
         f["OptionButton2"].click();
       },
       {"OptionButton1_Click", "OptionButton2_Click, OptionButton1 off"}},
      {"select through Value",
       [](Form& f) { f["OptionButton1"].set_value(rt::Variant(int16_t{-1})); },
       {"OptionButton1_Click"}},
      {"typing fires nothing", [](Form& f) { f["TextBox1"].set_text("高一"); }, {}},
  };
  for (const ClickCase& c : cases) {
    forms.unload("Main");
    events.clear();
    c.act(forms["Main"]);
    EXPECT_EQ(events, c.clicks) << c.what;
  }
}

TEST_F(FormEvents, ClickHandlerSeesTheNewValue) {
  Form& f = forms["Main"];
  f["CheckBox2"].set_checked(true);
  EXPECT_TRUE(f["TextBox2"].visible());
  f["TextBox2"].set_text("90");
  f["CheckBox2"].set_checked(false);
  EXPECT_FALSE(f["TextBox2"].visible());
  EXPECT_EQ(f["TextBox2"].text(), "90") << "a hidden box keeps its text";
}

struct ErrorCase {
  const char* button;
  int number;
  const char* description;
};

TEST_F(FormEvents, ErrorInAHandlerEndsOnlyThatHandlerAndIsShown) {
  const ErrorCase cases[] = {
      {"CommandButton3", 1004, "Method 'Range' of object '_Global' failed"},
      {"CommandButton4", 400, "Form already displayed; can't show modally"},
      {"CommandButton5", 438,
       "Object doesn't support this property or method (Main has no control TextBox9)"},
  };
  for (const ErrorCase& c : cases) {
    forms.unload("Main");
    ui.errors.clear();
    ui.then("Main", [&](Form& f) { f[c.button].click(); });
    ui.then("Main", [&](Form& f) {
      EXPECT_TRUE(f.shown()) << c.button << ": the form stays shown";
      f.close_box();
    });
    forms.show("Main");
    EXPECT_TRUE(ui.steps.empty()) << c.button;
    ASSERT_EQ(ui.errors.size(), 1u) << c.button;
    EXPECT_EQ(ui.errors[0].first, c.number) << c.button;
    EXPECT_EQ(ui.errors[0].second, c.description) << c.button;
  }
}

TEST_F(FormEvents, StepsBeforeTheErrorStayDone) {
  ui.then("Main", [](Form& f) { f["CommandButton3"].click(); });
  ui.then("Main", [](Form& f) {
    EXPECT_EQ(f["TextBox1"].text(), "半途");
    f.hide();
  });
  forms.show("Main");
  EXPECT_EQ(forms["Main"]["TextBox1"].text(), "半途");
}

TEST_F(FormEvents, DefaultReportIsAMessageBoxNamingTheError) {
  // StepUI records errors itself; the interface's own default shows them.
  struct Plain : StepUI {
    void handler_error(const rt::Error& e) override { UserInterface::handler_error(e); }
  } plain;
  forms.set_ui(&plain);
  plain.then("Main", [](Form& f) { f["CommandButton3"].click(); });
  plain.then("Main", [](Form& f) { f.hide(); });
  forms.show("Main");
  EXPECT_EQ(plain.log,
            (Strings{"show Main",
                     "message: run-time error 1004: Method 'Range' of object '_Global' failed",
                     "end Main"}));
}

}  // namespace
}  // namespace tally::forms
