#include "host/application.h"

#include "common/server.h"
#include "platform/com/activation.h"

namespace tally::host {

rt::Ref<rt::Object> make_application() { return rt::make_ref<PlaceholderApplication>(); }

RunningApplication::RunningApplication(rt::Ref<rt::Object> app)
    : app_(std::move(app)), cookie_(com::register_running(common::kApplicationClass, app_)) {}

RunningApplication::~RunningApplication() { com::revoke_running(cookie_); }

}  // namespace tally::host
