#include "platform/app/address.h"

#include <gtest/gtest.h>

namespace tally::app {
namespace {

struct AddressCase {
  const char* text;
  Rect want;
};

class AddressParse : public testing::TestWithParam<AddressCase> {};

TEST_P(AddressParse, GivesTheRectangle) {
  std::vector<Rect> areas;
  ASSERT_TRUE(parse_address(GetParam().text, areas)) << GetParam().text;
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0], GetParam().want) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Literals, AddressParse,
    testing::Values(AddressCase{"c5000", {5000, 3, 5000, 3}},
                    AddressCase{"A1:r4999", {1, 1, 4999, 18}},
                    AddressCase{"k2:p4999", {2, 11, 4999, 16}},
                    AddressCase{"E:E", {1, 5, 1048576, 5}}, AddressCase{"f:f", {1, 6, 1048576, 6}},
                    AddressCase{"a:a", {1, 1, 1048576, 1}}, AddressCase{"2:2", {2, 1, 2, 16384}},
                    AddressCase{"L2:GG2", {2, 12, 2, 189}},
                    AddressCase{"$A$1:$GH$4998", {1, 1, 4998, 190}},
                    AddressCase{"B5:A1", {1, 1, 5, 2}},  // corners in either order
                    AddressCase{"XFD1048576", {1048576, 16384, 1048576, 16384}}));

TEST(AddressParse, RefusesWhatIsNoAddress) {
  for (const char* bad : {"", "A", "1", "A0", "XFE1", "A1048577", "A1:", ":B2", "A1:2", "A$", "1A",
                          "A1B", "A1 :B2x", "$$A1"}) {
    std::vector<Rect> areas;
    EXPECT_FALSE(parse_address(bad, areas)) << bad;
  }
}

TEST(AddressParse, SeveralAreas) {
  std::vector<Rect> areas;
  ASSERT_TRUE(parse_address("A1:B2,D4", areas));
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[1], (Rect{4, 4, 4, 4}));
}

TEST(ColumnLetters, BothWays) {
  struct {
    int32_t n;
    const char* letters;
  } cases[] = {{1, "A"},    {26, "Z"},   {27, "AA"},    {52, "AZ"},
               {189, "GG"}, {190, "GH"}, {16384, "XFD"}};
  for (auto c : cases) {
    EXPECT_EQ(column_letters(c.n), c.letters);
    EXPECT_EQ(column_number(c.letters), c.n);
  }
  EXPECT_EQ(column_number("gh"), 190);
}

TEST(FormatAddress, AsAddressGivesIt) {
  EXPECT_EQ(format_address(Rect{1, 1, 4998, 190}), "$A$1:$GH$4998");
  EXPECT_EQ(format_address(Rect{3, 2, 3, 2}, false), "B3");
  EXPECT_EQ(format_address(Rect{1, 5, 1048576, 6}), "$E:$F");
  EXPECT_EQ(format_address(Rect{2, 1, 2, 16384}), "$2:$2");
  EXPECT_EQ(format_address(Rect{1, 1, 1048576, 16384}), "$1:$1048576");
}

}  // namespace
}  // namespace tally::app
