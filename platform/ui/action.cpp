#include "platform/ui/action.h"

#include <array>

#include "platform/forms/form.h"

namespace tally::ui {

namespace {

struct VerbWord {
  std::string_view word;
  Verb verb;
};
constexpr std::array kVerbs{
    VerbWord{"set", Verb::Set},       VerbWord{"tick", Verb::Tick},
    VerbWord{"untick", Verb::Untick}, VerbWord{"select", Verb::Select},
    VerbWord{"click", Verb::Click},   VerbWord{"close", Verb::Close},
    VerbWord{"answer", Verb::Answer}, VerbWord{"file", Verb::File},
    VerbWord{"help", Verb::Help},
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_left(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view trim_right(std::string_view s) {
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// Splits at the first space: the word before it and everything after that one
// space (empty when the line has no space).
std::pair<std::string_view, std::string_view> split_word(std::string_view s) {
  auto sp = s.find(' ');
  if (sp == std::string_view::npos) return {s, {}};
  return {s.substr(0, sp), s.substr(sp + 1)};
}

void parse_target(Action& a, std::string_view target, bool qualified) {
  if (target.empty()) throw ActionError("the control is missing");
  if (!qualified) {
    a.control = std::string(target);
    return;
  }
  auto dot = target.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == target.size())
    throw ActionError("expected FORM.CONTROL, found \"" + std::string(target) + "\"");
  a.form = std::string(target.substr(0, dot));
  a.control = std::string(target.substr(dot + 1));
}

const char* needed_kind(Verb v) {
  switch (v) {
    case Verb::Set:
      return "a text box";
    case Verb::Tick:
    case Verb::Untick:
      return "a check box";
    case Verb::Select:
      return "an option button";
    default:
      return "a command button";
  }
}

forms::ControlKind kind_for(Verb v) {
  switch (v) {
    case Verb::Set:
      return forms::ControlKind::TextBox;
    case Verb::Tick:
    case Verb::Untick:
      return forms::ControlKind::CheckBox;
    case Verb::Select:
      return forms::ControlKind::OptionButton;
    default:
      return forms::ControlKind::CommandButton;
  }
}

// Hidden when it or a frame around it is hidden; disabled likewise.
bool shown_on_form(forms::Form& form, forms::Control& c) {
  if (!c.visible()) return false;
  forms::Control* f = c.frame().empty() ? nullptr : form.find(c.frame());
  return f == nullptr || shown_on_form(form, *f);
}

}  // namespace

std::optional<Action> parse_action(std::string_view line, bool qualified) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string_view body = trim_left(line);
  if (body.empty() || body.front() == '#') return std::nullopt;
  if (trim_right(body).empty()) return std::nullopt;

  auto [word, rest] = split_word(body);
  const VerbWord* found = nullptr;
  for (const auto& v : kVerbs)
    if (v.word == word) found = &v;
  if (found == nullptr || (qualified && found->verb == Verb::Help))
    throw ActionError("unknown action \"" + std::string(word) + "\"");

  Action a;
  a.verb = found->verb;
  switch (a.verb) {
    case Verb::Set: {
      // The text is the rest of the line after one space, kept as typed.
      auto [target, text] = split_word(rest);
      parse_target(a, target, qualified);
      a.arg = std::string(text);
      break;
    }
    case Verb::Tick:
    case Verb::Untick:
    case Verb::Select:
    case Verb::Click: {
      std::string_view target = trim_right(rest);
      if (target.find(' ') != std::string_view::npos)
        throw ActionError(std::string(word) + " takes one control, found \"" + std::string(target) +
                          "\"");
      parse_target(a, target, qualified);
      break;
    }
    case Verb::Close:
      rest = trim_right(rest);
      if (qualified) {
        if (rest.empty()) throw ActionError("close needs the form");
        a.form = std::string(rest);
      } else if (!rest.empty()) {
        throw ActionError("close takes nothing after it");
      }
      break;
    case Verb::Answer:
      rest = trim_right(rest);
      if (rest != "OK" && rest != "Yes" && rest != "No" && rest != "Cancel")
        throw ActionError("answer takes OK, Yes, No or Cancel");
      a.arg = std::string(rest);
      break;
    case Verb::File:
      if (rest.empty()) throw ActionError("file takes a path or cancel");
      if (trim_right(rest) == "cancel")
        a.cancel = true;
      else
        a.arg = std::string(rest);
      break;
    case Verb::Help:
      if (!trim_right(rest).empty()) throw ActionError("help takes nothing after it");
      break;
  }
  return a;
}

bool answer_is_yes(const Action& a) { return a.arg == "OK" || a.arg == "Yes"; }

void perform(forms::Form& form, const Action& a) {
  if (a.verb == Verb::Close) {
    form.close_box();
    return;
  }
  forms::Control* c = form.find(a.control);
  if (c == nullptr) throw ActionError(form.name() + " has no control " + a.control);
  if (c->kind() != kind_for(a.verb))
    throw ActionError(a.control +
                      (c->kind() == forms::ControlKind::OptionButton ? " is an " : " is a ") +
                      std::string(forms::kind_name(c->kind())) + ", not " + needed_kind(a.verb));
  if (!shown_on_form(form, *c)) throw ActionError(a.control + " is hidden");
  if (!form.reachable(*c)) throw ActionError(a.control + " is disabled");
  switch (a.verb) {
    case Verb::Set:
      c->set_text(a.arg);
      break;
    case Verb::Tick:
      c->set_checked(true);
      break;
    case Verb::Untick:
      c->set_checked(false);
      break;
    case Verb::Select:
      c->set_checked(true);
      break;
    case Verb::Click:
      c->click();
      break;
    default:
      throw ActionError("not an action on a form");
  }
}

}  // namespace tally::ui
