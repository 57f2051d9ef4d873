#pragma once
// The workbook-opening class: `Workbook_Open` runs when a workbook opens.
// Method bodies live in this folder, one file per group.
#include "platform/runtime/variant.h"

namespace tally::workbookopen {

class Tallyopen {
 public:
  // XLAPP: the application the methods work on (get, and set by reference).
  const rt::Variant& XLAPP() const { return XLAPP_; }
  void set_XLAPP(const rt::Variant& app);

  void Workbook_Open();
  void tiaoj();

 private:
  rt::Variant XLAPP_ = rt::Ref<rt::Object>();  // Nothing until bound
};

}  // namespace tally::workbookopen
