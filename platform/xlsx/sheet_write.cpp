// sheetN.xml: cells, columns, rows, merges, conditional formats and the
// references to the sheet's controls, in the order the format requires.
#include <algorithm>
#include <numeric>

#include "platform/runtime/error.h"
#include "platform/runtime/variant.h"
#include "platform/xlsx/detail.h"
#include "platform/xlsx/writer.h"

namespace tally::xlsx::detail {

namespace {

std::string attr(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + value + "\"";
}

// The formula text as the file keeps it: without the leading "=".
std::string file_formula(const std::string& f) {
  return xml_escape(!f.empty() && f[0] == '=' ? std::string_view(f).substr(1) : std::string_view(f));
}

// Appends one cell's element to `x`: a score sheet writes some 100,000 of
// them, so nothing is built apart and copied in.
void put_cell_xml(std::string& x, const doc::Cell& c, SharedStrings& strings) {
  x += "<c r=\"";
  x += cell_ref(c.row, c.col);
  x += '"';
  if (c.style) {
    x += " s=\"";
    x += std::to_string(c.style);
    x += '"';
  }
  const char* type = nullptr;
  std::string v;
  bool has_v = true;
  std::visit(
      [&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, formula::Blank>) {
          has_v = false;
        } else if constexpr (std::is_same_v<T, double>) {
          v = format_number(value);
        } else if constexpr (std::is_same_v<T, std::string>) {
          if (c.formula.empty()) {
            type = "s";
            v = std::to_string(strings.index(value));
          } else {
            type = "str";
            v = xml_escape(value);
          }
        } else if constexpr (std::is_same_v<T, bool>) {
          type = "b";
          v = value ? "1" : "0";
        } else {
          type = "e";
          v = xml_escape(rt::cell_error_text(value));
        }
      },
      c.value);
  if (type) {
    x += " t=\"";
    x += type;
    x += '"';
  }
  if (c.formula.empty() && !has_v) {
    x += "/>";
    return;
  }
  x += '>';
  if (!c.formula.empty()) {
    if (c.array) {
      x += "<f t=\"array\" ref=\"";
      x += cell_ref(c.row, c.col);
      x += "\">";
    } else {
      x += "<f>";
    }
    x += file_formula(c.formula);
    x += "</f>";
  }
  if (has_v) {
    x += "<v>";
    x += v;
    x += "</v>";
  }
  x += "</c>";
}

std::string cols_xml(const doc::Sheet& sheet) {
  std::vector<int32_t> cols;
  for (const auto& [c, w] : sheet.col_widths) cols.push_back(c);
  for (const auto& [c, s] : sheet.col_styles) cols.push_back(c);
  std::sort(cols.begin(), cols.end());
  cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
  if (cols.empty()) return {};
  std::string x = "<cols>";
  for (int32_t c : cols) {
    auto w = sheet.col_widths.find(c);
    auto s = sheet.col_styles.find(c);
    double width = w != sheet.col_widths.end() ? w->second : sheet.default_col_width.value_or(8.43);
    x += "<col min=\"" + std::to_string(c) + "\" max=\"" + std::to_string(c) + "\" width=\"" +
         format_number(width) + "\"";
    if (s != sheet.col_styles.end()) x += attr("style", std::to_string(s->second));
    if (w != sheet.col_widths.end()) x += " customWidth=\"1\"";
    x += "/>";
  }
  return x + "</cols>";
}

std::string sheet_data_xml(const doc::Sheet& sheet, SharedStrings& strings) {
  // Cells in file order whatever order the model gave them.
  std::vector<size_t> order(sheet.cells.size());
  std::iota(order.begin(), order.end(), 0);
  auto before = [&](size_t a, size_t b) {
    const auto &x = sheet.cells[a], &y = sheet.cells[b];
    return x.row != y.row ? x.row < y.row : x.col < y.col;
  };
  if (!std::is_sorted(order.begin(), order.end(), before))
    std::stable_sort(order.begin(), order.end(), before);
  std::string out = "<sheetData>";
  out.reserve(sheet.cells.size() * 32);
  auto heights = sheet.row_heights.begin();
  auto open_row = [&](int32_t row) {
    out += "<row r=\"" + std::to_string(row) + "\"";
    auto h = sheet.row_heights.find(row);
    if (h != sheet.row_heights.end())
      out += " ht=\"" + format_number(h->second) + "\" customHeight=\"1\"";
    out += ">";
  };
  auto flush_heights_before = [&](int32_t row) {
    for (; heights != sheet.row_heights.end() && heights->first < row; ++heights) {
      open_row(heights->first);
      out += "</row>";
    }
  };
  int32_t current = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    const doc::Cell& c = sheet.cells[order[k]];
    // A later cell at the same place replaces an earlier one.
    if (k + 1 < order.size() && sheet.cells[order[k + 1]].row == c.row &&
        sheet.cells[order[k + 1]].col == c.col)
      continue;
    if (c.row != current) {
      if (current) out += "</row>";
      flush_heights_before(c.row);
      if (heights != sheet.row_heights.end() && heights->first == c.row) ++heights;
      open_row(c.row);
      current = c.row;
    }
    put_cell_xml(out, c, strings);
  }
  if (current) out += "</row>";
  flush_heights_before(formula::kMaxRows + 1);
  out += "</sheetData>";
  return out;
}

std::string cond_formats_xml(const doc::Sheet& sheet, int first_dxf) {
  std::string x;
  int dxf = first_dxf;
  for (const auto& cf : sheet.conditional_formats) {
    std::string sqref;
    for (const auto& r : cf.ranges) {
      if (!sqref.empty()) sqref += ' ';
      sqref += range_ref(r);
    }
    x += "<conditionalFormatting sqref=\"" + sqref + "\"><cfRule type=\"expression\" dxfId=\"" +
         std::to_string(dxf++) + "\" priority=\"" + std::to_string(cf.priority) + "\"";
    if (cf.stop_if_true) x += " stopIfTrue=\"1\"";
    x += "><formula>" + file_formula(cf.formula) + "</formula></cfRule></conditionalFormatting>";
  }
  return x;
}

void check(const doc::Sheet& sheet) {
  auto bad = [&](const std::string& what) {
    rt::raise_app("Cannot save sheet '" + sheet.name + "': " + what);
  };
  auto in_sheet = [](int64_t r, int64_t c) {
    return r >= 1 && r <= formula::kMaxRows && c >= 1 && c <= formula::kMaxCols;
  };
  for (const auto& c : sheet.cells)
    if (!in_sheet(c.row, c.col)) bad("a cell lies outside the sheet");
  auto rect_ok = [&](const doc::Rect& r) {
    return in_sheet(r.row1, r.col1) && in_sheet(r.row2, r.col2) && r.row1 <= r.row2 &&
           r.col1 <= r.col2;
  };
  for (const auto& m : sheet.merges)
    if (!rect_ok(m)) bad("a merged area lies outside the sheet");
  for (const auto& cf : sheet.conditional_formats) {
    if (cf.ranges.empty()) bad("a conditional format has no range");
    for (const auto& r : cf.ranges)
      if (!rect_ok(r)) bad("a conditional format lies outside the sheet");
  }
  for (const auto& ctl : sheet.controls)
    if (!rect_ok(ctl.anchor)) bad("a control lies outside the sheet");
}

}  // namespace

std::string sheet_xml(const doc::Sheet& sheet, const SheetLinks& links, SharedStrings& strings) {
  check(sheet);
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
  if (!sheet.cells.empty()) {
    doc::Rect used{sheet.cells[0].row, sheet.cells[0].col, sheet.cells[0].row, sheet.cells[0].col};
    for (const auto& c : sheet.cells) {
      used.row1 = std::min(used.row1, c.row), used.row2 = std::max(used.row2, c.row);
      used.col1 = std::min(used.col1, c.col), used.col2 = std::max(used.col2, c.col);
    }
    x += "<dimension ref=\"" + range_ref(used) + "\"/>";
  }
  x += "<sheetViews><sheetView";
  if (links.active) x += " tabSelected=\"1\"";
  x += " workbookViewId=\"0\"/></sheetViews><sheetFormatPr";
  if (sheet.default_col_width) x += attr("defaultColWidth", format_number(*sheet.default_col_width));
  x += " defaultRowHeight=\"13.5\"/>";
  x += cols_xml(sheet);
  x += sheet_data_xml(sheet, strings);
  if (!sheet.merges.empty()) {
    x += "<mergeCells count=\"" + std::to_string(sheet.merges.size()) + "\">";
    for (const auto& m : sheet.merges) x += "<mergeCell ref=\"" + range_ref(m) + "\"/>";
    x += "</mergeCells>";
  }
  x += cond_formats_xml(sheet, links.first_dxf);
  x += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
       "footer=\"0.3\"/>";
  if (!sheet.controls.empty()) {
    // rId1 is the drawing that places the controls, rId2.. their properties.
    x += "<legacyDrawing r:id=\"rId1\"/><controls>";
    for (size_t i = 0; i < sheet.controls.size(); ++i)
      x += "<control shapeId=\"" + std::to_string(links.sheet_number * 1024 + 1 + int(i)) +
           "\" r:id=\"rId" + std::to_string(i + 2) + "\" name=\"" +
           xml_escape(sheet.controls[i].name) + "\"/>";
    x += "</controls>";
  }
  x += "</worksheet>";
  return x;
}

}  // namespace tally::xlsx::detail
