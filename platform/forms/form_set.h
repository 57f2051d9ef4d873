#pragma once
// The forms of one deliverable: one global instance per form, reached by the
// form's name. Each deliverable owns its FormSet, so two deliverables in one
// process never share a form.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/forms/form.h"

namespace tally::ui {
class UserInterface;
}

namespace tally::forms {

class FormSet {
 public:
  // `ui` null: the process's current user interface, looked up at each use.
  explicit FormSet(ui::UserInterface* ui = nullptr) : ui_(ui) {}
  FormSet(const FormSet&) = delete;
  FormSet& operator=(const FormSet&) = delete;

  // Adds a form, not loaded. A second form of the same name, or a bad
  // definition, throws std::invalid_argument.
  void define(FormDef def);
  bool defined(std::string_view name) const;

  // The global instance, loaded with its design-time state when it is not
  // loaded. An unknown form raises error 424.
  Form& form(std::string_view name);
  Form& operator[](std::string_view name) { return form(name); }
  // Whether the form is loaded; never loads it.
  bool loaded(std::string_view name) const;

  void load(std::string_view name) { form(name).load(); }
  void show(std::string_view name) { form(name).show(); }
  void hide(std::string_view name) { form(name).hide(); }
  void unload(std::string_view name);

  ui::UserInterface& ui() const;
  void set_ui(ui::UserInterface* ui) { ui_ = ui; }

 private:
  std::map<std::string, std::unique_ptr<Form>, std::less<>> forms_;
  ui::UserInterface* ui_;
};

}  // namespace tally::forms
