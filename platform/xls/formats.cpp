#include <map>

#include "platform/xls/writer.h"

namespace tally::xls::detail {

namespace {

const std::map<int, std::string>& builtins() {
  static const std::map<int, std::string> m = {
      {0, "General"},
      {1, "0"},
      {2, "0.00"},
      {3, "#,##0"},
      {4, "#,##0.00"},
      {5, "\"$\"#,##0_);(\"$\"#,##0)"},
      {6, "\"$\"#,##0_);[Red](\"$\"#,##0)"},
      {7, "\"$\"#,##0.00_);(\"$\"#,##0.00)"},
      {8, "\"$\"#,##0.00_);[Red](\"$\"#,##0.00)"},
      {9, "0%"},
      {10, "0.00%"},
      {11, "0.00E+00"},
      {12, "# ?/?"},
      {13,
       "# ?"
       "?/?"
       "?"},
      {14, "m/d/yy"},
      {15, "d-mmm-yy"},
      {16, "d-mmm"},
      {17, "mmm-yy"},
      {18, "h:mm AM/PM"},
      {19, "h:mm:ss AM/PM"},
      {20, "h:mm"},
      {21, "h:mm:ss"},
      {22, "m/d/yy h:mm"},
      {37, "#,##0 ;(#,##0)"},
      {38, "#,##0 ;[Red](#,##0)"},
      {39, "#,##0.00;(#,##0.00)"},
      {40, "#,##0.00;[Red](#,##0.00)"},
      {45, "mm:ss"},
      {46, "[h]:mm:ss"},
      {47, "mmss.0"},
      {48, "##0.0E+0"},
      {49, "@"},
  };
  return m;
}

}  // namespace

int builtin_format_id(const std::string& text) {
  // Only the formats that show the same in every language version; dates,
  // times and currencies are written out as custom formats.
  static const int kStable[] = {0, 1, 2, 3, 4, 9, 10, 11, 12, 13, 49};
  for (int id : kStable)
    if (builtins().at(id) == text) return id;
  return -1;
}

std::string builtin_format_text(int id) {
  auto it = builtins().find(id);
  return it == builtins().end() ? std::string() : it->second;
}

}  // namespace tally::xls::detail
