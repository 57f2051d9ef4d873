#pragma once
// What every deliverable has in common beyond its own class: the server it
// hands its four entry points to, the binding to the running application,
// and the error of a method that is not there yet.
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

// Raises error 445 for a public method whose body is not built, naming it,
// so a caller can never take the missing work for done work.
[[noreturn]] void not_implemented(std::string_view member);

}  // namespace tally::common
