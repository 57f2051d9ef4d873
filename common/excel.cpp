#include "common/excel.h"

#include "platform/runtime/error.h"

namespace tally::common {

rt::Ref<app::Application> application(const rt::Variant& member) {
  rt::Ref<app::Application> app;
  if (member.is_object()) app = rt::ref_cast<app::Application>(member.as_object());
  if (!app) throw rt::Error(rt::err::kObjectNotSet);
  return app;
}

}  // namespace tally::common
