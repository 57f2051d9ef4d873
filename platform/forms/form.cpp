#include "platform/forms/form.h"

#include <set>
#include <stdexcept>

#include "platform/forms/form_set.h"
#include "platform/runtime/error.h"
#include "platform/ui/user_interface.h"

namespace tally::forms {

namespace {

void check_definition(const FormDef& def) {
  auto bad = [&](const std::string& what) {
    throw std::invalid_argument("form " + def.name + ": " + what);
  };
  if (def.name.empty()) bad("a form needs a name");
  std::map<std::string, ControlKind, std::less<>> seen;
  for (const ControlDef& c : def.controls) {
    if (c.name.empty()) bad("a control without a name");
    if (!c.frame.empty()) {
      // A frame comes before the controls it holds, as it does in the layout.
      auto f = seen.find(c.frame);
      if (f == seen.end() || f->second != ControlKind::Frame)
        bad(c.name + " sits in " + c.frame + ", which is no frame before it");
    }
    if (!seen.emplace(c.name, c.kind).second) bad("two controls named " + c.name);
  }
  std::set<std::string, std::less<>> events;
  for (const auto& [event, handler] : def.handlers) {
    if (!handler) bad("an empty handler for " + event);
    if (!events.insert(event).second) bad("two handlers for " + event);
  }
}

}  // namespace

Form::Form(FormSet& forms, FormDef def) : forms_(&forms), def_(std::move(def)) {
  check_definition(def_);
  for (const ControlDef& c : def_.controls) controls_.emplace_back(*this, c);
  for (const auto& [event, handler] : def_.handlers) handlers_.emplace(event, handler);
}

Control* Form::find(std::string_view name) {
  for (Control& c : controls_)
    if (c.name() == name) return &c;
  return nullptr;
}

Control& Form::control(std::string_view name) {
  load();
  if (Control* c = find(name)) return *c;
  throw rt::Error(rt::err::kNoSuchMember,
                  std::string(rt::error_text(rt::err::kNoSuchMember)) + " (" + def_.name +
                      " has no control " + std::string(name) + ")",
                  def_.name);
}

void Form::load() { loaded_ = true; }

void Form::show() {
  load();
  if (visible_) throw rt::Error(400, "Form already displayed; can't show modally", def_.name);
  visible_ = true;
  try {
    forms_->ui().run_form(*this);
  } catch (...) {
    // The modal loop was abandoned (nobody left to act on the form): the
    // window goes away with the call that showed it.
    visible_ = false;
    throw;
  }
}

void Form::hide() {
  load();
  visible_ = false;
}

void Form::unload() {
  loaded_ = false;
  visible_ = false;
  for (Control& c : controls_) c.reset();
  vars_.clear();
}

rt::Variant& Form::var(std::string_view name) {
  load();
  auto it = vars_.find(name);
  if (it == vars_.end()) it = vars_.emplace(std::string(name), rt::Variant()).first;
  return it->second;
}

bool Form::reachable(const Control& c) const {
  if (!c.visible_ || !c.enabled_) return false;
  if (c.frame().empty()) return true;
  for (const Control& f : controls_)
    if (f.name() == c.frame()) return reachable(f);
  return true;
}

bool Form::has_handler(std::string_view event) const { return handlers_.contains(event); }

void Form::dispatch(std::string_view event) {
  auto it = handlers_.find(event);
  if (it == handlers_.end()) return;
  try {
    it->second(*this);
  } catch (const ui::InteractionError&) {
    throw;
  } catch (const rt::Error& e) {
    forms_->ui().handler_error(e);
  }
}

void Form::call(std::string_view method) {
  load();
  auto it = handlers_.find(method);
  if (it == handlers_.end())
    throw rt::Error(rt::err::kNoSuchMember,
                    std::string(rt::error_text(rt::err::kNoSuchMember)) + " (" + def_.name + "." +
                        std::string(method) + ")",
                    def_.name);
  it->second(*this);
}

void Form::clear_group(const std::string& group, const Control* keep) {
  for (Control& c : controls_)
    if (&c != keep && c.kind() == ControlKind::OptionButton && c.frame() == group)
      c.assign_checked(false);
}

}  // namespace tally::forms
