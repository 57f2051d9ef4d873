#include "grademerge/tallymerge.h"

#include "platform/runtime/error.h"

namespace tally::grademerge {

void Tallymerge::set_XLAPP(const rt::Variant& app) {
  // Set accepts an object or Nothing only.
  if (!app.is_object()) throw rt::Error(rt::err::kTypeMismatch);
  XLAPP_ = app;
}

}  // namespace tally::grademerge
