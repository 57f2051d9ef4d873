#pragma once
// The set-up class: `ksl` opens the set-up forms. Method bodies live in this
// folder, one file per group.
#include "platform/runtime/variant.h"

namespace tally::setup {

class Tallyform {
 public:
  // xlapp: the application the set-up works on (get, and set by reference).
  const rt::Variant& xlapp() const { return xlapp_; }
  void set_xlapp(const rt::Variant& app);

  void ksl();

 private:
  rt::Variant xlapp_ = rt::Ref<rt::Object>();  // Nothing until bound
};

}  // namespace tally::setup
