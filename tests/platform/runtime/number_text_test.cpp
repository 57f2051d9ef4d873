#include "platform/runtime/number_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace tally::rt {
namespace {

TEST(NumberText, DoubleInItsShortestFifteenDigitForm) {
  struct Case {
    double in;
    const char* expected;
  };
  const std::vector<Case> cases = {
      // Pass marks and band headings as the statistics compute them.
      {0.6 * 150, "90"},
      {0.6 * 22, "13.2"},
      {0.6 * 53, "31.8"},  // 31.799999999999997 as a double
      {0.6 * 9, "5.4"},
      {150 - 0.25, "149.75"},
      {0.1 + 0.2, "0.3"},
      {0, "0"},
      {-0.0, "0"},
      {-0.5, "-0.5"},
      {100, "100"},
      {1234.5, "1234.5"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {-2.0 / 3, "-0.666666666666667"},
      // Fixed notation up to fifteen integer digits, then scientific.
      {123456789012345.0, "123456789012345"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E+15"},
      {1234567890123456.0, "1.23456789012346E+15"},
      {-2.5e20, "-2.5E+20"},
      {1e100, "1E+100"},
      // Small numbers: fixed down to 0.0001, scientific below.
      {0.0001, "0.0001"},
      {0.000123, "0.000123"},
      {0.00001, "1E-05"},
      {1.5e-7, "1.5E-07"},
      {-1e-5, "-1E-05"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_text(c.in), c.expected) << c.expected;
}

TEST(NumberText, SingleInSevenDigits) {
  struct Case {
    float in;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {0.1f, "0.1"},           {0.6f * 150, "90"},
      {1234567.0f, "1234567"}, {3.14159265f, "3.141593"},
      {1.0f / 3, "0.3333333"}, {1e7f, "1E+07"},
      {-2.5f, "-2.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(single_text(c.in), c.expected) << c.expected;
}

}  // namespace
}  // namespace tally::rt
