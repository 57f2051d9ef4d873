#include "platform/forms/control.h"

#include <charconv>
#include <string>

#include "platform/forms/form.h"
#include "platform/runtime/error.h"

namespace tally::forms {

namespace {

bool has_caption(ControlKind k) { return k != ControlKind::TextBox; }
bool is_toggle(ControlKind k) {
  return k == ControlKind::CheckBox || k == ControlKind::OptionButton;
}

// A value put into a text box becomes its text form.
std::string text_of(const rt::Variant& v) {
  switch (v.type()) {
    case rt::VarType::Empty:
      return {};
    case rt::VarType::String:
      return v.as_string();
    case rt::VarType::Boolean:
      return v.as_bool() ? "True" : "False";
    case rt::VarType::Null:
      throw rt::Error(rt::err::kInvalidNull);
    case rt::VarType::Integer:
    case rt::VarType::Long:
    case rt::VarType::Single:
    case rt::VarType::Double: {
      char buf[32];
      auto res = std::to_chars(buf, buf + sizeof buf, v.number());
      return std::string(buf, res.ptr);
    }
    default:
      throw rt::Error(rt::err::kTypeMismatch);
  }
}

// A value put into a check box or option button becomes a tick.
bool tick_of(const rt::Variant& v) {
  switch (v.type()) {
    case rt::VarType::Empty:
      return false;
    case rt::VarType::Boolean:
      return v.as_bool();
    case rt::VarType::Null:
      throw rt::Error(rt::err::kInvalidNull);
    case rt::VarType::Integer:
    case rt::VarType::Long:
    case rt::VarType::Single:
    case rt::VarType::Double:
      return v.number() != 0;
    case rt::VarType::String: {
      const std::string& s = v.as_string();
      if (s == "True" || s == "true" || s == "TRUE") return true;
      if (s == "False" || s == "false" || s == "FALSE") return false;
      throw rt::Error(rt::err::kTypeMismatch);
    }
    default:
      throw rt::Error(rt::err::kTypeMismatch);
  }
}

}  // namespace

std::string_view kind_name(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
      return "label";
    case ControlKind::TextBox:
      return "text box";
    case ControlKind::CheckBox:
      return "check box";
    case ControlKind::OptionButton:
      return "option button";
    case ControlKind::Frame:
      return "frame";
    case ControlKind::CommandButton:
      return "command button";
  }
  return "control";
}

Control::Control(Form& form, const ControlDef& def) : form_(&form), def_(&def) { reset(); }

void Control::reset() {
  caption_ = def_->caption;
  text_ = def_->text;
  checked_ = is_toggle(def_->kind) && def_->value;
  visible_ = def_->visible;
  enabled_ = def_->enabled;
}

void Control::require(bool ok, std::string_view property) const {
  if (!ok)
    throw rt::Error(rt::err::kNoSuchMember,
                    std::string(rt::error_text(rt::err::kNoSuchMember)) + " (" +
                        std::string(property) + " of " + std::string(kind_name(kind())) + " " +
                        name() + ")",
                    form_->name());
}

const std::string& Control::caption() const {
  form_->touch();
  require(has_caption(kind()), "Caption");
  return caption_;
}

void Control::set_caption(std::string caption) {
  form_->touch();
  require(has_caption(kind()), "Caption");
  caption_ = std::move(caption);
}

const std::string& Control::text() const {
  form_->touch();
  require(kind() == ControlKind::TextBox, "Text");
  return text_;
}

void Control::set_text(std::string text) {
  form_->touch();
  require(kind() == ControlKind::TextBox, "Text");
  text_ = std::move(text);
}

bool Control::checked() const {
  form_->touch();
  require(is_toggle(kind()), "Value");
  return checked_;
}

void Control::set_checked(bool on) {
  form_->touch();
  require(is_toggle(kind()), "Value");
  if (checked_ == on) return;
  if (kind() == ControlKind::OptionButton && on) form_->clear_group(frame(), this);
  checked_ = on;
  if (kind() == ControlKind::CheckBox || on) form_->dispatch(name() + "_Click");
}

rt::Variant Control::value() const {
  form_->touch();
  switch (kind()) {
    case ControlKind::TextBox:
      return rt::Variant(text_);
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
      return rt::Variant(checked_);
    case ControlKind::CommandButton:
      return rt::Variant(false);
    default:
      require(false, "Value");
  }
  return {};
}

void Control::set_value(const rt::Variant& v) {
  form_->touch();
  switch (kind()) {
    case ControlKind::TextBox:
      set_text(text_of(v));
      return;
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
      set_checked(tick_of(v));
      return;
    default:
      require(false, "Value");
  }
}

bool Control::visible() const {
  form_->touch();
  return visible_;
}

void Control::set_visible(bool on) {
  form_->touch();
  visible_ = on;
}

bool Control::enabled() const {
  form_->touch();
  return enabled_;
}

void Control::set_enabled(bool on) {
  form_->touch();
  enabled_ = on;
}

void Control::click() {
  form_->touch();
  switch (kind()) {
    case ControlKind::CheckBox:
      set_checked(!checked_);
      return;
    case ControlKind::OptionButton:
      set_checked(true);
      return;
    case ControlKind::TextBox:
      return;
    default:
      form_->dispatch(name() + "_Click");
  }
}

}  // namespace tally::forms
