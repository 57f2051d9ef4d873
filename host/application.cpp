#include "host/application.h"

#include "common/server.h"
#include "platform/com/activation.h"

namespace tally::host {

rt::Ref<app::Application> make_application() { return rt::make_ref<app::Application>(); }

RunningApplication::RunningApplication(rt::Ref<app::Application> app)
    : app_(std::move(app)),
      cookie_(com::register_running(common::kApplicationClass, rt::Ref<rt::Object>(app_))) {}

RunningApplication::~RunningApplication() { com::revoke_running(cookie_); }

}  // namespace tally::host
