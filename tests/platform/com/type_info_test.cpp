#include "platform/com/type_info.h"

#include <gtest/gtest.h>

#include "platform/runtime/text.h"
#include "platform/runtime/error.h"

namespace tally::com {
namespace {

LibraryIdentity test_identity() {
  return {"Probe3",
          "Probe33",
          guid("{11111111-2222-3333-4444-555555555555}"),
          guid("{11111111-2222-3333-4444-666666666666}"),
          guid("{11111111-2222-3333-4444-777777777777}"),
          1,
          0};
}

TEST(TypeLibrary, StoresChineseNamesInGbk) {
  TypeLibrary lib(test_identity(), {{0x60030005, MemberKind::Method, "保存到新表"},
                                    {0x6003000A, MemberKind::Method, "保存到新表2"}});
  ASSERT_EQ(lib.members().size(), 2u);
  // 保 B1A3, 存 B4E6, 到 B5BD, 新 D0C2, 表 B1ED in code page 936.
  EXPECT_EQ(lib.members()[0].name, "\xB1\xA3\xB4\xE6\xB5\xBD\xD0\xC2\xB1\xED");
  EXPECT_EQ(lib.members()[1].name,
            "\xB1\xA3\xB4\xE6\xB5\xBD\xD0\xC2\xB1\xED"
            "2");
  EXPECT_EQ(lib.decode(lib.members()[1].name), "保存到新表2");
  EXPECT_EQ(lib.code_page(), 936);
  EXPECT_EQ(lib.locale(), 1033u);
}

TEST(TypeLibrary, FindsNamesWithoutRegardToCase) {
  TypeLibrary lib(test_identity(), {{0x40030000, MemberKind::PropertyGet, "XLAPP"},
                                    {0x40030000, MemberKind::PropertyPutRef, "XLAPP"},
                                    {0x60030000, MemberKind::Method, "she1"},
                                    {0x60030005, MemberKind::Method, "保存到新表"},
                                    {0x6003000A, MemberKind::Method, "保存到新表2"}});
  struct Case {
    std::string_view name;
    DispId id;
  } cases[] = {
      {"XLAPP", 0x40030000},       {"xlapp", 0x40030000},        {"XlApp", 0x40030000},
      {"SHE1", 0x60030000},        {"she1", 0x60030000},         {"保存到新表", 0x60030005},
      {"保存到新表2", 0x6003000A}, {"保存到新", DISPID_UNKNOWN}, {"she", DISPID_UNKNOWN},
      {"", DISPID_UNKNOWN},
  };
  for (const Case& c : cases) EXPECT_EQ(lib.find_id(rt::to_utf16(c.name)), c.id) << c.name;
}

TEST(TypeLibrary, FindsTheMemberThatTheFlagsReach) {
  TypeLibrary lib(test_identity(), {{0x40030000, MemberKind::PropertyGet, "XLAPP"},
                                    {0x40030000, MemberKind::PropertyPutRef, "XLAPP"},
                                    {0x60030000, MemberKind::Method, "she1"}});
  EXPECT_EQ(lib.find(0x40030000, DISPATCH_PROPERTYGET)->kind, MemberKind::PropertyGet);
  EXPECT_EQ(lib.find(0x40030000, DISPATCH_PROPERTYPUTREF)->kind, MemberKind::PropertyPutRef);
  // The language asks for a value with both flags.
  EXPECT_EQ(lib.find(0x40030000, DISPATCH_METHOD | DISPATCH_PROPERTYGET)->kind,
            MemberKind::PropertyGet);
  EXPECT_EQ(lib.find(0x60030000, DISPATCH_METHOD | DISPATCH_PROPERTYGET)->kind, MemberKind::Method);
  EXPECT_EQ(lib.find(0x60030000, DISPATCH_PROPERTYPUTREF), nullptr);
  EXPECT_EQ(lib.find(0x40030000, DISPATCH_PROPERTYPUT), nullptr);
  EXPECT_EQ(lib.find(0x60030001, DISPATCH_METHOD), nullptr);
}

TEST(TypeLibrary, RefusesANameTheCodePageCannotHold) {
  try {
    TypeLibrary lib(test_identity(), {{0x60030000, MemberKind::Method, "x😀"}});
    FAIL() << "stored a name GBK cannot hold";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), 5);
  }
}

}  // namespace
}  // namespace tally::com
