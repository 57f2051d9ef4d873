// Texts compared without regard to case, as criteria and lookups compare
// them: Chinese texts and plain ASCII are answered without the full Unicode
// folding, which must give the same answer as that folding.
#include <gtest/gtest.h>

#include <string>

#include "platform/formula/values.h"
#include "platform/runtime/text.h"

namespace tally::formula::detail {
namespace {

struct Pair {
  const char* a;
  const char* b;
  bool equal;
};

TEST(TextEqual, AgreesWithFullCaseFoldingOnEveryKindOfText) {
  const Pair cases[] = {
      {"物理", "物理", true},
      {"物理", "化学", false},
      {"物理", "物理 ", false},
      {"物理", "", false},
      {"", "", true},
      {"缺考", "缺考", true},
      {"总分", "總分", false},  // simplified and traditional are different characters
      {"Total", "tOTAL", true},
      {"Total", "Totals", false},
      {"物理A", "物理a", true},
      {"物理A", "物理b", false},
      {"\xE3\x80\x80x", "\xE3\x80\x80X", true},          // ideographic space before a letter
      {"k", "\xE2\x84\xAA", true},                       // KELVIN SIGN folds to k
      {"\xE2\x84\xAA", "K", true},
      {"strasse", "stra\xC3\x9F" "e", true},             // ß folds to ss
      {"\xEF\xBC\xA1", "\xEF\xBD\x81", true},             // fullwidth A and a
      {"\xEF\xBC\xA1", "A", false},
      {"\xCE\xA3", "\xCF\x83", true},                     // Greek capital and small sigma
      {"\xE4\xB8\x80", "\xEF\xA4\x80", false},            // 一 and a compatibility ideograph
      {"\xE7\x89\xA9", "\xE7\x89", false},                // a character cut short
      {"\xFF" "a", "\xFF" "A", true},                     // ill-formed bytes alike
      {"A\xE7\x89", "a\xE7\x89", true},
  };
  for (const Pair& p : cases) {
    SCOPED_TRACE(std::string(p.a) + " | " + p.b);
    EXPECT_EQ(text_equal(p.a, p.b), p.equal);
    EXPECT_EQ(text_equal(p.b, p.a), p.equal);
    EXPECT_EQ(text_equal(p.a, text_fold(p.a), p.b), p.equal);
    EXPECT_EQ(text_equal(p.b, text_fold(p.b), p.a), p.equal);
    EXPECT_EQ(rt::equals_nocase(p.a, p.b), p.equal);
  }
}

}  // namespace
}  // namespace tally::formula::detail
