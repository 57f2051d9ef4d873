#include "platform/formula/values.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/runtime/convert.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text.h"

namespace tally::formula::detail {

namespace {

// `d` rounded to 15 significant digits, the precision the application keeps.
double round15(double d) {
  if (d == 0 || !std::isfinite(d)) return d;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.14e", d);
  return std::strtod(buf, nullptr);
}

int kind_rank(const Value& v) {
  if (is_number(v)) return 0;
  if (is_text(v)) return 1;
  return 2;  // Boolean
}

}  // namespace

int compare_numbers(double a, double b) {
  if (a == b) return 0;
  // Only numbers this close can agree to 15 digits; the test keeps the
  // rounding off the path of ordinary comparisons.
  if (std::fabs(a - b) <= 1e-14 * std::fmax(std::fabs(a), std::fabs(b)) &&
      round15(a) == round15(b)) {
    return 0;
  }
  return a < b ? -1 : 1;
}

bool text_number(std::string_view s, double& out) {
  bool percent = false;
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (!s.empty() && s.back() == '%') {
    percent = true;
    s.remove_suffix(1);
  }
  if (rt::read_number(s, out) != rt::NumberRead::Ok) return false;
  if (percent) out /= 100;
  return true;
}

bool to_number(const Value& v, double& out, CellError& err) {
  switch (v.index()) {
    case 0:
      out = 0;
      return true;
    case 1:
      out = std::get<double>(v);
      return true;
    case 2:
      if (text_number(std::get<std::string>(v), out)) return true;
      err = CellError::Value;
      return false;
    case 3:
      out = std::get<bool>(v) ? 1 : 0;
      return true;
    default:
      err = std::get<CellError>(v);
      return false;
  }
}

std::string to_text(const Value& v) {
  if (is_number(v)) return rt::number_text(std::get<double>(v));
  if (is_text(v)) return std::get<std::string>(v);
  if (is_bool(v)) return std::get<bool>(v) ? "TRUE" : "FALSE";
  if (is_error(v)) return std::string(rt::cell_error_text(std::get<CellError>(v)));
  return {};
}

namespace {

unsigned char lower_ascii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

bool caseless_block(uint32_t cp) {
  return (cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
         (cp >= 0xF900 && cp <= 0xFAFF);
}

}  // namespace

// ASCII and the blocks of characters without case: CJK punctuation, kana
// and ideographs (U+3000-U+9FFF), Hangul syllables (U+AC00-U+D7A3), CJK
// compatibility ideographs (U+F900-U+FAFF). Folding lowers A-Z and leaves
// every other character of these alone, and no character anywhere folds to
// one of them but to a-z.
TextFold text_fold(std::string_view s) {
  bool letters = false;
  for (size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
      letters = letters || (lower_ascii(b0) >= 'a' && lower_ascii(b0) <= 'z');
      ++i;
      continue;
    }
    if ((b0 & 0xF0) != 0xE0 || i + 2 >= s.size()) return TextFold::Other;
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    const auto b2 = static_cast<unsigned char>(s[i + 2]);
    if ((b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return TextFold::Other;
    if (!caseless_block((uint32_t(b0 & 0x0F) << 12) | (uint32_t(b1 & 0x3F) << 6) | (b2 & 0x3F)))
      return TextFold::Other;
    i += 3;
  }
  return letters ? TextFold::Ascii : TextFold::Exact;
}

bool text_equal(std::string_view a, TextFold a_fold, std::string_view b) {
  if (a == b) return true;
  // Criteria compare subject names and marks (Chinese texts) with every
  // header cell of a row, for every row: answering those without building
  // two ICU strings keeps a score sheet's SUMIFs cheap. A text without
  // letters folds to itself, and nothing else folds to it.
  if (a_fold == TextFold::Exact) return false;
  const TextFold b_fold = text_fold(b);
  if (b_fold == TextFold::Exact) return false;
  if (a_fold == TextFold::Ascii && b_fold == TextFold::Ascii) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (lower_ascii(static_cast<unsigned char>(a[i])) !=
          lower_ascii(static_cast<unsigned char>(b[i])))
        return false;
    }
    return true;
  }
  return rt::equals_nocase(a, b);
}

bool text_equal(std::string_view a, std::string_view b) {
  if (a == b) return true;
  return text_equal(a, text_fold(a), b);
}

int compare(const Value& a, const Value& b) {
  if (is_blank(a) && is_blank(b)) return 0;
  if (is_blank(a)) return -compare(b, a);
  if (is_blank(b)) {
    if (is_number(a)) return compare_numbers(std::get<double>(a), 0);
    if (is_text(a)) return std::get<std::string>(a).empty() ? 0 : 1;
    return std::get<bool>(a) ? 1 : 0;
  }
  const int ka = kind_rank(a), kb = kind_rank(b);
  if (ka != kb) return ka < kb ? -1 : 1;
  if (ka == 0) return compare_numbers(std::get<double>(a), std::get<double>(b));
  if (ka == 1) {
    const auto& sa = std::get<std::string>(a);
    const auto& sb = std::get<std::string>(b);
    if (sa == sb) return 0;
    const int c = rt::compare_nocase(sa, sb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return int(std::get<bool>(a)) - int(std::get<bool>(b));
}

bool comparison_holds(BinaryOp op, int c) {
  switch (op) {
    case BinaryOp::Eq:
      return c == 0;
    case BinaryOp::Ne:
      return c != 0;
    case BinaryOp::Lt:
      return c < 0;
    case BinaryOp::Gt:
      return c > 0;
    case BinaryOp::Le:
      return c <= 0;
    default:
      return c >= 0;
  }
}

Value number_result(double d) {
  if (!std::isfinite(d)) return CellError::Num;
  return d;
}

Value arithmetic(BinaryOp op, double a, double b) {
  switch (op) {
    case BinaryOp::Add:
    case BinaryOp::Sub: {
      const double r = op == BinaryOp::Add ? a + b : a - b;
      // What is left after operands cancel to 15 digits is binary noise
      // (1.333+1.225-1.333-1.225): the application shows 0 for it.
      if (r != 0 && std::fabs(r) < 1e-15 * std::fmax(std::fabs(a), std::fabs(b))) return 0.0;
      return number_result(r);
    }
    case BinaryOp::Mul:
      return number_result(a * b);
    case BinaryOp::Div:
      if (b == 0) return CellError::Div0;
      return number_result(a / b);
    case BinaryOp::Pow:
      if (a == 0 && b == 0) return CellError::Num;
      if (a < 0 && b != std::floor(b)) return CellError::Num;
      if (a == 0 && b < 0) return CellError::Div0;
      return number_result(std::pow(a, b));
    default:
      return CellError::Value;
  }
}

bool has_wildcards(std::string_view p) { return p.find_first_of("*?~") != std::string_view::npos; }

namespace {

bool match_units(const std::u16string& p, size_t pi, const std::u16string& t, size_t ti) {
  // Iterative with one back-track point for the last "*": linear enough for
  // the short patterns of criteria.
  size_t star = std::u16string::npos, star_t = 0;
  while (ti < t.size()) {
    if (pi < p.size() && p[pi] == u'*') {
      star = ++pi;
      star_t = ti;
      continue;
    }
    if (pi < p.size()) {
      char16_t want = p[pi];
      bool literal = false;
      if (want == u'~' && pi + 1 < p.size() &&
          (p[pi + 1] == u'*' || p[pi + 1] == u'?' || p[pi + 1] == u'~')) {
        want = p[pi + 1];
        literal = true;
      }
      if ((!literal && want == u'?') || want == t[ti]) {
        pi += literal ? 2 : 1;
        ++ti;
        continue;
      }
    }
    if (star == std::u16string::npos) return false;
    pi = star;
    ti = ++star_t;
  }
  while (pi < p.size() && p[pi] == u'*') ++pi;
  return pi == p.size();
}

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view text) {
  return match_units(rt::to_utf16(rt::fold_case(pattern)), 0, rt::to_utf16(rt::fold_case(text)), 0);
}

}  // namespace tally::formula::detail
