// References, XML text and the relocation of shared formulas.
#include <gtest/gtest.h>

#include "platform/xlsx/detail.h"

namespace tally::xlsx::detail {
namespace {

struct RelocateCase {
  const char* text;
  int32_t drow, dcol;
  const char* expected;
};

class Relocate : public testing::TestWithParam<RelocateCase> {};

TEST_P(Relocate, MovesRelativeReferencesOnly) {
  const auto& c = GetParam();
  EXPECT_EQ(relocate_formula(c.text, c.drow, c.dcol), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Relocate,
    testing::Values(
        RelocateCase{"A1*2", 1, 0, "A2*2"},
        RelocateCase{"$A$1+A$1+$A1", 2, 3, "$A$1+D$1+$A3"},
        RelocateCase{"SUM(B2:C3)", 1, 1, "SUM(C3:D4)"},
        // Function names that look like references, text and sheet names stay.
        RelocateCase{"LOG10(A1)&\"A1\"", 1, 0, "LOG10(A2)&\"A1\""},
        RelocateCase{"'Sheet 1'!B2+Sh1!B2", 0, 1, "'Sheet 1'!C2+Sh1!C2"},
        RelocateCase{"登分表!C2*2", 1, 0, "登分表!C3*2"},
        // Whole columns and rows.
        RelocateCase{"SUM(A:B)+SUM(2:3)", 1, 1, "SUM(B:C)+SUM(3:4)"},
        // Numbers, exponents and error values keep their letters.
        RelocateCase{"1E5+A1+#REF!", 1, 1, "1E5+B2+#REF!"},
        // Pushed off the sheet.
        RelocateCase{"A1+B2", -1, 0, "#REF!+B1"},
        RelocateCase{"XFD1", 0, 1, "#REF!"}));

TEST(CellRef, ParsesWithinTheSheetOnly) {
  int32_t r = 0, c = 0;
  ASSERT_TRUE(parse_cell_ref("$XFD$1048576", r, c));
  EXPECT_EQ(r, 1048576);
  EXPECT_EQ(c, 16384);
  ASSERT_TRUE(parse_cell_ref("aa10", r, c));
  EXPECT_EQ(r, 10);
  EXPECT_EQ(c, 27);
  for (const char* bad : {"", "A", "1", "A0", "XFE1", "A1048577", "AAAA1", "A1B", "A-1", "A99999999999"})
    EXPECT_FALSE(parse_cell_ref(bad, r, c)) << bad;
  EXPECT_EQ(cell_ref(1048576, 16384), "XFD1048576");
  EXPECT_EQ(range_ref({2, 1, 2, 1}), "A2");
}

TEST(XmlText, EscapesWhatXmlCannotCarry) {
  EXPECT_EQ(xml_escape("a<b>&\"c\""), "a&lt;b&gt;&amp;&quot;c&quot;");
  EXPECT_EQ(xml_escape(std::string("x\x01y\n", 4)), "x_x0001_y&#10;");
  // A literal escape-looking text is protected, and comes back unchanged.
  EXPECT_EQ(xml_escape("_x0041_"), "_x005F_x0041_");
  EXPECT_EQ(xml_unescape_ooxml("_x005F_x0041_"), "_x0041_");
  EXPECT_EQ(xml_unescape_ooxml("a_x0001_b_x4E2D_"), std::string("a\x01" "b中"));
}

TEST(Numbers, RoundTripExactly) {
  for (double v : {0.1, 1.0 / 3, 1e-300, 123456789012345.0, -2.5}) {
    double back = 0;
    ASSERT_TRUE(parse_number(format_number(v), back));
    EXPECT_EQ(back, v);
  }
  EXPECT_EQ(format_number(45000), "45000");
  double d;
  EXPECT_FALSE(parse_number("1,5", d));
  EXPECT_FALSE(parse_number("nan", d));
}

}  // namespace
}  // namespace tally::xlsx::detail
