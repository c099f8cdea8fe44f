#include "syzygy/time/julian.hpp"

#include <cmath>
#include <limits>


namespace syzygy {

double julian_day(const CalendarDate& date) {
  long long y = date.year, m = date.month;  // 64 bits: no overflow for any int year or month
  if (m <= 2) {
    y -= 1;
    m += 12;
  }
  const long long a = y / 100;
  const bool gregorian = date.year > 1582 || (date.year == 1582 && date.month > 10) ||
                         (date.year == 1582 && date.month == 10 && date.day > 4);
  const long long b = gregorian ? 2 - a + a / 4 : 0;
  // floor rather than truncation: the count stays one of days before JD 0
  // (years before -4712) and for months before the year.
  return ((std::floor(365.25 * static_cast<double>(y + 4716)) +
           std::floor(30.6001 * static_cast<double>(m + 1))) +
          date.day) +
         static_cast<double>(b) - 1524.5;
}

void calendar_from_jd(double jd, DateTime& out) {
  if (!(std::fabs(jd) < 2e9)) {  // NaN, or a day count beyond what int holds below
    const double nan = std::numeric_limits<double>::quiet_NaN();
    out = {0, 0, nan, 0, 0, nan};
    return;
  }
  const int z = static_cast<int>(std::floor(jd + 0.5));
  const double f = (jd + 0.5) - z;
  int a = z;
  if (z >= 2299161) {
    const int alpha = static_cast<int>((z - 1867216.25) / 36524.25);
    a = z + 1 + alpha - alpha / 4;
  }
  // Floors, not truncations: before JD 0 b is negative and the year's count
  // must go down, not toward zero.
  const int b = a + 1524;
  const int k = static_cast<int>(std::floor((b - 122.1) / 365.25));
  const int l = static_cast<int>(std::floor(365.25 * k));
  const int e = static_cast<int>(std::floor((b - l) / 30.6001));
  out.day = (b - l) - std::floor(30.6001 * e) + f;
  out.month = e < 14 ? e - 1 : e - 13;
  out.year = out.month > 2 ? k - 4716 : k - 4715;
  const double h = f * 24;
  out.hour = static_cast<int>(h);
  const double minutes = (h - std::floor(h)) * 60;
  out.minute = static_cast<int>(minutes);
  out.second = (minutes - std::floor(minutes)) * 60;
}

}  // namespace syzygy
