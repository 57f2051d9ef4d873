#include "platform/runtime/number_text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tally::rt {

namespace {
// to_chars in general form with a precision is printf's %.*g in the "C"
// locale: rounding to `digits`, the %g choice of notation and no trailing
// zeros. Going through to_chars keeps the result independent of the
// process locale, which printf is not.
template <class T>
std::string general_text(T value, int digits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // The language has no negative zero to show.
  if (value == 0) return "0";
  std::array<char, 64> buf{};
  auto [end, ec] =
      std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, digits);
  std::string out(buf.data(), ec == std::errc{} ? end : buf.data());
  for (char& c : out)
    if (c == 'e') c = 'E';
  return out;
}
}  // namespace

std::string number_text(double value) { return general_text(value, 15); }

std::string single_text(float value) { return general_text(value, 7); }

}  // namespace tally::rt
