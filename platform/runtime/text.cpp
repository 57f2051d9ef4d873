#include "platform/runtime/text.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "platform/runtime/error.h"

namespace tally::rt {

namespace {
constexpr UChar32 kReplacement = 0xFFFD;

// Cuts [from, from + count) out of the UTF-16 form, clamped to its end.
std::string cut16(std::string_view s, int64_t from, int64_t count) {
  std::u16string u = to_utf16(s);
  auto size = static_cast<int64_t>(u.size());
  if (from >= size || count <= 0) return {};
  if (count > size - from) count = size - from;
  return to_utf8(
      std::u16string_view(u).substr(static_cast<size_t>(from), static_cast<size_t>(count)));
}

void require_count(int64_t n, const char* what) {
  if (n < 0) throw Error(err::kInvalidCall, std::string("Negative ") + what, {});
}

icu::UnicodeString unicode(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}
}  // namespace

std::u16string to_utf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
  auto n = static_cast<int64_t>(utf8.size());
  int64_t i = 0;
  while (i < n) {
    UChar32 c;
    U8_NEXT(p, i, n, c);
    if (c < 0) c = kReplacement;
    if (U_IS_BMP(c)) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      out.push_back(static_cast<char16_t>(U16_LEAD(c)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    }
  }
  return out;
}

std::string to_utf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  size_t i = 0;
  while (i < utf16.size()) {
    UChar32 c;
    U16_NEXT(utf16.data(), i, utf16.size(), c);
    if (U_IS_SURROGATE(c)) c = kReplacement;
    uint8_t buf[U8_MAX_LENGTH];
    int32_t len = 0;
    U8_APPEND_UNSAFE(buf, len, c);  // c is a scalar value, buf fits any
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(len));
  }
  return out;
}

int64_t utf16_length(std::string_view utf8) {
  const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
  auto n = static_cast<int64_t>(utf8.size());
  int64_t i = 0, units = 0;
  while (i < n) {
    UChar32 c;
    U8_NEXT(p, i, n, c);
    units += (c < 0 || U_IS_BMP(c)) ? 1 : 2;
  }
  return units;
}

std::string left(std::string_view s, int64_t n) {
  require_count(n, "length");
  return cut16(s, 0, n);
}

std::string right(std::string_view s, int64_t n) {
  require_count(n, "length");
  int64_t size = utf16_length(s);
  return n >= size ? cut16(s, 0, size) : cut16(s, size - n, n);
}

std::string mid(std::string_view s, int64_t start) { return mid(s, start, INT64_MAX); }

std::string mid(std::string_view s, int64_t start, int64_t length) {
  if (start < 1) throw Error(err::kInvalidCall, "Start below 1", {});
  require_count(length, "length");
  return cut16(s, start - 1, length);
}

std::string trim(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

int compare_binary(std::string_view a, std::string_view b) {
  if (a == b) return 0;
  // UTF-8 bytes sort in code-point order, which differs from UTF-16 order
  // only between U+E000…U+FFFF and the supplementary planes; so walk to the
  // first differing character and compare the UTF-16 units it starts with.
  const auto* pa = reinterpret_cast<const uint8_t*>(a.data());
  const auto* pb = reinterpret_cast<const uint8_t*>(b.data());
  auto na = static_cast<int64_t>(a.size()), nb = static_cast<int64_t>(b.size());
  int64_t ia = 0, ib = 0;
  while (ia < na && ib < nb) {
    UChar32 ca, cb;
    U8_NEXT(pa, ia, na, ca);
    U8_NEXT(pb, ib, nb, cb);
    if (ca < 0) ca = kReplacement;
    if (cb < 0) cb = kReplacement;
    if (ca == cb) continue;
    UChar32 ua = U_IS_BMP(ca) ? ca : U16_LEAD(ca);
    UChar32 ub = U_IS_BMP(cb) ? cb : U16_LEAD(cb);
    if (ua == ub) return ca < cb ? -1 : 1;  // same lead unit: trail order is code-point order
    return ua < ub ? -1 : 1;
  }
  if (ia < na) return 1;
  if (ib < nb) return -1;
  return 0;  // equal apart from how ill-formed bytes were spelt
}

namespace {

bool is_ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

unsigned char lower_ascii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

}  // namespace

int compare_nocase(std::string_view a, std::string_view b) {
  if (a == b) return 0;
  // Folding leaves ASCII as ASCII and only lowers A-Z, so pure-ASCII texts
  // compare by their lowered bytes without building two ICU strings: the
  // formulas of a score sheet compare such texts hundreds of thousands of
  // times in one run.
  if (is_ascii(a) && is_ascii(b)) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
      unsigned char ca = lower_ascii(a[i]), cb = lower_ascii(b[i]);
      if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  }
  return unicode(a).caseCompare(unicode(b), U_FOLD_CASE_DEFAULT);
}

bool equals_nocase(std::string_view a, std::string_view b) { return compare_nocase(a, b) == 0; }

std::string fold_case(std::string_view s) {
  std::string out;
  unicode(s).foldCase(U_FOLD_CASE_DEFAULT).toUTF8String(out);
  return out;
}

}  // namespace tally::rt
