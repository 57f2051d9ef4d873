#include "setup/tallyform.h"

#include "platform/runtime/error.h"

namespace tally::setup {

void Tallyform::set_xlapp(const rt::Variant& app) {
  // Set accepts an object or Nothing only.
  if (!app.is_object()) throw rt::Error(rt::err::kTypeMismatch);
  xlapp_ = app;
}

}  // namespace tally::setup
