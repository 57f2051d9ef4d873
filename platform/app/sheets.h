#pragma once
// The sheets of a workbook, or a chosen group of them (Sheets(Array(1, 2))).
#include <cstdint>
#include <vector>

#include "platform/app/fwd.h"
#include "platform/runtime/variant.h"

namespace tally::app {

class Sheets : public rt::Object {
 public:
  // Every sheet of the workbook, live.
  explicit Sheets(const Ref<Workbook>& wb);
  // A fixed group.
  Sheets(const Ref<Workbook>& wb, std::vector<Ref<Worksheet>> group);

  int32_t count() const;
  // By position (1-based) or by name without regard to case; error 9 when none.
  Ref<Worksheet> item(const rt::Variant& index) const;
  // The group of the given positions or names (Sheets(Array(1, 2, 3))).
  Ref<Sheets> items(const std::vector<rt::Variant>& indexes) const;

  // A new sheet, made the active one: before the active sheet when neither is
  // given, else before `before` or after `after` (Worksheet objects).
  Ref<Worksheet> add(const rt::Variant& before = {}, const rt::Variant& after = {});
  // Selects the sheets as one group; the active sheet stays active when it is
  // among them, else the first becomes active.
  void select();
  // Copies the sheets, in order, into a new workbook, which becomes active.
  void copy();
  void delete_();

 private:
  std::vector<Ref<Worksheet>> members() const;

  Ref<Workbook> wb_;
  bool fixed_ = false;
  std::vector<Ref<Worksheet>> group_;
};

}  // namespace tally::app

// The classes name each other through Ref, which needs them complete where
// it is used: any one header of the object model brings in all of them.
#include "platform/app/app.h"
