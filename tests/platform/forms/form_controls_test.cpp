// Reading and writing controls by the macro language's rules, and the
// definitions a form refuses.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/forms/form_set.h"
#include "platform/runtime/error.h"
#include "step_ui.h"
#include "test_forms.h"
#include "tests/support/error_of.h"

namespace tally::forms {
namespace {

using testing::StepUI;

class FormControls : public ::testing::Test {
 protected:
  void SetUp() override { testing::define_test_forms(forms, events); }


  StepUI ui;
  FormSet forms{&ui};
  std::vector<std::string> events;
};

TEST_F(FormControls, ValueOfEachKind) {
  Form& f = forms["Main"];
  f["TextBox1"].set_text("高一");
  EXPECT_EQ(f["TextBox1"].value(), rt::Variant("高一"));
  EXPECT_EQ(f["CheckBox1"].value(), rt::Variant(true));
  EXPECT_EQ(f["OptionButton1"].value(), rt::Variant(false));
  EXPECT_EQ(f["CommandButton1"].value(), rt::Variant(false));
}

struct TextCase {
  rt::Variant put;
  const char* text;
};

TEST_F(FormControls, ValuePutIntoATextBoxBecomesText) {
  const TextCase cases[] = {
      {rt::Variant("一中"), "一中"}, {rt::Variant(150.0), "150"}, {rt::Variant(int32_t{-3}), "-3"},
      {rt::Variant(0.5), "0.5"},     {rt::Variant(true), "True"}, {rt::Variant(), ""},
  };
  Control& box = forms["Main"]["TextBox1"];
  for (const TextCase& c : cases) {
    box.set_value(c.put);
    EXPECT_EQ(box.text(), c.text);
  }
}

TEST_F(FormControls, WrongUseRaisesTheLanguagesError) {
  Form& f = forms["Main"];
  struct Case {
    const char* what;
    std::function<void()> act;
    int number;
  } cases[] = {
      {"unknown control", [&] { f.control("TextBox9"); }, 438},
      {"unknown form", [&] { forms.form("UserForm9"); }, 424},
      {"text of a check box", [&] { f["CheckBox1"].text(); }, 438},
      {"tick on a text box", [&] { f["TextBox1"].set_checked(true); }, 438},
      {"caption of a text box", [&] { f["TextBox1"].caption(); }, 438},
      {"value of a label", [&] { f["Label1"].value(); }, 438},
      {"text into a check box", [&] { f["CheckBox1"].set_value(rt::Variant("abc")); }, 13},
      {"Null into a text box", [&] { f["TextBox1"].set_value(rt::Variant(rt::Null{})); }, 94},
      {"method that is not there", [&] { f.call("hanzh"); }, 438},
  };
  for (const Case& c : cases) EXPECT_EQ(::tally::testing_support::error_of(c.act), c.number) << c.what;
}

TEST_F(FormControls, BadDefinitionsAreRefused) {
  using K = ControlKind;
  const FormDef bad[] = {
      {"Twice",
       {{.kind = K::TextBox, .name = "TextBox1"}, {.kind = K::Label, .name = "TextBox1"}},
       {}},
      {"NoFrame", {{.kind = K::OptionButton, .name = "OptionButton1", .frame = "Frame1"}}, {}},
      {"NotAFrame",
       {{.kind = K::Label, .name = "Label1"},
        {.kind = K::OptionButton, .name = "OptionButton1", .frame = "Label1"}},
       {}},
      {"", {}, {}},
      {"Main", {}, {}},  // already defined
  };
  for (const FormDef& def : bad) EXPECT_THROW(forms.define(def), std::invalid_argument) << def.name;
  EXPECT_FALSE(forms.defined("Twice"));
}

TEST_F(FormControls, MethodsRunOnTheInstanceAndTheirErrorsReachTheCaller) {
  FormSet set{&ui};
  set.define({"UserForm2",
              {{.kind = ControlKind::TextBox, .name = "TextBox1"}},
              {{"bhanzh", [](Form& f) { f["TextBox1"].set_text("done"); }},
               {"hanzh", [](Form&) { rt::raise_app("Select method of Range class failed"); }}}});
  set["UserForm2"].call("bhanzh");
  EXPECT_EQ(set["UserForm2"]["TextBox1"].text(), "done");
  EXPECT_THROW(set["UserForm2"].call("hanzh"), rt::Error);
  EXPECT_TRUE(ui.errors.empty());
}

TEST_F(FormControls, ReachableFollowsTheFrame) {
  Form& f = forms["Main"];
  EXPECT_TRUE(f.reachable(f["OptionButton1"]));
  f["Frame1"].set_visible(false);
  EXPECT_FALSE(f.reachable(f["OptionButton1"]));
  f["Frame1"].set_visible(true);
  f["Frame1"].set_enabled(false);
  EXPECT_FALSE(f.reachable(f["OptionButton2"]));
  EXPECT_TRUE(f.reachable(f["OptionButton3"]));
  EXPECT_FALSE(f.reachable(f["TextBox2"])) << "hidden at design time";
}

}  // namespace
}  // namespace tally::forms
