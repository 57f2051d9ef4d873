#include "platform/runtime/date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/runtime/error.h"

namespace tally::rt {
namespace {

TEST(Date, SerialAndCalendarDateBothWays) {
  struct Case {
    DateParts date;
    double serial;
  };
  const std::vector<Case> cases = {
      {{1900, 1, 1}, 1},         {{1900, 2, 28}, 59},    {{1900, 2, 29}, 60},
      {{1900, 3, 1}, 61},        {{1900, 12, 31}, 366},  {{2000, 1, 1}, 36526},
      {{2024, 1, 1}, 45292},     {{2024, 2, 29}, 45351}, {{2026, 3, 5}, 46086},
      {{9999, 12, 31}, 2958465},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    EXPECT_EQ(date_serial(c.date.year, c.date.month, c.date.day), c.serial);
    EXPECT_EQ(date_parts(c.serial), c.date);
    // The time of day does not move the date.
    EXPECT_EQ(date_parts(c.serial + 0.75), c.date);
  }
  EXPECT_EQ(date_parts(0), (DateParts{1900, 1, 0}));
}

TEST(Date, RejectsWhatIsNotADate) {
  struct Case {
    int y, m, d;
  };
  const std::vector<Case> cases = {
      {1900, 2, 30}, {2023, 2, 29}, {1899, 12, 31}, {2024, 13, 1},
      {2024, 0, 1},  {2024, 1, 0},  {2024, 4, 31},  {10000, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
    try {
      date_serial(c.y, c.m, c.d);
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), err::kInvalidCall);
    }
  }
  for (double s : {-1.0, 2958466.0, std::nan("")}) EXPECT_THROW(date_parts(s), Error) << s;
}

TEST(Date, TimeOfDayRoundedToTheSecond) {
  EXPECT_EQ(time_parts(46086.75), (TimeParts{18, 0, 0}));
  EXPECT_EQ(time_parts(46086 + (13 * 3600 + 5 * 60 + 9) / 86400.0), (TimeParts{13, 5, 9}));
  EXPECT_EQ(time_parts(0.4 / 86400), (TimeParts{0, 0, 0}));
  EXPECT_EQ(time_parts(0.6 / 86400), (TimeParts{0, 0, 1}));
}

TEST(Date, ShortDateTextWithTimeOnlyWhenThereIsOne) {
  struct Case {
    double serial;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {46086, "2026/3/5"},
      {46086.5, "2026/3/5 12:00:00"},
      {46086 + (13 * 3600 + 5 * 60 + 9) / 86400.0, "2026/3/5 13:05:09"},
      {46086 + 0.2 / 86400, "2026/3/5"},  // under half a second: no time
      {46086.99999999, "2026/3/6"},       // rounds up into the next day
      {45351, "2024/2/29"},
      {60, "1900/2/29"},
      {61, "1900/3/1"},
      {2958465, "9999/12/31"},
      {0.25, "6:00:00"},  // a pure time shows alone
  };
  for (const auto& c : cases) EXPECT_EQ(date_text(c.serial), c.expected) << c.expected;
}

TEST(Date, TodayIsAWholeSerialOfThisEra) {
  double today = today_serial();
  EXPECT_EQ(today, std::floor(today));
  EXPECT_GE(today, 46023);  // 2026-01-01, before this code was written
  EXPECT_LE(today, kMaxDateSerial);
}

}  // namespace
}  // namespace tally::rt
