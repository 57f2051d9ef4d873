#pragma once
// Dates of the 1900 date system as the application counts them: serial 1 is
// 1900-01-01, serial 60 the fictitious 1900-02-29 that the application keeps
// for compatibility, serial 61 is 1900-03-01; a fraction is the time of day.
#include <string>

namespace tally::rt {

struct DateParts {
  int year = 1900;
  int month = 1;
  int day = 0;  // day 0 of January 1900 is what serial 0 shows as
  bool operator==(const DateParts&) const = default;
};

struct TimeParts {
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const TimeParts&) const = default;
};

// The last serial the application accepts: 9999-12-31.
inline constexpr double kMaxDateSerial = 2958465;

// The serial of a calendar date from 1900-01-01 to 9999-12-31 (1900-02-29
// included). Any other triple raises error 5: no silent normalisation, so a
// wrong month never turns into a plausible date.
double date_serial(int year, int month, int day);

// The date of the whole-day part of `serial` after rounding the time to the
// second. Raises error 5 outside 0 … 9999-12-31 23:59:59.
DateParts date_parts(double serial);
// The time of day of `serial`, rounded to the second.
TimeParts time_parts(double serial);

// Today's serial (a whole number) from the local clock.
double today_serial();

// A date as text in the short date form "yyyy/m/d" (2026/3/5), followed by
// " h:mm:ss" (24-hour) only when the serial has a time of day; a serial with
// no whole days (a pure time) shows the time alone. This is the form the
// language gives under the Chinese short date setting these workbooks are
// made with, and it does not follow the machine's locale, so results are the
// same everywhere.
std::string date_text(double serial);

}  // namespace tally::rt
