#include "syzygy/time/julian.hpp"

#include <cmath>

#include "syzygy/core/math.hpp"

namespace syzygy {

double julian_day(const CalendarDate& date) {
  int y = date.year, m = date.month;
  if (m <= 2) {
    y -= 1;
    m += 12;
  }
  const int a = y / 100;
  const bool gregorian = date.year > 1582 || (date.year == 1582 && date.month > 10) ||
                         (date.year == 1582 && date.month == 10 && date.day > 4);
  const int b = gregorian ? 2 - a + a / 4 : 0;
  return ((int_part(365.25 * (y + 4716)) + int_part(30.6001 * (m + 1))) + date.day) + b - 1524.5;
}

void calendar_from_jd(double jd, DateTime& out) {
  const int z = static_cast<int>(std::floor(jd + 0.5));
  const double f = (jd + 0.5) - z;
  int a = z;
  if (z >= 2299161) {
    const int alpha = static_cast<int>((z - 1867216.25) / 36524.25);
    a = z + 1 + alpha - alpha / 4;
  }
  const int b = a + 1524;
  const int k = static_cast<int>((b - 122.1) / 365.25);
  const int l = static_cast<int>(365.25 * k);
  const int e = static_cast<int>((b - l) / 30.6001);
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
