#include "platform/com/guid.h"

#include <gtest/gtest.h>

namespace tally::com {
namespace {

TEST(Guid, ReadsTheBracedFormInEitherCase) {
  const Guid expected{0xAC0E9513, 0xA174, 0x4C78, {0x96, 0x2D, 0xB5, 0x6D, 0x60, 0xCA, 0x4E, 0x1E}};
  EXPECT_EQ(parse_guid("{AC0E9513-A174-4C78-962D-B56D60CA4E1E}"), expected);
  EXPECT_EQ(parse_guid("{ac0e9513-a174-4c78-962d-b56d60ca4e1e}"), expected);
}

TEST(Guid, WritesUpperCaseBracedForm) {
  const Guid g{0x0000ABCD, 0x0012, 0xF00F, {0x00, 0x01, 0x02, 0x03, 0xA0, 0xB0, 0xC0, 0xFF}};
  EXPECT_EQ(format_guid(g), "{0000ABCD-0012-F00F-0001-0203A0B0C0FF}");
  EXPECT_EQ(parse_guid(format_guid(g)), g);
}

TEST(Guid, RefusesEverythingElse) {
  const char* bad[] = {
      "",
      "AC0E9513-A174-4C78-962D-B56D60CA4E1E",     // no braces
      "{AC0E9513-A174-4C78-962D-B56D60CA4E1E",    // one brace
      "{AC0E9513-A174-4C78-962D-B56D60CA4E1}",    // a digit short
      "{AC0E9513-A174-4C78-962D-B56D60CA4E1E0}",  // a digit over
      "{AC0E9513A174-4C78-962D-B56D60CA4E1E-}",   // dash misplaced
      "{AC0E9513-A174-4C78-962D-B56D60CA4E1G}",   // not hex
      "{+C0E9513-A174-4C78-962D-B56D60CA4E1E}",   // sign
      "(AC0E9513-A174-4C78-962D-B56D60CA4E1E)",   // wrong brackets
  };
  for (const char* text : bad) EXPECT_FALSE(parse_guid(text)) << text;
  EXPECT_THROW(guid("{nonsense}"), std::invalid_argument);
}

}  // namespace
}  // namespace tally::com
