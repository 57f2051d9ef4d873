#include "platform/app/address.h"

#include <algorithm>
#include <cctype>

namespace tally::app {

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One side of an area: letters, digits or both, each with an optional "$".
struct Corner {
  int32_t row = 0;  // 0 when absent
  int32_t col = 0;
};

bool parse_corner(std::string_view s, Corner& out) {
  size_t i = 0;
  if (i < s.size() && s[i] == '$') ++i;
  size_t letters = i;
  while (i < s.size() && is_letter(s[i])) ++i;
  if (i > letters) {
    out.col = column_number(s.substr(letters, i - letters));
    if (out.col == 0) return false;
  } else if (letters != 0 && i < s.size() && !is_digit(s[i])) {
    return false;
  }
  if (i < s.size() && s[i] == '$') {
    if (out.col == 0) return false;
    ++i;
  }
  size_t digits = i;
  int64_t row = 0;
  while (i < s.size() && is_digit(s[i])) {
    row = row * 10 + (s[i] - '0');
    if (row > kMaxRows) return false;
    ++i;
  }
  if (i != s.size()) return false;
  if (i > digits) {
    if (row < 1) return false;
    out.row = static_cast<int32_t>(row);
  }
  return out.row != 0 || out.col != 0;
}

bool parse_area(std::string_view s, Rect& out) {
  size_t colon = s.find(':');
  Corner a, b;
  if (colon == std::string_view::npos) {
    if (!parse_corner(s, a) || a.row == 0 || a.col == 0) return false;
    out = Rect{a.row, a.col, a.row, a.col};
    return true;
  }
  if (!parse_corner(s.substr(0, colon), a) || !parse_corner(s.substr(colon + 1), b)) return false;
  bool a_cell = a.row && a.col, b_cell = b.row && b.col;
  if (a_cell && b_cell) {
    out = Rect{std::min(a.row, b.row), std::min(a.col, b.col), std::max(a.row, b.row),
               std::max(a.col, b.col)};
  } else if (!a.row && !b.row && a.col && b.col) {  // "E:E"
    out = Rect{1, std::min(a.col, b.col), kMaxRows, std::max(a.col, b.col)};
  } else if (!a.col && !b.col && a.row && b.row) {  // "2:2"
    out = Rect{std::min(a.row, b.row), 1, std::max(a.row, b.row), kMaxCols};
  } else {
    return false;
  }
  return true;
}

}  // namespace

int32_t column_number(std::string_view letters) {
  if (letters.empty() || letters.size() > 3) return 0;
  int32_t n = 0;
  for (char c : letters) {
    if (!is_letter(c)) return 0;
    n = n * 26 + (std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
  }
  return n <= kMaxCols ? n : 0;
}

std::string column_letters(int32_t col) {
  std::string s;
  while (col > 0) {
    int32_t d = (col - 1) % 26;
    s.insert(s.begin(), static_cast<char>('A' + d));
    col = (col - 1) / 26;
  }
  return s;
}

bool parse_address(std::string_view text, std::vector<Rect>& out) {
  out.clear();
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    std::string_view part =
        text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    Rect r;
    if (!parse_area(part, r)) {
      out.clear();
      return false;
    }
    out.push_back(r);
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

std::string format_address(const Rect& r, bool absolute) {
  std::string d = absolute ? "$" : "";
  // Every cell of the sheet reads as its rows ("$1:$1048576"), as the
  // application gives Cells.Address.
  if (whole_rows(r)) {
    return d + std::to_string(r.row1) + ":" + d + std::to_string(r.row2);
  }
  if (whole_columns(r)) {
    return d + column_letters(r.col1) + ":" + d + column_letters(r.col2);
  }
  std::string s = d + column_letters(r.col1) + d + std::to_string(r.row1);
  if (r.row1 != r.row2 || r.col1 != r.col2) {
    s += ":" + d + column_letters(r.col2) + d + std::to_string(r.row2);
  }
  return s;
}

bool intersect(const Rect& a, const Rect& b, Rect& out) {
  Rect r{std::max(a.row1, b.row1), std::max(a.col1, b.col1), std::min(a.row2, b.row2),
         std::min(a.col2, b.col2)};
  if (r.row1 > r.row2 || r.col1 > r.col2) return false;
  out = r;
  return true;
}

Rect bounding(const Rect& a, const Rect& b) {
  return Rect{std::min(a.row1, b.row1), std::min(a.col1, b.col1), std::max(a.row2, b.row2),
              std::max(a.col2, b.col2)};
}

}  // namespace tally::app
