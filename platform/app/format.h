#pragma once
// Font, Interior and Borders of a range, or of a conditional format (where
// only what is set applies). Reading gives the upper-left cell's format.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/app/fwd.h"
#include "platform/doc/workbook.h"

namespace tally::app {

class Font : public rt::Object {
 public:
  explicit Font(Ref<Range> r) : range_(std::move(r)) {}
  explicit Font(Ref<FormatCondition> c) : cond_(std::move(c)) {}

  std::string name() const;
  void set_name(const std::string& name);
  double size() const;
  void set_size(double size);
  bool bold() const;
  void set_bold(bool on);
  bool italic() const;
  void set_italic(bool on);
  int32_t color() const;  // BGR long
  void set_color(int32_t bgr);
  int32_t color_index() const;
  void set_color_index(int32_t index);
  double tint_and_shade() const;
  void set_tint_and_shade(double tint);

 private:
  doc::Font read() const;
  void change(const std::function<void(doc::Font&)>& fn);

  Ref<Range> range_;
  Ref<FormatCondition> cond_;
};

class Interior : public rt::Object {
 public:
  explicit Interior(Ref<Range> r) : range_(std::move(r)) {}
  explicit Interior(Ref<FormatCondition> c) : cond_(std::move(c)) {}

  int32_t color() const;
  void set_color(int32_t bgr);
  int32_t color_index() const;  // xlNone without a fill
  void set_color_index(int32_t index);
  int32_t pattern() const;  // xlSolid or xlNone
  void set_pattern(int32_t pattern);
  int32_t theme_color() const;
  void set_theme_color(int32_t theme_color);
  double tint_and_shade() const;
  void set_tint_and_shade(double tint);
  // The colour of a fill pattern; a solid fill does not show it, and the
  // file forms keep it only for a conditional format's fill.
  int32_t pattern_color_index() const;
  void set_pattern_color_index(int32_t index);

 private:
  doc::Fill read() const;
  void change(const std::function<void(doc::Fill&)>& fn);

  Ref<Range> range_;
  Ref<FormatCondition> cond_;
  int32_t pattern_color_index_ = -4105;  // of a range's interior
};

// One edge (xlEdgeLeft … xlInsideHorizontal), or every edge when index is 0.
class Border : public rt::Object {
 public:
  Border(Ref<Range> r, int32_t index) : range_(std::move(r)), index_(index) {}

  int32_t line_style() const;
  void set_line_style(int32_t style);
  int32_t weight() const;
  void set_weight(int32_t weight);
  int32_t color_index() const;
  void set_color_index(int32_t index);
  int32_t color() const;
  void set_color(int32_t bgr);

 private:
  doc::BorderEdge read() const;
  void change(const std::function<void(doc::BorderEdge&)>& fn);

  Ref<Range> range_;
  int32_t index_;
};

// Borders of a range: its setters change every edge of every cell.
class Borders : public rt::Object {
 public:
  explicit Borders(Ref<Range> r) : range_(std::move(r)) {}
  Ref<Border> item(int32_t index) const;
  int32_t line_style() const { return Border(range_, 0).line_style(); }
  void set_line_style(int32_t s) { Border(range_, 0).set_line_style(s); }
  int32_t weight() const { return Border(range_, 0).weight(); }
  void set_weight(int32_t w) { Border(range_, 0).set_weight(w); }
  int32_t color_index() const { return Border(range_, 0).color_index(); }
  void set_color_index(int32_t i) { Border(range_, 0).set_color_index(i); }
  int32_t color() const { return Border(range_, 0).color(); }
  void set_color(int32_t c) { Border(range_, 0).set_color(c); }

 private:
  Ref<Range> range_;
};

}  // namespace tally::app

// The classes name each other through Ref, which needs them complete where
// it is used: any one header of the object model brings in all of them.
#include "platform/app/app.h"
