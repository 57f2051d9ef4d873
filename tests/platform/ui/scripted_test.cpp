// The answers file: every action, its comments and blank lines, how answer
// and file lines are consumed, and the errors that name the line.
#include "platform/ui/scripted.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "platform/forms/form_set.h"
#include "ui_forms.h"

namespace tally::ui {
namespace {

// One run of Setup under a script: the forms after it, what was printed and
// the error that ended it (empty when none).
struct ScriptRun {
  explicit ScriptRun(const std::string& script) {
    testing::define_ui_forms(forms);
    std::istringstream in(script);
    try {
      ui = std::make_unique<ScriptedInterface>(in, out);
      forms.set_ui(ui.get());
      forms.show("Setup");
    } catch (const InteractionError& e) {
      error = e.description();
    }
  }
  forms::Control& operator()(const char* form, const char* control) { return forms[form][control]; }

  forms::FormSet forms;
  std::ostringstream out;
  std::unique_ptr<ScriptedInterface> ui;
  std::string error;
};

TEST(ScriptedInterface, EveryFormActionReachesTheShownForm) {
  ScriptRun run(
      "set Setup.TextBox1 一中\n"
      "select Setup.OptionButton2\n"
      "tick Setup.CheckBox2\n"
      "set Setup.TextBox2 90\n"
      "untick Setup.CheckBox1\n"
      "click Setup.CommandButton4\n"
      "set Second.TextBox1 张三\n"
      "click Second.CommandButton1\n");
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.ui->remaining(), 0u);
  EXPECT_EQ(run("Setup", "TextBox1").text(), "一中");
  EXPECT_TRUE(run("Setup", "OptionButton2").checked());
  EXPECT_TRUE(run("Setup", "CheckBox2").checked());
  EXPECT_TRUE(run("Setup", "TextBox2").visible()) << "the tick fired CheckBox2_Click";
  EXPECT_EQ(run("Setup", "TextBox2").text(), "90");
  EXPECT_FALSE(run("Setup", "CheckBox1").checked());
  EXPECT_EQ(run("Second", "TextBox1").text(), "张三");
  EXPECT_EQ(run.out.str(), "");
}

TEST(ScriptedInterface, CloseUnloadsTheFormAndEndsItsShow) {
  ScriptRun run("set Setup.TextBox1 一中\nclose Setup\n");
  ASSERT_EQ(run.error, "");
  EXPECT_FALSE(run.forms.loaded("Setup"));
}

struct SetCase {
  const char* line;
  const char* text;
};

TEST(ScriptedInterface, SetTypesTheRestOfTheLineAfterOneSpace) {
  const SetCase cases[] = {
      {"set Setup.TextBox1 高一 三班", "高一 三班"},
      {"set Setup.TextBox1", ""},
      {"set Setup.TextBox1 ", ""},
      {"set Setup.TextBox1  two", " two"},
      {"set Setup.TextBox1 trailing  ", "trailing  "},
      {"set Setup.TextBox1 crlf\r", "crlf"},
      {"set Setup.TextBox1 # not a comment", "# not a comment"},
  };
  for (const SetCase& c : cases) {
    ScriptRun run(std::string("set Setup.TextBox1 old\n") + c.line +
                  "\nclick Setup.CommandButton6\n");
    ASSERT_EQ(run.error, "") << c.line;
    EXPECT_EQ(run("Setup", "TextBox1").text(), c.text) << c.line;
  }
}

TEST(ScriptedInterface, CommentsBlankLinesAndAByteOrderMarkAreSkipped) {
  ScriptRun run(
      "\xEF\xBB\xBF# set-up of class 3\n"
      "\n"
      "   \t\n"
      "  # indented comment\r\n"
      "set Setup.TextBox1 一中\r\n"
      "press Setup.CommandButton6\n");
  EXPECT_EQ(run.error,
            "answers file line 6 (press Setup.CommandButton6): unknown action \"press\"");
}

struct AnswerCase {
  const char* script;
  const char* school;  // TextBox1 afterwards
  const char* printed;
  const char* error;
};

TEST(ScriptedInterface, AnswerIsTakenOnlyWhenItIsTheNextAction) {
  const AnswerCase cases[] = {
      {"click Setup.CommandButton1\nanswer OK\nclick Setup.CommandButton6\n", "",
       "message: 立马保存，这是习惯\n", ""},
      {"click Setup.CommandButton1\nclick Setup.CommandButton6\n", "",
       "message: 立马保存，这是习惯\n", ""},
      {"click Setup.CommandButton1\nanswer No\n", "", "message: 立马保存，这是习惯\n",
       "answers file line 2 (answer No): a message box has only OK"},
      {"click Setup.CommandButton1\nset Setup.TextBox1 a\nanswer OK\n", "a",
       "message: 立马保存，这是习惯\n",
       "answers file line 3 (answer OK): no message box or prompt is waiting"},
      {"click Setup.CommandButton3\nanswer No\nclick Setup.CommandButton6\n", "No",
       "prompt: 文件已存在。是否替换？\n", ""},
      {"click Setup.CommandButton3\nanswer Cancel\nclick Setup.CommandButton6\n", "No",
       "prompt: 文件已存在。是否替换？\n", ""},
      {"click Setup.CommandButton3\nanswer Yes\nclick Setup.CommandButton6\n", "Yes",
       "prompt: 文件已存在。是否替换？\n", ""},
      {"click Setup.CommandButton3\nclick Setup.CommandButton6\n", "Yes",
       "prompt: 文件已存在。是否替换？\n", ""},
  };
  for (const AnswerCase& c : cases) {
    ScriptRun run(c.script);
    EXPECT_EQ(run.error, c.error) << c.script;
    EXPECT_EQ(run.out.str(), c.printed) << c.script;
    EXPECT_EQ(run("Setup", "TextBox1").text(), c.school) << c.script;
  }
}

TEST(ScriptedInterface, FileAnswersTheNextOpenFileDialog) {
  const SetCase cases[] = {
      {"file /data/高一 3班.xls\n", "/data/高一 3班.xls"},
      {"file cancel\n", "<cancel>"},
      {"", "<cancel>"},
  };
  for (const SetCase& c : cases) {
    ScriptRun run(std::string("click Setup.CommandButton2\n") + c.line +
                  "click Setup.CommandButton6\n");
    ASSERT_EQ(run.error, "") << c.line;
    EXPECT_EQ(run("Setup", "TextBox1").text(), c.text) << c.line;
    EXPECT_EQ(run.out.str(), "dialog: 选择班级报表\n");
    EXPECT_EQ(run.ui->remaining(), 0u);
  }
}

struct WrongCase {
  const char* line;
  const char* why;
};

TEST(ScriptedInterface, AnActionTheShownFormCannotTakeIsAnErrorNamingTheLine) {
  const WrongCase cases[] = {
      {"click Second.CommandButton1", "Second is not the form shown (Setup is)"},
      {"set Setup.TextBox2 9", "TextBox2 is hidden"},
      {"select Setup.OptionButton3", "OptionButton3 is hidden"},
      {"set Setup.TextBox3 9", "TextBox3 is disabled"},
      {"click Setup.CommandButton9", "Setup has no control CommandButton9"},
      {"tick Setup.TextBox1", "TextBox1 is a text box, not a check box"},
      {"click Setup.OptionButton1", "OptionButton1 is an option button, not a command button"},
      {"file a.xls", "no open-file dialog is waiting"},
      {"answer OK", "no message box or prompt is waiting"},
  };
  for (const WrongCase& c : cases) {
    ScriptRun run(std::string("set Setup.TextBox1 a\n") + c.line +
                  "\nclick Setup.CommandButton6\n");
    EXPECT_EQ(run.error, std::string("answers file line 2 (") + c.line + "): " + c.why);
  }
}

TEST(ScriptedInterface, LinesThatAreNoActionAreRefusedBeforeAnythingRuns) {
  const WrongCase cases[] = {
      {"push Setup.CommandButton1", "unknown action \"push\""},
      {"Click Setup.CommandButton1", "unknown action \"Click\""},
      {"click Setup", "expected FORM.CONTROL, found \"Setup\""},
      {"click .CommandButton1", "expected FORM.CONTROL, found \".CommandButton1\""},
      {"tick", "the control is missing"},
      {"click Setup.CommandButton1 twice",
       "click takes one control, found \"Setup.CommandButton1 twice\""},
      {"close", "close needs the form"},
      {"answer Maybe", "answer takes OK, Yes, No or Cancel"},
      {"file", "file takes a path or cancel"},
      {"help", "unknown action \"help\""},
  };
  for (const WrongCase& c : cases) {
    ScriptRun run(std::string("click Setup.CommandButton6\n") + c.line + "\n");
    EXPECT_EQ(run.error, std::string("answers file line 2 (") + c.line + "): " + c.why);
    EXPECT_FALSE(run.forms.loaded("Setup")) << c.line << ": nothing ran";
  }
}

TEST(ScriptedInterface, RunningOutWhileAFormWaitsEndsTheCallNamingTheForm) {
  const WrongCase cases[] = {
      {"", "the answers file ran out while Setup waits for a person"},
      {"# only a comment\n", "the answers file ran out while Setup waits for a person"},
      {"set Setup.TextBox1 a\n", "the answers file ran out while Setup waits for a person"},
      {"click Setup.CommandButton4\n", "the answers file ran out while Second waits for a person"},
  };
  for (const WrongCase& c : cases) {
    ScriptRun run(c.line);
    EXPECT_EQ(run.error, c.why) << c.line;
    EXPECT_FALSE(run.forms["Setup"].shown());
    EXPECT_FALSE(run.forms["Second"].shown());
  }
}

TEST(ScriptedInterface, AnErrorInAHandlerIsShownAndTheFormGoesOn) {
  ScriptRun run(
      "click Setup.CommandButton5\nset Setup.TextBox1 after\nclick Setup.CommandButton6\n");
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.out.str(), "message: run-time error 1004: Save method failed\n");
  EXPECT_EQ(run("Setup", "TextBox1").text(), "after");
}

TEST(ScriptedInterface, AnUnreadableAnswersFileIsAClearError) {
  std::ostringstream out;
  try {
    ScriptedInterface::open("/nonexistent/answers.txt", out);
    FAIL() << "no error";
  } catch (const InteractionError& e) {
    EXPECT_EQ(e.description(), "cannot open the answers file /nonexistent/answers.txt");
  }
}

}  // namespace
}  // namespace tally::ui
