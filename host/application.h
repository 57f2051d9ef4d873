#pragma once
// The application the host runs and enters in the running-object table, so
// that the libraries' BindRunningExcel finds it.
#include <cstdint>

#include "platform/runtime/object.h"

namespace tally::host {

// Stands in for the spreadsheet application until the object model exists;
// make_application() is where the real one is made instead.
class PlaceholderApplication : public rt::Object {};

rt::Ref<rt::Object> make_application();

// Enters an application as running for its lifetime.
class RunningApplication {
 public:
  explicit RunningApplication(rt::Ref<rt::Object> app);
  RunningApplication(const RunningApplication&) = delete;
  RunningApplication& operator=(const RunningApplication&) = delete;
  ~RunningApplication();

  const rt::Ref<rt::Object>& app() const { return app_; }

 private:
  rt::Ref<rt::Object> app_;
  uint32_t cookie_;
};

}  // namespace tally::host
