#pragma once
// A workbook holding every kind of content the .xls files carry.
#include <string>

#include "platform/doc/workbook.h"

namespace tally::xls::testing {

inline doc::Cell cell(int32_t r, int32_t c, doc::Value v, uint32_t style = 0,
                      std::string formula = {}) {
  doc::Cell x;
  x.row = r;
  x.col = c;
  x.value = std::move(v);
  x.style = style;
  x.formula = std::move(formula);
  return x;
}

// Styles: 1 bold 黑体 16pt centred with thin borders (colour index 5);
// 2 "0.00%" with a medium bottom border; 3 a date; 4 a solid yellow fill.
inline doc::Workbook full_workbook() {
  doc::Workbook b;
  doc::Style title;
  title.font.name = "黑体";
  title.font.size = 16;
  title.font.bold = true;
  title.halign = doc::HAlign::Center;
  doc::BorderEdge thin{doc::BorderStyle::Thin, {doc::Color::Kind::Indexed, 0, 5, 0}};
  title.left = title.right = title.top = title.bottom = thin;
  doc::Style pct;
  pct.number_format = "0.00%";
  pct.bottom = {doc::BorderStyle::Medium, {}};
  doc::Style date;
  date.number_format = "yyyy-mm-dd";
  doc::Style fill;
  fill.fill = {true, {doc::Color::Kind::Indexed, 0, 6, 0}};
  fill.font.italic = true;
  b.styles = {doc::Style{}, title, pct, date, fill};

  doc::Sheet s1;
  s1.name = "登分表";
  s1.cells = {cell(1, 1, std::string("姓名")),
              cell(1, 2, std::string("语文")),
              cell(1, 3, std::string("ok")),
              cell(2, 1, std::string("张三")),
              cell(2, 2, 95.5),
              cell(2, 3, true),
              cell(3, 1, std::string("李四")),
              cell(3, 2, -12.0),
              cell(3, 3, rt::CellError::NA),
              cell(4, 2, 1e10)};
  s1.col_widths = {{1, 12.5}, {2, 8.0}};
  doc::Sheet s2;
  s2.name = "统计表";
  s2.cells = {cell(1, 1, std::string("一班统计"), 1), cell(2, 1, 0.8765, 2), cell(2, 2, 45000.0, 3),
              cell(3, 1, 95.5, 4, "=SUM(登分表!B2:B3,10)"),
              cell(3, 2, std::string("张"), 0, "=LEFT(登分表!A2,1)")};
  s2.merges = {{1, 1, 1, 4}};
  s2.col_widths = {{1, 20.0}};
  s2.col_styles = {{6, 4}};
  s2.row_heights = {{2, 20.5}, {9, 30.0}};
  doc::ConditionalFormat cf;
  cf.ranges = {{2, 1, 5, 2}};
  cf.formula = "=A2>$B$1";
  cf.format.bold = true;
  cf.format.fill_color = doc::Color{doc::Color::Kind::Indexed, 0, 3, 0};
  s2.conditional_formats = {cf};
  b.sheets = {s1, s2};
  b.active_sheet = 1;
  return b;
}

}  // namespace tally::xls::testing
