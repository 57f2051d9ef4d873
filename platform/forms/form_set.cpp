#include "platform/forms/form_set.h"

#include <stdexcept>

#include "platform/runtime/error.h"
#include "platform/ui/user_interface.h"

namespace tally::forms {

void FormSet::define(FormDef def) {
  if (forms_.contains(def.name))
    throw std::invalid_argument("form " + def.name + " is defined twice");
  std::string name = def.name;
  auto form = std::make_unique<Form>(*this, std::move(def));
  forms_.emplace(std::move(name), std::move(form));
}

bool FormSet::defined(std::string_view name) const { return forms_.contains(name); }

Form& FormSet::form(std::string_view name) {
  auto it = forms_.find(name);
  if (it == forms_.end())
    throw rt::Error(rt::err::kObjectRequired,
                    std::string(rt::error_text(rt::err::kObjectRequired)) + " (no form " +
                        std::string(name) + ")",
                    std::string(name));
  it->second->load();
  return *it->second;
}

bool FormSet::loaded(std::string_view name) const {
  auto it = forms_.find(name);
  return it != forms_.end() && it->second->loaded();
}

void FormSet::unload(std::string_view name) {
  // Unloading a form that is not loaded has nothing to discard; it is still
  // an error for a form that does not exist.
  if (!defined(name)) form(name);
  forms_.find(name)->second->unload();
}

ui::UserInterface& FormSet::ui() const { return ui_ ? *ui_ : ui::current(); }

}  // namespace tally::forms
