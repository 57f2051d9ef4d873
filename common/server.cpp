#include "common/server.h"

#include "platform/com/activation.h"

namespace tally::common {

rt::Ref<rt::Object> bind_running_excel() { return com::get_object("", kApplicationClass); }

}  // namespace tally::common
