#pragma once
// Text as the language sees it. Strings are UTF-8 throughout the platform,
// but the language counts and cuts text in UTF-16 code units (Len, Left, Mid,
// Right), so a character outside the Basic Multilingual Plane counts as two.
// Ill-formed UTF-8 reads as U+FFFD, one unit per ill-formed sequence.
#include <cstdint>
#include <string>
#include <string_view>

namespace tally::rt {

std::u16string to_utf16(std::string_view utf8);
// An unpaired surrogate becomes U+FFFD, so the result is always valid UTF-8.
std::string to_utf8(std::u16string_view utf16);

// Len.
int64_t utf16_length(std::string_view utf8);

// Left, Right and Mid (start counted from 1), in UTF-16 code units. A
// negative count or a start below 1 raises error 5, as in the language.
// When a cut falls between the two halves of a surrogate pair, the half kept
// becomes U+FFFD: the result keeps the length asked for and stays valid
// UTF-8, where the language would keep a lone surrogate.
std::string left(std::string_view s, int64_t n);
std::string right(std::string_view s, int64_t n);
std::string mid(std::string_view s, int64_t start);
std::string mid(std::string_view s, int64_t start, int64_t length);

// Trim: drops leading and trailing spaces (U+0020 only, as the language
// does; tabs and the ideographic space U+3000 stay).
std::string trim(std::string_view s);

// Exact (binary) comparison in UTF-16 code-unit order, the language's
// Option Compare Binary: <0, 0, >0.
int compare_binary(std::string_view a, std::string_view b);

// Comparison of names without regard to case (sheet names, member names),
// by Unicode default case folding.
int compare_nocase(std::string_view a, std::string_view b);
bool equals_nocase(std::string_view a, std::string_view b);
// The case-folded form of a name: a key for maps of names.
std::string fold_case(std::string_view s);

// Conversion between UTF-8 and a Windows code page (936 GBK, 1252, … and
// 65001 for UTF-8 itself). A character the code page lacks, or bytes that are
// not valid in it, raise error 5 naming the code page: a name stored in a
// file must never come out silently altered.
std::string to_codepage(std::string_view utf8, int codepage);
std::string from_codepage(std::string_view bytes, int codepage);

}  // namespace tally::rt
