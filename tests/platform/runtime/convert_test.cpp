#include "platform/runtime/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/runtime/error.h"
#include "tests/support/error_of.h"

namespace tally::rt {
namespace {

using ::tally::testing_support::error_of;

struct WholeCase {
  Variant in;
  int64_t expected;  // used when error == 0
  int error;
};

TEST(Convert, ToIntegerRoundsHalfToEvenAndRaisesLikeCInt) {
  const std::vector<WholeCase> cases = {
      {2.5, 2, 0},
      {3.5, 4, 0},
      {-2.5, -2, 0},
      {-3.5, -4, 0},
      {0.5, 0, 0},
      {1.5, 2, 0},
      {2.4999, 2, 0},
      {2.51, 3, 0},
      {-0.4, 0, 0},
      {32767.0, 32767, 0},
      {32767.4, 32767, 0},
      {32767.5, 0, 6},
      {-32768.5, -32768, 0},
      {-32768.6, 0, 6},
      {32768.0, 0, 6},
      {Variant("  12  "), 12, 0},
      {Variant("1e3"), 1000, 0},
      {Variant("2.5"), 2, 0},
      {Variant("-7.5"), -8, 0},
      {Variant("+4"), 4, 0},
      {Variant(".5"), 0, 0},
      {Variant("1e5"), 0, 6},
      {Variant("abc"), 0, 13},
      {Variant(""), 0, 13},
      {Variant("1,000"), 0, 13},
      {Variant("12abc"), 0, 13},
      {Variant(int32_t{40000}), 0, 6},
      {Variant(), 0, 0},
      {Variant(Null{}), 0, 94},
      {true, -1, 0},
      {false, 0, 0},
      {CellError::NA, 0, 13},
      {Date{12000.5}, 12000, 0},
      {Date{12001.5}, 12002, 0},
      {Variant(int16_t{-7}), -7, 0},
      {Variant(2.5f), 2, 0},
      {Variant(Ref<Object>()), 0, 91},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.expected) + " / error " + std::to_string(c.error));
    int16_t got = 0;
    EXPECT_EQ(error_of([&] { got = to_integer(c.in); }), c.error);
    if (c.error == 0) {
      EXPECT_EQ(got, c.expected);
    }
  }
}

TEST(Convert, ToLongCoversTheThirtyTwoBitRange) {
  const std::vector<WholeCase> cases = {
      {2147483647.4, 2147483647, 0},
      {2147483647.5, 0, 6},
      {-2147483648.5, -2147483648LL, 0},
      {-2147483649.0, 0, 6},
      {Variant("3000000000"), 0, 6},
      {Variant(" -40000 "), -40000, 0},
      {Date{45000.5}, 45000, 0},
      {Date{45001.5}, 45002, 0},
      {Variant(int32_t{40000}), 40000, 0},
      {Variant(Null{}), 0, 94},
      {CellError::Div0, 0, 13},
      {Variant("x"), 0, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.expected) + " / error " + std::to_string(c.error));
    int32_t got = 0;
    EXPECT_EQ(error_of([&] { got = to_long(c.in); }), c.error);
    if (c.error == 0) {
      EXPECT_EQ(got, c.expected);
    }
  }
}

TEST(Convert, ReadNumberAcceptsTheLanguagesNumberTexts) {
  struct Case {
    const char* text;
    NumberRead status;
    double value;
  };
  const std::vector<Case> cases = {
      {" 12 ", NumberRead::Ok, 12},
      {"\t-3.25\t", NumberRead::Ok, -3.25},
      {"1e3", NumberRead::Ok, 1000},
      {"1E+3", NumberRead::Ok, 1000},
      {"2.5e-1", NumberRead::Ok, 0.25},
      {".5", NumberRead::Ok, 0.5},
      {"7.", NumberRead::Ok, 7},
      {"+4", NumberRead::Ok, 4},
      {"007", NumberRead::Ok, 7},
      {"1e-400", NumberRead::Ok, 0},
      {"", NumberRead::NotNumber, 0},
      {" ", NumberRead::NotNumber, 0},
      {".", NumberRead::NotNumber, 0},
      {"1e", NumberRead::NotNumber, 0},
      {"e3", NumberRead::NotNumber, 0},
      {"1,000", NumberRead::NotNumber, 0},
      {"12abc", NumberRead::NotNumber, 0},
      {"0x10", NumberRead::NotNumber, 0},
      {"inf", NumberRead::NotNumber, 0},
      {"nan", NumberRead::NotNumber, 0},
      {"1 2", NumberRead::NotNumber, 0},
      {"--1", NumberRead::NotNumber, 0},
      {"+-1", NumberRead::NotNumber, 0},
      {"\xEF\xBC\x91\xEF\xBC\x92", NumberRead::NotNumber, 0},
      {"1e400", NumberRead::Overflow, 0},
      {"-1e400", NumberRead::Overflow, 0},
      {"99999999999999999999999999999999999999999999999999e300", NumberRead::Overflow, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    double got = -999;
    EXPECT_EQ(read_number(c.text, got), c.status);
    if (c.status == NumberRead::Ok) {
      EXPECT_EQ(got, c.value);
    }
  }
}

TEST(Convert, ToDoubleAndToSingle) {
  EXPECT_EQ(to_double(Variant("3.5")), 3.5);
  EXPECT_EQ(to_double(Variant()), 0);
  EXPECT_EQ(to_double(true), -1);
  EXPECT_EQ(to_double(Date{45000.25}), 45000.25);
  EXPECT_EQ(to_double(Variant(int16_t{-3})), -3);
  EXPECT_EQ(error_of([] { to_double(Variant(Null{})); }), 94);
  EXPECT_EQ(error_of([] { to_double(CellError::NA); }), 13);
  EXPECT_EQ(error_of([] { to_double(Variant("x1")); }), 13);
  EXPECT_EQ(error_of([] { to_double(Variant("1e400")); }), 6);

  EXPECT_EQ(to_single(0.5), 0.5f);
  EXPECT_EQ(to_single(Variant("0.1")), 0.1f);
  EXPECT_EQ(error_of([] { to_single(1e39); }), 6);
  EXPECT_EQ(error_of([] { to_single(Variant(Null{})); }), 94);
}

TEST(Convert, ToBoolTakesNumbersAndTheTwoWords) {
  struct Case {
    Variant in;
    bool expected;
    int error;
  };
  const std::vector<Case> cases = {
      {0.0, false, 0},
      {2.5, true, 0},
      {-1.0, true, 0},
      {0.0001, true, 0},
      {Variant("True"), true, 0},
      {Variant("FALSE"), false, 0},
      {Variant("tRuE"), true, 0},
      {Variant(" false "), false, 0},
      // A numeric text converts through its number.
      {Variant("1"), true, 0},
      {Variant("0"), false, 0},
      {Variant("yes"), false, 13},
      {Variant(""), false, 13},
      {Variant("Truth"), false, 13},
      {Variant(), false, 0},
      {true, true, 0},
      {Variant(Null{}), false, 94},
      {CellError::Value, false, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.expected) + " / error " + std::to_string(c.error));
    bool got = !c.expected;
    EXPECT_EQ(error_of([&] { got = to_bool(c.in); }), c.error);
    if (c.error == 0) {
      EXPECT_EQ(got, c.expected);
    }
  }
}

TEST(Convert, ToStringOfEveryKind) {
  struct Case {
    Variant in;
    const char* expected;
    int error;
  };
  const std::vector<Case> cases = {
      {Variant(), "", 0},
      {true, "True", 0},
      {false, "False", 0},
      {Variant(int16_t{-5}), "-5", 0},
      {Variant(int32_t{40000}), "40000", 0},
      {0.6 * 150, "90", 0},
      {0.6 * 53, "31.8", 0},
      {Variant(0.1f), "0.1", 0},
      {Date{46086}, "2026/3/5", 0},
      {Variant("语文 "), "语文 ", 0},
      {Variant(Null{}), "", 94},
      {CellError::NA, "", 13},
      {Variant(Ref<Object>()), "", 91},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    std::string got;
    EXPECT_EQ(error_of([&] { got = to_string(c.in); }), c.error);
    if (c.error == 0) {
      EXPECT_EQ(got, c.expected);
    }
  }
}

TEST(Convert, IsNumeric) {
  struct Case {
    Variant v;
    bool numeric;
  };
  const std::vector<Case> cases = {
      {Variant(), true},           {true, true},           {Variant(int16_t{1}), true},
      {Variant(int32_t{1}), true}, {Variant(1.5f), true},  {2.5, true},
      {Variant(" 12 "), true},     {Variant("1e3"), true}, {Variant("1e400"), false},
      {Variant("12a"), false},     {Variant(""), false},   {Date{46086}, false},
      {Variant(Null{}), false},    {CellError::NA, false}, {Variant(Ref<Object>()), false},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(is_numeric(cases[i].v), cases[i].numeric) << i;
}

TEST(Convert, ObjectWithoutDefaultValueDoesNotConvert) {
  struct Plain : Object {};
  Variant obj(make_ref<Plain>());
  EXPECT_EQ(error_of([&] { to_string(obj); }), err::kNoSuchMember);
  EXPECT_EQ(error_of([&] { to_double(obj); }), err::kNoSuchMember);
}

}  // namespace
}  // namespace tally::rt
