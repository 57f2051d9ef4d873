#include "platform/ui/scripted.h"

#include <fstream>
#include <istream>
#include <ostream>

#include "platform/forms/form.h"

namespace tally::ui {

namespace {

std::string describe(int number, const std::string& text) {
  return "answers file line " + std::to_string(number) + " (" + text + ")";
}

}  // namespace

ScriptedInterface::ScriptedInterface(std::istream& script, std::ostream& out) : out_(out) {
  std::string text;
  for (int number = 1; std::getline(script, text); ++number) {
    if (number == 1 && text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    try {
      if (auto a = parse_action(text, true)) lines_.push_back({number, text, std::move(*a)});
    } catch (const ActionError& e) {
      throw InteractionError(describe(number, text) + ": " + e.what());
    }
  }
  if (script.bad()) throw InteractionError("the answers file cannot be read");
}

std::unique_ptr<ScriptedInterface> ScriptedInterface::open(const std::string& path,
                                                           std::ostream& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InteractionError("cannot open the answers file " + path);
  return std::make_unique<ScriptedInterface>(in, out);
}

const ScriptedInterface::Line* ScriptedInterface::peek(Verb verb) const {
  if (next_ < lines_.size() && lines_[next_].action.verb == verb) return &lines_[next_];
  return nullptr;
}

void ScriptedInterface::fail(const Line& line, const std::string& why) const {
  throw InteractionError(describe(line.number, line.text) + ": " + why);
}

void ScriptedInterface::message_box(const std::string& text) {
  out_ << "message: " << text << '\n';
  if (const Line* line = peek(Verb::Answer)) {
    if (line->action.arg != "OK") fail(*line, "a message box has only OK");
    ++next_;
  }
}

bool ScriptedInterface::prompt(Prompt which, const std::string& text) {
  out_ << "prompt: " << text << '\n';
  if (const Line* line = peek(Verb::Answer)) {
    ++next_;
    return answer_is_yes(line->action);
  }
  return default_answer(which);
}

std::optional<std::string> ScriptedInterface::open_file(const std::string& title) {
  out_ << "dialog: " << title << '\n';
  const Line* line = peek(Verb::File);
  if (line == nullptr) return std::nullopt;
  ++next_;
  if (line->action.cancel) return std::nullopt;
  return line->action.arg;
}

void ScriptedInterface::run_form(forms::Form& form) {
  while (form.shown()) {
    if (next_ == lines_.size())
      throw InteractionError("the answers file ran out while " + form.name() +
                             " waits for a person");
    const Line& line = lines_[next_];
    const Action& a = line.action;
    if (a.verb == Verb::Answer) fail(line, "no message box or prompt is waiting");
    if (a.verb == Verb::File) fail(line, "no open-file dialog is waiting");
    if (a.form != form.name())
      fail(line, a.form + " is not the form shown (" + form.name() + " is)");
    ++next_;
    try {
      perform(form, a);
    } catch (const ActionError& e) {
      fail(line, e.what());
    }
  }
}

}  // namespace tally::ui
