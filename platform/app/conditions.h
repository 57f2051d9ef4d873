#pragma once
// Conditional formats. A sheet keeps its conditions in priority order (the
// first is evaluated first); a range's FormatConditions are those of its sheet
// that apply to cells of the range.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/address.h"
#include "platform/app/fwd.h"
#include "platform/doc/workbook.h"

namespace tally::app {

class FormatCondition : public rt::Object {
 public:
  FormatCondition(Worksheet* ws, int32_t type, std::vector<Rect> ranges, std::string formula1);

  int32_t type() const { return type_; }
  const std::string& formula1() const { return formula1_; }
  const std::vector<Rect>& ranges() const { return ranges_; }
  std::vector<Rect>& ranges() { return ranges_; }
  int32_t priority() const;
  void set_first_priority();
  bool stop_if_true() const { return stop_if_true_; }
  void set_stop_if_true(bool on) { stop_if_true_ = on; }
  Ref<Font> font();
  Ref<Interior> interior();
  void delete_();

  // What the condition's font and interior set (the file's differential format).
  doc::DiffFormat& format() { return format_; }
  const doc::DiffFormat& format() const { return format_; }
  // The font's size and name cannot be set in a conditional format; these
  // carry the parts of Font and Interior that the differential format lacks.
  double font_tint = 0;
  int32_t pattern_color_index = -4105;
  void detach() { ws_ = nullptr; }

 private:
  Worksheet& sheet() const;

  Worksheet* ws_;
  int32_t type_;
  std::vector<Rect> ranges_;
  std::string formula1_;
  doc::DiffFormat format_;
  bool stop_if_true_ = false;
};

class FormatConditions : public rt::Object {
 public:
  explicit FormatConditions(Ref<Range> r) : range_(std::move(r)) {}
  int32_t count() const;
  Ref<FormatCondition> item(int32_t index) const;  // 1-based, in priority order
  // type xlExpression with formula1 "=…"; the new condition comes last.
  Ref<FormatCondition> add(int32_t type, const rt::Variant& op = {},
                           const std::string& formula1 = {});
  // Deletes every condition that applies to the range.
  void delete_();

 private:
  std::vector<Ref<FormatCondition>> applying() const;
  Ref<Range> range_;
};

}  // namespace tally::app

// The classes name each other through Ref, which needs them complete where
// it is used: any one header of the object model brings in all of them.
#include "platform/app/app.h"
