// Methods whose bodies are not built yet: each raises the "not implemented"
// error. Building a method means moving it from here into its own file.
#include "classstats/tallycalc.h"
#include "common/server.h"

namespace tally::classstats {

void Tallycalc::she1() { common::not_implemented("she1"); }
void Tallycalc::shanb() { common::not_implemented("shanb"); }
void Tallycalc::xinb() { common::not_implemented("xinb"); }
void Tallycalc::tjbt() { common::not_implemented("tjbt"); }
void Tallycalc::km12() { common::not_implemented("km12"); }
void Tallycalc::save_to_new_sheet() { common::not_implemented("保存到新表"); }
void Tallycalc::tiaoj() { common::not_implemented("tiaoj"); }
void Tallycalc::kmx() {
  (void)column_;
  common::not_implemented("kmx");
}

}  // namespace tally::classstats
