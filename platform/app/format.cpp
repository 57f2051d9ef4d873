#include "platform/app/format.h"

#include "platform/app/app.h"
#include "platform/app/conditions.h"
#include "platform/app/constants.h"
#include "platform/app/range.h"
#include "platform/app/styles.h"
#include "platform/app/workbook.h"
#include "platform/app/worksheet.h"
#include "platform/runtime/error.h"

namespace tally::app {

namespace {

const doc::Style& first_style(const Range& r) {
  Worksheet& ws = *r.worksheet();
  return ws.workbook().styles().get(ws.style_at(r.row(), r.column()));
}

void each_area(Range& r, const std::function<void(doc::Style&)>& fn) {
  for (const Rect& a : r.areas()) r.worksheet()->modify_styles(a, fn);
}

doc::Color indexed(int32_t index) {
  doc::Color c;
  if (index == xlColorIndexAutomatic || index == 0) return c;
  if (index < 1 || index > 56) rt::raise_app("Unable to set the ColorIndex property");
  c.kind = doc::Color::Kind::Indexed;
  c.index = index;
  return c;
}

int32_t index_of(const doc::Color& c, int32_t none) {
  if (c.kind == doc::Color::Kind::Indexed) return c.index;
  return c.kind == doc::Color::Kind::Auto ? none : xlColorIndexAutomatic;
}

}  // namespace

// ---- Font ----

doc::Font Font::read() const {
  if (range_) return first_style(*range_).font;
  doc::Font f;
  const doc::DiffFormat& d = cond_->format();
  f.bold = d.bold.value_or(false);
  f.italic = d.italic.value_or(false);
  if (d.font_color) f.color = *d.font_color;
  return f;
}

void Font::change(const std::function<void(doc::Font&)>& fn) {
  each_area(*range_, [&](doc::Style& s) { fn(s.font); });
}

std::string Font::name() const { return read().name; }
void Font::set_name(const std::string& name) {
  if (cond_) rt::raise_app("Unable to set the Name property of the Font class");
  change([&](doc::Font& f) { f.name = name; });
}
double Font::size() const { return read().size; }
void Font::set_size(double size) {
  if (cond_ || size < 1 || size > 409)
    rt::raise_app("Unable to set the Size property of the Font class");
  change([&](doc::Font& f) { f.size = size; });
}
bool Font::bold() const { return read().bold; }
void Font::set_bold(bool on) {
  if (cond_) {
    cond_->format().bold = on;
    return;
  }
  change([&](doc::Font& f) { f.bold = on; });
}
bool Font::italic() const { return read().italic; }
void Font::set_italic(bool on) {
  if (cond_) {
    cond_->format().italic = on;
    return;
  }
  change([&](doc::Font& f) { f.italic = on; });
}
int32_t Font::color() const { return color_to_long(read().color); }
void Font::set_color(int32_t bgr) {
  doc::Color c = color_from_long(bgr);
  if (cond_) {
    c.tint = cond_->font_tint;
    cond_->format().font_color = c;
    return;
  }
  change([&](doc::Font& f) { f.color = c; });
}
int32_t Font::color_index() const { return index_of(read().color, xlColorIndexAutomatic); }
void Font::set_color_index(int32_t index) {
  doc::Color c = indexed(index);
  if (cond_) {
    cond_->format().font_color = c;
    return;
  }
  change([&](doc::Font& f) { f.color = c; });
}
double Font::tint_and_shade() const { return cond_ ? cond_->font_tint : read().color.tint; }
void Font::set_tint_and_shade(double tint) {
  if (tint < -1 || tint > 1)
    rt::raise_app("Unable to set the TintAndShade property of the Font class");
  if (cond_) {
    cond_->font_tint = tint;
    if (cond_->format().font_color) cond_->format().font_color->tint = tint;
    return;
  }
  change([&](doc::Font& f) { f.color.tint = tint; });
}

// ---- Interior ----

doc::Fill Interior::read() const {
  if (range_) return first_style(*range_).fill;
  doc::Fill f;
  if (cond_->format().fill_color) {
    f.solid = true;
    f.color = *cond_->format().fill_color;
  }
  return f;
}

void Interior::change(const std::function<void(doc::Fill&)>& fn) {
  if (cond_) {
    doc::Fill f = read();
    fn(f);
    if (f.solid) {
      cond_->format().fill_color = f.color;
    } else {
      cond_->format().fill_color.reset();
    }
    return;
  }
  each_area(*range_, [&](doc::Style& s) { fn(s.fill); });
}

int32_t Interior::color() const {
  doc::Fill f = read();
  return f.solid ? color_to_long(f.color) : 0xFFFFFF;
}
void Interior::set_color(int32_t bgr) {
  doc::Color c = color_from_long(bgr);
  change([&](doc::Fill& f) {
    f.solid = true;
    f.color = c;
  });
}
int32_t Interior::color_index() const {
  doc::Fill f = read();
  return f.solid ? index_of(f.color, xlColorIndexAutomatic) : xlColorIndexNone;
}
void Interior::set_color_index(int32_t index) {
  if (index == xlColorIndexNone) {
    change([](doc::Fill& f) { f = doc::Fill{}; });
    return;
  }
  doc::Color c = indexed(index);
  change([&](doc::Fill& f) {
    f.solid = true;
    f.color = c;
  });
}
int32_t Interior::pattern() const { return read().solid ? xlSolid : xlNone; }
void Interior::set_pattern(int32_t pattern) {
  if (pattern == xlNone) {
    change([](doc::Fill& f) { f.solid = false; });
  } else if (pattern == xlSolid || pattern == xlAutomatic) {
    change([](doc::Fill& f) { f.solid = true; });
  } else {
    rt::raise_app("Unable to set the Pattern property of the Interior class");
  }
}
int32_t Interior::theme_color() const {
  doc::Fill f = read();
  return f.color.kind == doc::Color::Kind::Theme ? theme_enum_from_index(f.color.index) : 0;
}
void Interior::set_theme_color(int32_t theme_color) {
  int index = theme_index_from_enum(theme_color);
  change([&](doc::Fill& f) {
    double tint = f.color.tint;
    f.solid = true;
    f.color = doc::Color{doc::Color::Kind::Theme, 0, index, tint};
  });
}
double Interior::tint_and_shade() const { return read().color.tint; }
void Interior::set_tint_and_shade(double tint) {
  if (tint < -1 || tint > 1) {
    rt::raise_app("Unable to set the TintAndShade property of the Interior class");
  }
  change([&](doc::Fill& f) { f.color.tint = tint; });
}

int32_t Interior::pattern_color_index() const {
  return cond_ ? cond_->pattern_color_index : pattern_color_index_;
}
void Interior::set_pattern_color_index(int32_t index) {
  if (index != xlColorIndexAutomatic && index != xlColorIndexNone && (index < 1 || index > 56)) {
    rt::raise_app("Unable to set the PatternColorIndex property of the Interior class");
  }
  if (cond_) {
    cond_->pattern_color_index = index;
  } else {
    pattern_color_index_ = index;
  }
}

// ---- Border ----

namespace {

using Edge = doc::BorderEdge doc::Style::*;

// The cells and the side of each that an edge index stands for.
std::vector<std::pair<Rect, Edge>> edge_parts(const Rect& r, int32_t index) {
  std::vector<std::pair<Rect, Edge>> out;
  auto add = [&](Rect x, Edge e) {
    if (x.row1 <= x.row2 && x.col1 <= x.col2) out.emplace_back(x, e);
  };
  switch (index) {
    case 0:
      for (Edge e :
           {&doc::Style::left, &doc::Style::right, &doc::Style::top, &doc::Style::bottom}) {
        add(r, e);
      }
      break;
    case xlEdgeLeft:
      add(Rect{r.row1, r.col1, r.row2, r.col1}, &doc::Style::left);
      break;
    case xlEdgeRight:
      add(Rect{r.row1, r.col2, r.row2, r.col2}, &doc::Style::right);
      break;
    case xlEdgeTop:
      add(Rect{r.row1, r.col1, r.row1, r.col2}, &doc::Style::top);
      break;
    case xlEdgeBottom:
      add(Rect{r.row2, r.col1, r.row2, r.col2}, &doc::Style::bottom);
      break;
    case xlInsideVertical:
      add(Rect{r.row1, r.col1, r.row2, r.col2 - 1}, &doc::Style::right);
      add(Rect{r.row1, r.col1 + 1, r.row2, r.col2}, &doc::Style::left);
      break;
    case xlInsideHorizontal:
      add(Rect{r.row1, r.col1, r.row2 - 1, r.col2}, &doc::Style::bottom);
      add(Rect{r.row1 + 1, r.col1, r.row2, r.col2}, &doc::Style::top);
      break;
    default:
      rt::raise_app("Unable to get the Borders property of the Range class");
  }
  return out;
}

}  // namespace

doc::BorderEdge Border::read() const {
  auto parts = edge_parts(range_->first(), index_);
  if (parts.empty()) return {};
  Worksheet& ws = *range_->worksheet();
  const StyleTable& styles = ws.workbook().styles();
  int32_t row = parts[0].first.row1, col = parts[0].first.col1;
  Edge edge = parts[0].second;
  doc::BorderEdge own = styles.get(ws.style_at(row, col)).*edge;
  if (own.style != doc::BorderStyle::None) return own;
  // An edge is shared with the neighbour's opposite side, which may hold it.
  if (edge == &doc::Style::left && col > 1) return styles.get(ws.style_at(row, col - 1)).right;
  if (edge == &doc::Style::right && col < kMaxCols) {
    return styles.get(ws.style_at(row, col + 1)).left;
  }
  if (edge == &doc::Style::top && row > 1) return styles.get(ws.style_at(row - 1, col)).bottom;
  if (edge == &doc::Style::bottom && row < kMaxRows) {
    return styles.get(ws.style_at(row + 1, col)).top;
  }
  return own;
}

void Border::change(const std::function<void(doc::BorderEdge&)>& fn) {
  for (const Rect& a : range_->areas()) {
    for (auto [r, edge] : edge_parts(a, index_)) {
      range_->worksheet()->modify_styles(r, [&](doc::Style& s) { fn(s.*edge); });
    }
  }
}

int32_t Border::line_style() const { return line_style_of(read().style); }
void Border::set_line_style(int32_t style) {
  change([&](doc::BorderEdge& e) {
    int32_t w = e.style == doc::BorderStyle::None ? xlThin : weight_of(e.style);
    e.style = border_style(style, w);
  });
}
int32_t Border::weight() const { return weight_of(read().style); }
void Border::set_weight(int32_t weight) {
  change([&](doc::BorderEdge& e) {
    int32_t ls = e.style == doc::BorderStyle::None ? xlContinuous : line_style_of(e.style);
    e.style = border_style(ls, weight);
  });
}
int32_t Border::color_index() const { return index_of(read().color, xlColorIndexAutomatic); }
void Border::set_color_index(int32_t index) {
  doc::Color c = indexed(index);
  change([&](doc::BorderEdge& e) {
    if (e.style == doc::BorderStyle::None) e.style = doc::BorderStyle::Thin;
    e.color = c;
  });
}
int32_t Border::color() const { return color_to_long(read().color); }
void Border::set_color(int32_t bgr) {
  doc::Color c = color_from_long(bgr);
  change([&](doc::BorderEdge& e) {
    if (e.style == doc::BorderStyle::None) e.style = doc::BorderStyle::Thin;
    e.color = c;
  });
}

Ref<Border> Borders::item(int32_t index) const {
  if (index < xlEdgeLeft || index > xlInsideHorizontal) {
    rt::raise_app("Unable to get the Item property of the Borders class");
  }
  return rt::make_ref<Border>(range_, index);
}

}  // namespace tally::app
