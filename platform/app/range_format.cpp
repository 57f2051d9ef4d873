// The format members of Range.
#include "platform/app/app.h"
#include "platform/app/conditions.h"
#include "platform/app/format.h"
#include "platform/app/range.h"
#include "platform/app/workbook.h"
#include "platform/app/worksheet.h"
#include "platform/runtime/error.h"

namespace tally::app {

namespace {

// The width and height a new sheet's columns and rows show in the
// application's Chinese edition with its default font.
constexpr double kStandardWidth = 8.38;
constexpr double kStandardHeight = 13.5;

doc::HAlign halign_of(int32_t v) {
  switch (v) {
    case xlGeneral:
      return doc::HAlign::General;
    case xlLeft:
      return doc::HAlign::Left;
    case xlCenter:
      return doc::HAlign::Center;
    case xlRight:
      return doc::HAlign::Right;
    case 5:
      return doc::HAlign::Fill;
    case -4130:
      return doc::HAlign::Justify;
    case 7:
      return doc::HAlign::CenterAcross;
    default:
      rt::raise_app("Unable to set the HorizontalAlignment property of the Range class");
  }
}

int32_t halign_value(doc::HAlign h) {
  switch (h) {
    case doc::HAlign::Left:
      return xlLeft;
    case doc::HAlign::Center:
      return xlCenter;
    case doc::HAlign::Right:
      return xlRight;
    case doc::HAlign::Fill:
      return 5;
    case doc::HAlign::Justify:
      return -4130;
    case doc::HAlign::CenterAcross:
      return 7;
    default:
      return xlGeneral;
  }
}

}  // namespace

Ref<Font> Range::font() { return rt::make_ref<Font>(Ref<Range>(this)); }
Ref<Interior> Range::interior() { return rt::make_ref<Interior>(Ref<Range>(this)); }
Ref<Borders> Range::borders() { return rt::make_ref<Borders>(Ref<Range>(this)); }
Ref<Border> Range::borders(int32_t index) { return borders()->item(index); }

void Range::border_around(int32_t line_style, int32_t weight, int32_t color_index) {
  for (int32_t edge : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight}) {
    Ref<Border> b = borders(edge);
    b->set_line_style(line_style);
    if (line_style != xlLineStyleNone) {
      b->set_weight(weight);
      if (color_index != xlColorIndexAutomatic) b->set_color_index(color_index);
    }
  }
}

std::string Range::number_format() const {
  return ws_->workbook().styles().get(ws_->style_at(row(), column())).number_format;
}

void Range::set_number_format(const std::string& format) {
  if (format.empty()) rt::raise_app("Unable to set the NumberFormat property of the Range class");
  for (const Rect& a : areas_) {
    ws_->modify_styles(a, [&](doc::Style& s) { s.number_format = format; });
  }
}

int32_t Range::horizontal_alignment() const {
  return halign_value(ws_->workbook().styles().get(ws_->style_at(row(), column())).halign);
}

void Range::set_horizontal_alignment(int32_t align) {
  doc::HAlign h = halign_of(align);
  for (const Rect& a : areas_) ws_->modify_styles(a, [&](doc::Style& s) { s.halign = h; });
}

int32_t Range::vertical_alignment() const {
  switch (ws_->workbook().styles().get(ws_->style_at(row(), column())).valign) {
    case doc::VAlign::Top:
      return xlTop;
    case doc::VAlign::Center:
      return xlCenter;
    case doc::VAlign::Justify:
      return -4130;
    default:
      return xlBottom;
  }
}

void Range::set_vertical_alignment(int32_t align) {
  doc::VAlign v;
  switch (align) {
    case xlTop:
      v = doc::VAlign::Top;
      break;
    case xlCenter:
      v = doc::VAlign::Center;
      break;
    case xlBottom:
      v = doc::VAlign::Bottom;
      break;
    case -4130:
      v = doc::VAlign::Justify;
      break;
    default:
      rt::raise_app("Unable to set the VerticalAlignment property of the Range class");
  }
  for (const Rect& a : areas_) ws_->modify_styles(a, [&](doc::Style& s) { s.valign = v; });
}

bool Range::wrap_text() const {
  return ws_->workbook().styles().get(ws_->style_at(row(), column())).wrap;
}

void Range::set_wrap_text(bool on) {
  for (const Rect& a : areas_) ws_->modify_styles(a, [&](doc::Style& s) { s.wrap = on; });
}

double Range::column_width() const {
  auto& widths = ws_->column_widths();
  auto it = widths.find(column());
  if (it != widths.end()) return it->second;
  return ws_->default_column_width().value_or(kStandardWidth);
}

void Range::set_column_width(double width) {
  if (width < 0 || width > 255)
    rt::raise_app("Unable to set the ColumnWidth property of the Range class");
  for (const Rect& a : areas_) {
    if (whole_rows(a)) {
      ws_->default_column_width() = width;
      ws_->column_widths().clear();
      continue;
    }
    for (int32_t c = a.col1; c <= a.col2; ++c) ws_->column_widths()[c] = width;
  }
  ws_->workbook().mark_changed();
}

double Range::row_height() const {
  auto& heights = ws_->row_heights();
  auto it = heights.find(row());
  return it == heights.end() ? kStandardHeight : it->second;
}

void Range::set_row_height(double height) {
  if (height < 0 || height > 409)
    rt::raise_app("Unable to set the RowHeight property of the Range class");
  for (const Rect& a : areas_) {
    if (a.rows() > 100000) rt::raise_app("Unable to set the RowHeight property of the Range class");
    for (int32_t r = a.row1; r <= a.row2; ++r) ws_->row_heights()[r] = height;
  }
  ws_->workbook().mark_changed();
}

Ref<FormatConditions> Range::format_conditions() {
  return rt::make_ref<FormatConditions>(Ref<Range>(this));
}

}  // namespace tally::app
