#include "platform/runtime/convert.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/runtime/date.h"
#include "platform/runtime/error.h"
#include "platform/runtime/number_text.h"

namespace tally::rt {

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// The decimal exponent of the first significant digit of a number text that
// from_chars found out of range: positive means too large, else too small.
long magnitude(std::string_view digits_int, std::string_view digits_frac, long exponent) {
  for (size_t i = 0; i < digits_int.size(); ++i)
    if (digits_int[i] != '0') return static_cast<long>(digits_int.size() - i - 1) + exponent;
  for (size_t j = 0; j < digits_frac.size(); ++j)
    if (digits_frac[j] != '0') return exponent - static_cast<long>(j + 1);
  return 0;
}

// Raises the error for a value that cannot convert to a number; returns for
// the kinds that can.
void require_convertible(const Variant& v) {
  switch (v.type()) {
    case VarType::Null:
      throw Error(err::kInvalidNull);
    case VarType::Error:
      throw Error(err::kTypeMismatch);
    case VarType::Object:
      throw Error(v.as_object() ? err::kNoSuchMember : err::kObjectNotSet);
    default:
      return;
  }
}

// A whole number in [lo, hi] after rounding half to even, else overflow.
int64_t to_whole(const Variant& v, double lo, double hi) {
  double r = round_half_even(to_double(v));
  if (!(r >= lo && r <= hi)) throw Error(err::kOverflow);
  return static_cast<int64_t>(r);
}
}  // namespace

NumberRead read_number(std::string_view text, double& out) {
  std::string_view s = trim_blanks(text);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  size_t body = i;
  while (i < s.size() && is_digit(s[i])) ++i;
  std::string_view int_digits = s.substr(body, i - body);
  std::string_view frac_digits;
  if (i < s.size() && s[i] == '.') {
    size_t f = ++i;
    while (i < s.size() && is_digit(s[i])) ++i;
    frac_digits = s.substr(f, i - f);
  }
  if (int_digits.empty() && frac_digits.empty()) return NumberRead::NotNumber;
  long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exp_negative = s[i++] == '-';
    size_t e = i;
    while (i < s.size() && is_digit(s[i])) {
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
      ++i;
    }
    if (i == e) return NumberRead::NotNumber;
    if (exp_negative) exponent = -exponent;
  }
  if (i != s.size()) return NumberRead::NotNumber;

  double value = 0;
  auto res = std::from_chars(s.data() + body, s.data() + s.size(), value);
  if (res.ec == std::errc::result_out_of_range) {
    if (magnitude(int_digits, frac_digits, exponent) > 0) return NumberRead::Overflow;
    value = 0;
  } else if (res.ec != std::errc{} || res.ptr != s.data() + s.size()) {
    return NumberRead::NotNumber;
  }
  out = negative ? -value : value;
  return NumberRead::Ok;
}

bool is_numeric(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
      return true;
    case VarType::String: {
      double ignored = 0;
      return read_number(v.as_string(), ignored) == NumberRead::Ok;
    }
    default:
      return false;
  }
}

double round_half_even(double value) {
  if (!std::isfinite(value)) return value;
  double down = std::floor(value);
  double rest = value - down;  // exact for every finite double
  if (rest > 0.5) return down + 1;
  if (rest < 0.5) return down;
  return std::fmod(down, 2) == 0 ? down : down + 1;
}

double to_double(const Variant& v) {
  require_convertible(v);
  switch (v.type()) {
    case VarType::Empty:
      return 0;
    case VarType::Boolean:
      return v.as_bool() ? -1 : 0;
    case VarType::String: {
      double d = 0;
      switch (read_number(v.as_string(), d)) {
        case NumberRead::Ok:
          return d;
        case NumberRead::Overflow:
          throw Error(err::kOverflow);
        case NumberRead::NotNumber:
          throw Error(err::kTypeMismatch);
      }
      throw Error(err::kTypeMismatch);
    }
    default:
      return v.number();
  }
}

float to_single(const Variant& v) {
  double d = to_double(v);
  if (std::fabs(d) > std::numeric_limits<float>::max()) throw Error(err::kOverflow);
  return static_cast<float>(d);
}

int16_t to_integer(const Variant& v) {
  return static_cast<int16_t>(to_whole(v, -32768.0, 32767.0));
}

int32_t to_long(const Variant& v) {
  return static_cast<int32_t>(to_whole(v, -2147483648.0, 2147483647.0));
}

bool to_bool(const Variant& v) {
  if (v.is_string()) {
    std::string_view s = trim_blanks(v.as_string());
    auto is = [&](std::string_view word) {
      if (s.size() != word.size()) return false;
      for (size_t i = 0; i < s.size(); ++i)
        if ((s[i] | 0x20) != word[i]) return false;
      return true;
    };
    if (is("true")) return true;
    if (is("false")) return false;
  }
  if (v.type() == VarType::Boolean) return v.as_bool();
  return to_double(v) != 0;
}

std::string to_string(const Variant& v) {
  require_convertible(v);
  switch (v.type()) {
    case VarType::Empty:
      return {};
    case VarType::Boolean:
      return v.as_bool() ? "True" : "False";
    case VarType::Integer:
      return std::to_string(std::get<int16_t>(v.storage()));
    case VarType::Long:
      return std::to_string(std::get<int32_t>(v.storage()));
    case VarType::Single:
      return single_text(std::get<float>(v.storage()));
    case VarType::Double:
      return number_text(std::get<double>(v.storage()));
    case VarType::Date:
      return date_text(v.as_date().serial);
    case VarType::String:
      return v.as_string();
    default:
      throw Error(err::kTypeMismatch);
  }
}

}  // namespace tally::rt
