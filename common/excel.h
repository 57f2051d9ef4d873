#pragma once
// Reaching the spreadsheet application that a class holds in its xlapp or
// XLAPP member.
#include "platform/app/app.h"
#include "platform/runtime/variant.h"

namespace tally::common {

// The application a class's member holds. A member that holds Nothing (a
// method called before anything bound it) or something else raises error 91,
// as using an unset object variable does.
rt::Ref<app::Application> application(const rt::Variant& member);

}  // namespace tally::common
