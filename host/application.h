#pragma once
// The application the host runs and enters in the running-object table, so
// that the libraries' BindRunningExcel finds it.
#include <cstdint>

#include "platform/app/application.h"
#include "platform/runtime/object.h"

namespace tally::host {

rt::Ref<app::Application> make_application();

// Enters an application as running for its lifetime.
class RunningApplication {
 public:
  explicit RunningApplication(rt::Ref<app::Application> app);
  RunningApplication(const RunningApplication&) = delete;
  RunningApplication& operator=(const RunningApplication&) = delete;
  ~RunningApplication();

  const rt::Ref<app::Application>& app() const { return app_; }

 private:
  rt::Ref<app::Application> app_;
  uint32_t cookie_;
};

}  // namespace tally::host
