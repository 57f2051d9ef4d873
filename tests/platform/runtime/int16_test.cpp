#include "platform/runtime/int16.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace tally::rt {
namespace {

TEST(Int16, ArithmeticOverflowsOutsideSixteenBits) {
  enum Op { Add, Sub, Mul, Div };
  struct Case {
    Op op;
    int64_t a, b;
    int expected;
    int error;
  };
  const std::vector<Case> cases = {
      {Add, 32766, 1, 32767, 0},
      {Add, 32767, 1, 0, 6},
      {Add, -32768, 0, -32768, 0},
      {Sub, -32767, 1, -32768, 0},
      {Sub, -32768, 1, 0, 6},
      {Sub, 0, -32768, 0, 6},
      {Mul, 181, 181, 32761, 0},
      {Mul, 182, 181, 0, 6},
      {Mul, -256, 128, -32768, 0},
      {Mul, 256, 128, 0, 6},
      // An operand already out of range is caught, even when the result fits.
      {Add, 40000, -10000, 0, 6},
      {Sub, 5000, 70000, 0, 6},
      {Div, 7, 2, 3, 0},
      {Div, -7, 2, -3, 0},
      {Div, 1, 0, 0, 11},
      {Div, -32768, -1, 0, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " op" + std::to_string(c.op) + " " + std::to_string(c.b));
    try {
      int16_t r = c.op == Add   ? add16(c.a, c.b)
                  : c.op == Sub ? sub16(c.a, c.b)
                  : c.op == Mul ? mul16(c.a, c.b)
                                : div16(c.a, c.b);
      EXPECT_EQ(c.error, 0);
      EXPECT_EQ(r, c.expected);
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), c.error);
    }
  }
}

TEST(Int16, ConversionFromWiderValues) {
  EXPECT_EQ(to_int16(-32768), -32768);
  EXPECT_EQ(to_int16(32767), 32767);
  EXPECT_THROW(to_int16(32768), Error);
  EXPECT_THROW(to_int16(-32769), Error);
  EXPECT_THROW(Int16(size_t{40000}), Error);
}

TEST(Int16, CheckedCounterKeepsItsValueWhenItOverflows) {
  Int16 row = 32766;
  ++row;
  EXPECT_EQ(row.value(), 32767);
  try {
    ++row;
    ADD_FAILURE() << "no overflow";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), err::kOverflow);
  }
  EXPECT_EQ(row.value(), 32767);

  // Mixed arithmetic stays checked on both sides instead of falling back to
  // unchecked int arithmetic through the conversion to int.
  static_assert(std::is_same_v<decltype(row + 1), Int16>);
  static_assert(std::is_same_v<decltype(1 + row), Int16>);
  static_assert(std::is_same_v<decltype(row - row), Int16>);
  EXPECT_THROW(row + 1, Error);
  EXPECT_THROW(1 + row, Error);
  EXPECT_THROW(Int16(-2) - row, Error);
  EXPECT_THROW(row * 2, Error);
  Int16 count = 100;
  EXPECT_EQ(int(count * 3 - 1), 299);
  EXPECT_TRUE(count < 101);
}

}  // namespace
}  // namespace tally::rt
