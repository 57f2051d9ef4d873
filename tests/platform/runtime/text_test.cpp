#include "platform/runtime/text.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/error.h"

namespace tally::rt {
namespace {

// U+1D11E MUSICAL SYMBOL G CLEF, outside the BMP: two UTF-16 units.
constexpr const char* kClef = "\xF0\x9D\x84\x9E";
constexpr const char* kReplacement = "\xEF\xBF\xBD";

TEST(Text, LengthInUtf16Units) {
  struct Case {
    std::string s;
    int64_t units;
  };
  const std::vector<Case> cases = {
      {"", 0},          {"abc", 3}, {"保存到新表", 5}, {std::string("语文") + kClef, 4},
      {"\xC3\xA9", 1},   // é
      {"\xFF", 1},       // an ill-formed byte reads as one U+FFFD
      {"a\xE4\xB8", 2},  // a truncated sequence at the end
  };
  for (const auto& c : cases) EXPECT_EQ(utf16_length(c.s), c.units) << c.s;
}

TEST(Text, LeftMidRightCutInUtf16Units) {
  // Units: 总 分 a b [clef lead, clef trail] c
  const std::string s = std::string("总分ab") + kClef + "c";
  struct Case {
    std::string got;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {left(s, 2), "总分"},
      {left(s, 0), ""},
      {left(s, 100), s},
      {left(s, 6), std::string("总分ab") + kClef},
      {left(s, 5), std::string("总分ab") + kReplacement},  // cut inside the pair
      {right(s, 1), "c"},
      {right(s, 3), std::string(kClef) + "c"},
      {right(s, 2), std::string(kReplacement) + "c"},
      {right(s, 100), s},
      {right(s, 0), ""},
      {mid(s, 3), std::string("ab") + kClef + "c"},
      {mid(s, 2, 2), "分a"},
      {mid(s, 7), "c"},
      {mid(s, 8), ""},
      {mid(s, 100, 2), ""},
      {mid(s, 1, 0), ""},
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << i;

  for (auto bad :
       {+[](const std::string& t) { left(t, -1); }, +[](const std::string& t) { right(t, -1); },
        +[](const std::string& t) { mid(t, 0); }, +[](const std::string& t) { mid(t, 1, -1); }}) {
    try {
      bad(s);
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), err::kInvalidCall);
    }
  }
}

TEST(Text, TrimDropsSpacesOnly) {
  EXPECT_EQ(trim("  总分 "), "总分");
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(trim(""), "");
  EXPECT_EQ(trim("a b"), "a b");
  EXPECT_EQ(trim("\tx\t"), "\tx\t");
  EXPECT_EQ(trim("\xE3\x80\x80x "), "\xE3\x80\x80x");  // U+3000 kept
}

TEST(Text, Utf16ConversionBothWays) {
  const std::string s = std::string("保存到新表") + kClef;
  std::u16string u = to_utf16(s);
  EXPECT_EQ(u, (std::u16string{u'保', u'存', u'到', u'新', u'表', 0xD834, 0xDD1E}));
  EXPECT_EQ(to_utf8(u), s);
  EXPECT_EQ(to_utf8(std::u16string{0xD800, u'a'}), std::string(kReplacement) + "a");
  EXPECT_EQ(to_utf8(std::u16string{u'a', 0xDC00}), std::string("a") + kReplacement);
}

TEST(Text, BinaryOrderIsUtf16CodeUnitOrder) {
  struct Case {
    std::string a, b;
    int order;
  };
  const std::vector<Case> cases = {
      {"a", "b", -1},
      {"B", "a", -1},
      {"abc", "abc", 0},
      {"ab", "abc", -1},
      {"", "", 0},
      // U+1F600 (surrogates D83D DE00) sorts before U+FF21 in UTF-16 order,
      // though its code point is larger.
      {"\xF0\x9F\x98\x80", "\xEF\xBC\xA1", -1},
      {"\xF0\x90\x80\x80", "\xEF\xBF\xBF", -1},        // U+10000 before U+FFFF
      {"x\xF0\x9F\x98\x80", "x\xF0\x9F\x98\x81", -1},  // same lead unit
      {"\xE4\xB8\x80", "a", 1},                        // U+4E00 after ASCII
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compare_binary(c.a, c.b), c.order) << c.a << " vs " << c.b;
    EXPECT_EQ(compare_binary(c.b, c.a), -c.order) << c.b << " vs " << c.a;
  }
}

TEST(Text, NamesCompareWithoutCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const std::vector<Case> cases = {
      {"Sheet1", "SHEET1", true},
      {"登分表", "登分表", true},
      {"登分表", "登分表2", false},
      {"\xC3\x84rger", "\xC3\xA4RGER", true},  // Ärger
      {"Stra\xC3\x9F"
       "e",
       "STRASSE", true},  // full folding
      {"XLAPP", "xlapp", true},
      {"a", "b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(equals_nocase(c.a, c.b), c.equal) << c.a << " " << c.b;
  EXPECT_LT(compare_nocase("apple", "BANANA"), 0);
  // Order of folded texts: "[" (0x5B) sorts before "A" because "A" folds to
  // "a" (0x61); a shorter text before its own extension; ASCII before Chinese.
  struct Order {
    const char* a;
    const char* b;
    int sign;
  } orders[] = {
      {"[", "A", -1}, {"_", "z", -1}, {"Zeta", "alpha", 1}, {"ab", "ABC", -1},
      {"ABC", "ab", 1}, {"S01", "s01", 0}, {"z", "语文", -1}, {"Ärger", "ärger", 0},
  };
  for (const auto& o : orders) {
    int c = compare_nocase(o.a, o.b);
    EXPECT_EQ((c > 0) - (c < 0), o.sign) << o.a << " vs " << o.b;
  }
  EXPECT_EQ(fold_case("ABC语文"), "abc语文");
  EXPECT_EQ(fold_case("She1"), fold_case("SHE1"));
}

TEST(Text, CodePages) {
  const std::string gbk = "\xB1\xA3\xB4\xE6\xB5\xBD\xD0\xC2\xB1\xED";  // 保存到新表
  EXPECT_EQ(to_codepage("保存到新表", 936), gbk);
  EXPECT_EQ(from_codepage(gbk, 936), "保存到新表");
  EXPECT_EQ(to_codepage("保存到新表2", 936), gbk + "2");
  EXPECT_EQ(to_codepage("", 936), "");
  EXPECT_EQ(to_codepage("caf\xC3\xA9 \xE2\x82\xAC", 1252), "caf\xE9 \x80");  // café €
  EXPECT_EQ(from_codepage("caf\xE9 \x80", 1252), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(to_codepage("语文", 65001), "语文");

  struct Bad {
    const char* what;
    std::string (*run)();
  };
  const std::vector<Bad> bad = {
      {"emoji in GBK", [] { return to_codepage("\xF0\x9F\x98\x80", 936); }},
      {"Chinese in 1252", [] { return to_codepage("语", 1252); }},
      {"ill-formed UTF-8", [] { return to_codepage("a\xFF", 936); }},
      {"lone GBK lead byte", [] { return from_codepage("a\x81", 936); }},
      {"unknown code page", [] { return to_codepage("a", 99999); }},
  };
  for (const auto& b : bad) {
    try {
      b.run();
      ADD_FAILURE() << b.what << ": accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), err::kInvalidCall) << b.what;
      EXPECT_NE(e.description().find("Code page"), std::string::npos) << b.what;
    }
  }
}

}  // namespace
}  // namespace tally::rt
