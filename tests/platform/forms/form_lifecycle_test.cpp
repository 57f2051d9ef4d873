// The life of a form's global instance: implicit load with the design-time
// state, modal Show, Hide keeping values, Unload and the close box
// discarding them, and Shows nested inside handlers.
#include <gtest/gtest.h>

#include "platform/forms/form_set.h"
#include "step_ui.h"
#include "test_forms.h"

namespace tally::forms {
namespace {

using testing::StepUI;

class FormLifecycle : public ::testing::Test {
 protected:
  void SetUp() override { testing::define_test_forms(forms, events); }

  StepUI ui;
  FormSet forms{&ui};
  std::vector<std::string> events;
};

TEST_F(FormLifecycle, FirstReferenceLoadsTheDesignTimeStateHidden) {
  EXPECT_FALSE(forms.loaded("Main"));
  Form& main = forms["Main"];
  EXPECT_TRUE(forms.loaded("Main"));
  EXPECT_FALSE(main.shown());
  EXPECT_EQ(main["TextBox1"].text(), "");
  EXPECT_EQ(main["TextBox2"].text(), "100");
  EXPECT_FALSE(main["TextBox2"].visible());
  EXPECT_TRUE(main["CheckBox1"].checked());
  EXPECT_FALSE(main["CheckBox2"].checked());
  for (const char* option : {"OptionButton1", "OptionButton2", "OptionButton3", "OptionButton4",
                             "OptionButton5", "OptionButton6"})
    EXPECT_FALSE(main[option].checked()) << option;
  EXPECT_EQ(main["OptionButton2"].caption(), "秋季学期");
  EXPECT_TRUE(events.empty()) << "loading fires no Click";
}

TEST_F(FormLifecycle, CloseBoxEndsTheShowAndDiscardsWhatWasTyped) {
  ui.then("Main", [](Form& f) {
    f["TextBox1"].set_text("一中");
    f["OptionButton2"].set_checked(true);
    f.close_box();
  });
  forms.show("Main");
  EXPECT_EQ(ui.log, (std::vector<std::string>{"show Main", "end Main"}));
  EXPECT_FALSE(forms.loaded("Main"));

  // The next Show is the first one again: empty and nothing selected.
  ui.then("Main", [](Form& f) {
    EXPECT_EQ(f["TextBox1"].text(), "");
    EXPECT_FALSE(f["OptionButton2"].checked());
    f.hide();
  });
  forms.show("Main");
  EXPECT_TRUE(ui.steps.empty());
}

TEST_F(FormLifecycle, BackButtonFindsHiddenValuesAndAFreshForm) {
  ui.then("Main", [](Form& f) {
    f["TextBox1"].set_text("一中");
    f["OptionButton3"].set_checked(true);
    f["CommandButton1"].click();  // hides Main, shows Detail
  });
  ui.then("Detail", [](Form& f) {
    f["TextBox1"].set_text("张三");
    f["CommandButton2"].click();  // unloads Detail, shows Main
  });
  ui.then("Main", [](Form& f) {
    EXPECT_EQ(f["TextBox1"].text(), "一中");
    EXPECT_TRUE(f["OptionButton3"].checked());
    f["CommandButton1"].click();
  });
  ui.then("Detail", [](Form& f) {
    EXPECT_EQ(f["TextBox1"].text(), "") << "the unloaded form comes back with design values";
    f["TextBox1"].set_text("李四");
    f["CommandButton1"].click();  // hides Detail
  });
  forms.show("Main");

  EXPECT_TRUE(ui.steps.empty());
  EXPECT_EQ(ui.log,
            (std::vector<std::string>{"show Main", "show Detail", "show Main", "show Detail",
                                      "end Detail", "end Main", "end Detail", "end Main"}));
  // Both forms end hidden and keep their values for a later run.
  EXPECT_TRUE(forms.loaded("Main"));
  EXPECT_FALSE(forms["Main"].shown());
  EXPECT_EQ(forms["Main"]["TextBox1"].text(), "一中");
  EXPECT_EQ(forms["Detail"]["TextBox1"].text(), "李四");
}

TEST_F(FormLifecycle, HandlerShowingADialogContinuesOnItsOwnShownForm) {
  ui.then("Main", [](Form& f) { f["CommandButton2"].click(); });
  ui.then("Detail", [](Form& f) { f["CommandButton1"].click(); });
  ui.then("Main", [](Form& f) {
    EXPECT_TRUE(f.shown());
    f.hide();
  });
  forms.show("Main");
  EXPECT_EQ(events,
            (std::vector<std::string>{"Main before Detail", "Detail hidden, handler still running",
                                      "Main after Detail"}));
  EXPECT_EQ(ui.log,
            (std::vector<std::string>{"show Main", "show Detail", "end Detail", "end Main"}));
}

TEST_F(FormLifecycle, TwoReferencesShareTheInstanceAndSurviveUnload) {
  Form& a = forms["Main"];
  Control& box = a["TextBox1"];
  forms["Main"]["TextBox1"].set_text("二中");
  EXPECT_EQ(&forms["Main"], &a);
  EXPECT_EQ(box.text(), "二中");
  a.var("xlapp") = rt::Variant(1.5);

  forms.unload("Main");
  EXPECT_FALSE(forms.loaded("Main"));
  // A reference kept across the unload reads the recreated instance.
  EXPECT_EQ(box.text(), "");
  EXPECT_TRUE(forms.loaded("Main"));
  EXPECT_TRUE(a.var("xlapp").is_empty());
}

TEST_F(FormLifecycle, UnloadRestoresStateChangedByCode) {
  Form& main = forms["Main"];
  main["CheckBox2"].set_checked(true);  // its handler shows TextBox2
  main["TextBox2"].set_text("90");
  main["Label1"].set_caption("x");
  main["CommandButton1"].set_enabled(false);
  ASSERT_TRUE(main["TextBox2"].visible());
  main.unload();
  EXPECT_FALSE(main["CheckBox2"].checked());
  EXPECT_FALSE(main["TextBox2"].visible());
  EXPECT_EQ(main["TextBox2"].text(), "100");
  EXPECT_EQ(main["Label1"].caption(), "学校：");
  EXPECT_TRUE(main["CommandButton1"].enabled());
}

TEST_F(FormLifecycle, EachFormSetHasItsOwnInstances) {
  StepUI other_ui;
  FormSet other{&other_ui};
  std::vector<std::string> other_events;
  testing::define_test_forms(other, other_events);
  forms["Main"]["TextBox1"].set_text("一中");
  EXPECT_FALSE(other.loaded("Main"));
  EXPECT_EQ(other["Main"]["TextBox1"].text(), "");
}

TEST_F(FormLifecycle, NobodyLeftToActEndsTheWholeCallAndNoFormStaysShown) {
  ui.then("Main", [](Form& f) { f["CommandButton1"].click(); });  // Detail finds no step
  EXPECT_THROW(forms.show("Main"), ui::InteractionError);
  EXPECT_TRUE(ui.errors.empty()) << "not reported as an error of the handler";
  EXPECT_FALSE(forms["Main"].shown());
  EXPECT_FALSE(forms["Detail"].shown());
  // A later Show is not refused as "already displayed".
  ui.then("Main", [](Form& f) { f.hide(); });
  EXPECT_NO_THROW(forms.show("Main"));
}

}  // namespace
}  // namespace tally::forms
