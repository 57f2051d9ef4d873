// Shared formulas hold one A1 text for a block of cells; every cell but the
// first gets the text moved by its distance from the first. The scan knows
// just enough of the formula grammar to find references: string literals and
// quoted sheet names pass untouched, names followed by "(" are functions,
// names followed by "!" are sheets.
#include <cctype>

#include "platform/xlsx/detail.h"

namespace tally::xlsx::detail {

namespace {

bool ident_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' ||
         static_cast<unsigned char>(c) >= 0x80;
}

struct Part {
  bool abs = false;
  int64_t value = 0;  // column number or row number
  size_t end = 0;     // index after the part
};

// Column letters (1 to 3) at s[i], with an optional "$".
bool scan_col(std::string_view s, size_t i, Part& p) {
  p = {};
  if (i < s.size() && s[i] == '$') p.abs = true, ++i;
  size_t n = 0;
  while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])) && n < 4) {
    p.value = p.value * 26 + (std::toupper(static_cast<unsigned char>(s[i])) - 'A' + 1);
    ++i, ++n;
  }
  p.end = i;
  return n >= 1 && n <= 3;
}

bool scan_row(std::string_view s, size_t i, Part& p) {
  p = {};
  if (i < s.size() && s[i] == '$') p.abs = true, ++i;
  size_t n = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && n < 9) {
    p.value = p.value * 10 + (s[i] - '0');
    ++i, ++n;
  }
  p.end = i;
  return n >= 1;
}

// A reference ends where no name could go on.
bool ends_reference(std::string_view s, size_t i) {
  if (i >= s.size()) return true;
  char c = s[i];
  return !(ident_char(c) || c == '(' || c == '!' || c == '[' || c == '$');
}

bool shift(const Part& p, int64_t delta, int64_t max, std::string& out, bool is_col) {
  int64_t v = p.abs ? p.value : p.value + delta;
  if (v < 1 || v > max) return false;
  if (p.abs) out += '$';
  out += is_col ? column_name(int32_t(v)) : std::to_string(v);
  return true;
}

// A cell reference, a column range ("A:C") or a row range ("1:3") at s[i];
// appends its moved form and returns the index after it, or 0 when none.
size_t relocate_at(std::string_view s, size_t i, int32_t dr, int32_t dc, std::string& out) {
  Part col, row, col2, row2;
  if (scan_col(s, i, col)) {
    if (scan_row(s, col.end, row) && ends_reference(s, row.end) && col.value <= formula::kMaxCols &&
        row.value <= formula::kMaxRows) {
      std::string ref;
      if (!shift(col, dc, formula::kMaxCols, ref, true) ||
          !shift(row, dr, formula::kMaxRows, ref, false)) {
        out += "#REF!";
      } else {
        out += ref;
      }
      return row.end;
    }
    if (col.end < s.size() && s[col.end] == ':' && scan_col(s, col.end + 1, col2) &&
        ends_reference(s, col2.end)) {
      std::string ref;
      bool ok = shift(col, dc, formula::kMaxCols, ref, true);
      ref += ':';
      ok = ok && shift(col2, dc, formula::kMaxCols, ref, true);
      out += ok ? ref : "#REF!";
      return col2.end;
    }
    return 0;
  }
  if (scan_row(s, i, row) && row.end < s.size() && s[row.end] == ':' &&
      scan_row(s, row.end + 1, row2) && ends_reference(s, row2.end)) {
    std::string ref;
    bool ok = shift(row, dr, formula::kMaxRows, ref, false);
    ref += ':';
    ok = ok && shift(row2, dr, formula::kMaxRows, ref, false);
    out += ok ? ref : "#REF!";
    return row2.end;
  }
  return 0;
}

}  // namespace

std::string relocate_formula(std::string_view s, int32_t dr, int32_t dc) {
  std::string out;
  out.reserve(s.size() + 8);
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '"' || c == '\'') {
      // A literal or quoted name; a doubled quote stays inside it.
      size_t j = i + 1;
      while (j < s.size()) {
        if (s[j] == c) {
          if (j + 1 < s.size() && s[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      j = j < s.size() ? j + 1 : j;
      out.append(s.substr(i, j - i));
      i = j;
      continue;
    }
    if (c == '#' || c == '[') {
      // Error values ("#REF!") and structured references keep their letters.
      size_t j = i + 1;
      char close = c == '[' ? ']' : '\0';
      while (j < s.size() && (close ? s[j] != close : (ident_char(s[j]) || s[j] == '/'))) ++j;
      if (close && j < s.size()) ++j;
      if (!close && j < s.size() && (s[j] == '!' || s[j] == '?')) ++j;
      out.append(s.substr(i, j - i));
      i = j;
      continue;
    }
    bool token_start = i == 0 || !ident_char(s[i - 1]);
    if (token_start && (c == '$' || std::isalnum(static_cast<unsigned char>(c)))) {
      if (size_t end = relocate_at(s, i, dr, dc, out)) {
        i = end;
        continue;
      }
      // Some other name or number: copy it whole so that its tail is not
      // mistaken for a reference.
      size_t j = i + 1;
      while (j < s.size() && ident_char(s[j])) ++j;
      out.append(s.substr(i, j - i));
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace tally::xlsx::detail
