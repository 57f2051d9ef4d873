#include "common/server.h"

#include <string>

#include "platform/com/activation.h"
#include "platform/runtime/error.h"

namespace tally::common {

rt::Ref<rt::Object> bind_running_excel() { return com::get_object("", kApplicationClass); }

void not_implemented(std::string_view member) {
  // The source is left to the dispatch layer, which names the class.
  throw rt::Error(rt::err::kNotImplemented,
                  "the method " + std::string(member) + " is not implemented yet", {});
}

}  // namespace tally::common
