#pragma once
// What every deliverable has in common beyond its own class: the server it
// hands its four entry points to and the binding to the running application.
#include <string_view>

#include "platform/com/server.h"
#include "platform/runtime/object.h"

namespace tally::common {

// The one server of this library, defined by the subsystem's member table.
com::InprocServer& this_server();

// The class name under which the running spreadsheet application is found.
inline constexpr std::string_view kApplicationClass = "excel.application";

// Attaches to the application that is already running (never starts one):
// error 429 when none runs.
rt::Ref<rt::Object> bind_running_excel();

}  // namespace tally::common
