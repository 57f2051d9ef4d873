#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/xlsx/detail.h"

namespace tally::xlsx::detail {

namespace {

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "_xHHHH_" starting at s[i].
bool is_ooxml_escape(std::string_view s, size_t i) {
  if (i + 7 > s.size() || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return false;
  for (size_t k = i + 2; k < i + 6; ++k)
    if (!is_hex(s[k])) return false;
  return true;
}

void append_hex4(std::string& out, unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "_x%04X_", v & 0xFFFF);
  out += buf;
}

void append_utf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string xml_escape(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 8);
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case '\t': out += "&#9;"; break;
      default:
        if (c < 0x20) {
          append_hex4(out, c);
        } else if (c == '_' && is_ooxml_escape(s, i)) {
          out += "_x005F_";
        } else {
          out += char(c);
        }
    }
  }
  return out;
}

std::string xml_unescape_ooxml(std::string_view s) {
  if (s.find("_x") == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (is_ooxml_escape(s, i)) {
      unsigned v = 0;
      std::from_chars(s.data() + i + 2, s.data() + i + 6, v, 16);
      append_utf8(out, v);
      i += 6;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string format_number(double v) {
  if (!std::isfinite(v)) return "0";
  if (v == 0) return "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

bool parse_number(std::string_view s, double& out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t')) s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

std::string column_name(int32_t col) {
  std::string name;
  while (col > 0) {
    int rem = (col - 1) % 26;
    name.insert(name.begin(), char('A' + rem));
    col = (col - 1) / 26;
  }
  return name;
}

std::string cell_ref(int32_t row, int32_t col) { return column_name(col) + std::to_string(row); }

std::string range_ref(const doc::Rect& r) {
  std::string a = cell_ref(r.row1, r.col1);
  if (r.row1 == r.row2 && r.col1 == r.col2) return a;
  return a + ":" + cell_ref(r.row2, r.col2);
}

bool parse_cell_ref(std::string_view s, int32_t& row, int32_t& col) {
  size_t i = 0;
  if (i < s.size() && s[i] == '$') ++i;
  int64_t c = 0;
  size_t letters = 0;
  for (; i < s.size() && letters < 4; ++i, ++letters) {
    char ch = s[i];
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    if (ch < 'A' || ch > 'Z') break;
    c = c * 26 + (ch - 'A' + 1);
  }
  if (letters == 0 || letters > 3) return false;
  if (i < s.size() && s[i] == '$') ++i;
  int64_t r = 0;
  size_t digits = 0;
  for (; i < s.size() && digits < 8; ++i, ++digits) {
    if (s[i] < '0' || s[i] > '9') return false;
    r = r * 10 + (s[i] - '0');
  }
  if (digits == 0 || i != s.size()) return false;
  if (r < 1 || r > formula::kMaxRows || c < 1 || c > formula::kMaxCols) return false;
  row = int32_t(r);
  col = int32_t(c);
  return true;
}

bool parse_range_ref(std::string_view s, doc::Rect& out) {
  size_t colon = s.find(':');
  doc::Rect r;
  if (colon == std::string_view::npos) {
    if (!parse_cell_ref(s, r.row1, r.col1)) return false;
    r.row2 = r.row1;
    r.col2 = r.col1;
  } else if (!parse_cell_ref(s.substr(0, colon), r.row1, r.col1) ||
             !parse_cell_ref(s.substr(colon + 1), r.row2, r.col2)) {
    return false;
  }
  if (r.row1 > r.row2) std::swap(r.row1, r.row2);
  if (r.col1 > r.col2) std::swap(r.col1, r.col2);
  out = r;
  return true;
}

std::string color_attrs(const doc::Color& c) {
  using K = doc::Color::Kind;
  std::string tint;
  if (c.tint != 0) tint = " tint=\"" + format_number(c.tint) + "\"";
  char buf[32];
  switch (c.kind) {
    case K::Auto:
      return {};
    case K::Rgb:
      std::snprintf(buf, sizeof buf, " rgb=\"FF%06X\"", unsigned(c.rgb & 0xFFFFFF));
      return buf + tint;
    case K::Indexed:
      return " indexed=\"" + std::to_string(c.index + 7) + "\"";
    case K::Theme:
      return " theme=\"" + std::to_string(c.index) + "\"" + tint;
  }
  return {};
}

namespace {
struct BuiltinFormat {
  int id;
  std::string_view code;
  bool writable;  // locale-independent, so a writer may refer to it by id
};
constexpr BuiltinFormat kBuiltins[] = {
    {0, "General", true},          {1, "0", true},
    {2, "0.00", true},             {3, "#,##0", true},
    {4, "#,##0.00", true},         {9, "0%", true},
    {10, "0.00%", true},           {11, "0.00E+00", true},
    {12, "# ?/?", true},           {13, "# ?\?/??", true},
    {14, "m/d/yyyy", false},       {15, "d-mmm-yy", false},
    {16, "d-mmm", false},          {17, "mmm-yy", false},
    {18, "h:mm AM/PM", false},     {19, "h:mm:ss AM/PM", false},
    {20, "h:mm", false},           {21, "h:mm:ss", false},
    {22, "m/d/yyyy h:mm", false},  {37, "#,##0 ;(#,##0)", false},
    {38, "#,##0 ;[Red](#,##0)", false}, {39, "#,##0.00;(#,##0.00)", false},
    {40, "#,##0.00;[Red](#,##0.00)", false}, {45, "mm:ss", false},
    {46, "[h]:mm:ss", false},      {47, "mmss.0", false},
    {48, "##0.0E+0", false},       {49, "@", true},
};
}  // namespace

std::string_view builtin_number_format(int id) {
  for (const auto& b : kBuiltins)
    if (b.id == id) return b.code;
  return {};
}

int builtin_number_format_id(std::string_view code) {
  for (const auto& b : kBuiltins)
    if (b.writable && b.code == code) return b.id;
  return -1;
}

}  // namespace tally::xlsx::detail
