// The terminal: a small form drawn as text and driven through string
// streams, and the message box, prompt and open-file dialog at the terminal.
#include "platform/ui/terminal.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/forms/form_set.h"
#include "ui_forms.h"

namespace tally::ui {
namespace {

using K = forms::ControlKind;

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::define_ui_forms(forms);
    forms.define(forms::FormDef{
        "Tiny",
        {
            {.kind = K::Label, .name = "Label1", .caption = "学校："},
            {.kind = K::TextBox, .name = "TextBox1", .text = "一中"},
            {.kind = K::Frame, .name = "Frame1", .caption = "季别"},
            {.kind = K::OptionButton,
             .name = "OptionButton1",
             .caption = "春",
             .value = true,
             .frame = "Frame1"},
            {.kind = K::OptionButton, .name = "OptionButton2", .caption = "秋", .frame = "Frame1"},
            {.kind = K::CheckBox, .name = "CheckBox1", .caption = "语文", .value = true},
            {.kind = K::TextBox, .name = "TextBox2", .text = "150", .visible = false},
            {.kind = K::CommandButton,
             .name = "CommandButton1",
             .caption = "确定",
             .enabled = false},
        },
        {}});
  }
  // Runs Setup with `input` as what the person types.
  std::string run_setup(const std::string& input) {
    in.str(input);
    forms.show("Setup");
    return out.str();
  }

  std::istringstream in;
  std::ostringstream out;
  TerminalInterface ui{in, out};
  forms::FormSet forms{&ui};
};

TEST_F(Terminal, DrawsVisibleControlsInLayoutOrderWithTheirValues) {
  EXPECT_EQ(render_form(forms["Tiny"]),
            "=== Tiny ===\n"
            "  学校：  Label1\n"
            "  [一中]  TextBox1\n"
            "  +- 季别  Frame1\n"
            "    (*) 春  OptionButton1\n"
            "    ( ) 秋  OptionButton2\n"
            "  [x] 语文  CheckBox1\n"
            "  <确定>  CommandButton1 (disabled)\n");
  forms["Tiny"]["OptionButton2"].set_checked(true);
  forms["Tiny"]["CheckBox1"].set_checked(false);
  forms["Tiny"]["TextBox2"].set_visible(true);
  forms["Tiny"]["Frame1"].set_visible(false);
  EXPECT_EQ(render_form(forms["Tiny"]),
            "=== Tiny ===\n"
            "  学校：  Label1\n"
            "  [一中]  TextBox1\n"
            "  [ ] 语文  CheckBox1\n"
            "  [150]  TextBox2\n"
            "  <确定>  CommandButton1 (disabled)\n");
}

TEST_F(Terminal, ThePersonDrivesTheFormAndWrongActionsAreExplained) {
  std::string shown = run_setup(
      "set TextBox1 高一 三班\n"
      "select OptionButton2\n"
      "tick CheckBox2\n"
      "bogus\n"
      "set TextBox3 x\n"
      "\n"
      "help\n"
      "click CommandButton4\n"
      "untick CheckBox1\n"
      "click CommandButton1\n");
  EXPECT_EQ(forms["Setup"]["TextBox1"].text(), "高一 三班");
  EXPECT_TRUE(forms["Setup"]["OptionButton2"].checked());
  EXPECT_TRUE(forms["Setup"]["TextBox2"].visible());
  EXPECT_TRUE(forms["Setup"]["CheckBox1"].checked()) << "Second was shown, not Setup";
  EXPECT_FALSE(forms["Second"].shown());
  EXPECT_NE(shown.find("? unknown action \"bogus\" (help lists the actions)\n"), std::string::npos);
  EXPECT_NE(shown.find("? TextBox3 is disabled (help lists the actions)\n"), std::string::npos);
  EXPECT_NE(shown.find("  click BUTTON       click a command button\n"), std::string::npos);
  EXPECT_NE(shown.find("=== Second ===\n"), std::string::npos);
  EXPECT_NE(shown.find("? Second has no control CheckBox1"), std::string::npos);
  EXPECT_NE(shown.find("  [x] 政治  CheckBox2\n  [100]  TextBox2\n"), std::string::npos)
      << "the box appears once its check box is ticked";
}

TEST_F(Terminal, UntickAndCloseUnloadTheForm) {
  run_setup("untick CheckBox1\nclose\n");
  EXPECT_FALSE(forms.loaded("Setup"));
}

TEST_F(Terminal, EndOfInputWhileAFormWaitsIsAnError) {
  try {
    run_setup("set TextBox1 a\n");
    FAIL() << "no error";
  } catch (const InteractionError& e) {
    EXPECT_EQ(e.description(), "the input ended while Setup waits for a person");
  }
}

TEST_F(Terminal, MessageBoxWaitsForEnterAndHandlerErrorsUseIt) {
  std::string shown = run_setup("click CommandButton5\n\nclick CommandButton6\n");
  EXPECT_NE(shown.find("run-time error 1004: Save method failed\n[OK] press Enter\n"),
            std::string::npos);
  EXPECT_FALSE(forms["Setup"].shown());
}

struct PromptCase {
  const char* typed;
  bool answer;
};

TEST_F(Terminal, PromptTakesYOrNAndEnterForItsDefault) {
  const PromptCase cases[] = {
      {"y\n", true}, {"n\n", false}, {"N\n", false},
      {"\n", true},  {"", true},     {"maybe\nn\n", false},
  };
  for (const PromptCase& c : cases) {
    in.clear();
    in.str(c.typed);
    EXPECT_EQ(ui.prompt(Prompt::DeleteSheet, "删除工作表？"), c.answer) << c.typed;
  }
}

TEST_F(Terminal, OpenFileTakesAPathOrNothingForCancel) {
  in.str("/data/高一 3班.xls\n\n");
  EXPECT_EQ(ui.open_file("选择班级报表"), std::optional<std::string>("/data/高一 3班.xls"));
  EXPECT_EQ(ui.open_file("选择班级报表"), std::nullopt);
  EXPECT_EQ(ui.open_file("选择班级报表"), std::nullopt) << "end of input";
  EXPECT_NE(out.str().find("选择班级报表\npath (empty to cancel): "), std::string::npos);
}

}  // namespace
}  // namespace tally::ui
