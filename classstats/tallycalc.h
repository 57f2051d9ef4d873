#pragma once
// The class statistics class: its public members are what the host's macro
// code calls. Each method's body lives in this folder, one file per group of
// methods.
#include <cstdint>

#include "platform/runtime/passover.h"
#include "platform/runtime/variant.h"

namespace tally::classstats {

class Tallycalc {
 public:
  // XLAPP: the application the methods work on (get, and set by reference).
  const rt::Variant& XLAPP() const { return XLAPP_; }
  void set_XLAPP(const rt::Variant& app);

  void she1();
  void shanb();
  void xinb();
  void tjbt();
  void km12();
  void save_to_new_sheet();  // "保存到新表"
  void tiaoj();
  void kmx();

 private:
  // FinishClassStatsSheet: the run's step 14, each of its own steps passed
  // over by the run's pass-over rule.
  void finish_class_stats_sheet(rt::PassOver& run);

  rt::Variant XLAPP_ = rt::Ref<rt::Object>();  // Nothing until bound
  // subjectColumn: the score-sheet column whose block kmx writes next; the
  // run sets it before each call and it keeps its last value after the run.
  int16_t subject_column_ = 0;
};

}  // namespace tally::classstats
