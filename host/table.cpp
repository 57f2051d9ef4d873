#include "host/table.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "platform/app/address.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text.h"

namespace tally::host {

std::string cell_text(const rt::Variant& v) {
  switch (v.type()) {
    case rt::VarType::Empty:
    case rt::VarType::Null:
      return {};
    case rt::VarType::Boolean:
      return v.as_bool() ? "TRUE" : "FALSE";
    case rt::VarType::Error:
      return std::string(rt::cell_error_text(v.as_error()));
    case rt::VarType::String:
      return v.as_string();
    case rt::VarType::Date:
      return rt::to_string(v);
    default:
      return rt::number_text(v.number());
  }
}

int display_width(std::string_view utf8) {
  std::u16string u = rt::to_utf16(utf8);
  int width = 0;
  for (size_t i = 0; i < u.size(); ++i) {
    UChar32 c = u[i];
    if (U16_IS_LEAD(u[i]) && i + 1 < u.size() && U16_IS_TRAIL(u[i + 1])) {
      c = U16_GET_SUPPLEMENTARY(u[i], u[i + 1]);
      ++i;
    }
    int8_t cat = u_charType(c);
    if (cat == U_NON_SPACING_MARK || cat == U_ENCLOSING_MARK || cat == U_FORMAT_CHAR) continue;
    int ea = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    width += (ea == U_EA_WIDE || ea == U_EA_FULLWIDTH) ? 2 : 1;
  }
  return width;
}

namespace {

std::string one_line(std::string s) {
  for (char& c : s) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return s;
}

void pad_to(std::string& line, const std::string& text, int width, bool right) {
  int gap = std::max(0, width - display_width(text));
  if (right) line.append(static_cast<size_t>(gap), ' ');
  line += text;
  if (!right) line.append(static_cast<size_t>(gap), ' ');
}

void trim_right(std::string& line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
}

}  // namespace

std::string render_table(const std::vector<std::vector<TableCell>>& cells, int32_t row1,
                         int32_t col1) {
  size_t cols = 0;
  for (const auto& row : cells) cols = std::max(cols, row.size());
  std::vector<std::vector<std::string>> texts(cells.size());
  std::vector<int> widths(cols);
  for (size_t c = 0; c < cols; ++c)
    widths[c] = display_width(app::column_letters(col1 + static_cast<int32_t>(c)));
  for (size_t r = 0; r < cells.size(); ++r) {
    for (size_t c = 0; c < cells[r].size(); ++c) {
      texts[r].push_back(one_line(cells[r][c].text));
      widths[c] = std::max(widths[c], display_width(texts[r].back()));
    }
  }
  const int row_width =
      static_cast<int>(std::to_string(row1 + static_cast<int32_t>(cells.size()) - 1).size());

  std::string out;
  std::string head(static_cast<size_t>(row_width), ' ');
  for (size_t c = 0; c < cols; ++c) {
    head += "  ";
    pad_to(head, app::column_letters(col1 + static_cast<int32_t>(c)), widths[c], false);
  }
  trim_right(head);
  out += head + '\n';
  for (size_t r = 0; r < cells.size(); ++r) {
    std::string line;
    pad_to(line, std::to_string(row1 + static_cast<int32_t>(r)), row_width, true);
    for (size_t c = 0; c < cols; ++c) {
      line += "  ";
      bool right = c < cells[r].size() && cells[r][c].right;
      pad_to(line, c < texts[r].size() ? texts[r][c] : std::string(), widths[c], right);
    }
    trim_right(line);
    out += line + '\n';
  }
  return out;
}

}  // namespace tally::host
