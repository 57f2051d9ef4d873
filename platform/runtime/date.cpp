#include "platform/runtime/date.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "platform/runtime/error.h"

namespace tally::rt {

namespace {
namespace chr = std::chrono;

constexpr int64_t kSecondsPerDay = 86400;
// Serials from 61 on count days from this date; below it they are one day
// off, because of the fictitious 1900-02-29.
constexpr chr::sys_days kEpoch{chr::year{1899} / chr::December / 30};

// Whole seconds since serial 0, after checking the range.
int64_t serial_seconds(double serial) {
  if (!(serial >= 0) || serial >= kMaxDateSerial + 1)
    throw Error(err::kInvalidCall, "Date serial out of range", {});
  auto secs = static_cast<int64_t>(std::llround(serial * kSecondsPerDay));
  if (secs >= static_cast<int64_t>(kMaxDateSerial + 1) * kSecondsPerDay)
    throw Error(err::kInvalidCall, "Date serial out of range", {});
  return secs;
}
}  // namespace

double date_serial(int year, int month, int day) {
  if (year == 1900 && month == 2 && day == 29) return 60;
  chr::year_month_day ymd{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                          chr::day{static_cast<unsigned>(day)}};
  if (year < 1900 || year > 9999 || month < 1 || day < 1 || !ymd.ok())
    throw Error(err::kInvalidCall, "Not a date of the 1900 date system", {});
  auto days = (chr::sys_days{ymd} - kEpoch).count();
  if (days < 61) --days;
  return static_cast<double>(days);
}

DateParts date_parts(double serial) {
  auto days = serial_seconds(serial) / kSecondsPerDay;
  if (days == 0) return DateParts{1900, 1, 0};
  if (days == 60) return DateParts{1900, 2, 29};
  if (days < 60) ++days;
  chr::year_month_day ymd{kEpoch + chr::days{days}};
  return DateParts{static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                   static_cast<int>(unsigned(ymd.day()))};
}

TimeParts time_parts(double serial) {
  auto secs = serial_seconds(serial) % kSecondsPerDay;
  return TimeParts{static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                   static_cast<int>(secs % 60)};
}

double today_serial() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return date_serial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string date_text(double serial) {
  auto secs = serial_seconds(serial);
  std::string out;
  if (secs >= kSecondsPerDay) {
    DateParts d = date_parts(serial);
    out = std::to_string(d.year) + '/' + std::to_string(d.month) + '/' + std::to_string(d.day);
    if (secs % kSecondsPerDay == 0) return out;
    out += ' ';
  }
  TimeParts t = time_parts(serial);
  auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
  out += std::to_string(t.hour) + ':' + two(t.minute) + ':' + two(t.second);
  return out;
}

}  // namespace tally::rt
