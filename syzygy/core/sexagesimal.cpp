/*
 * Unpacks packed sexagesimal reals. The leading unit is the whole part, the fraction times 100
 * gives minutes or month, and the remaining fraction times 100 gives seconds or day, plus a tiny
 * offset. hms_to_radians floors the signed value directly, while dms_to_radians splits the
 * magnitude and reapplies the sign.
 */
#include "syzygy/core/sexagesimal.hpp"

#include <cmath>

namespace syzygy {

namespace {

constexpr double rad_per_hour = 0.26179938779914941;
constexpr double rad_per_deg = 0.017453292519943295;

}  // namespace

double hms_to_radians(double v) {
  const int h = static_cast<int>(std::floor(v));
  const double t = (v - h) * 100;
  const int m = static_cast<int>(std::floor(t));
  const double s = (t - m) * 100 + 0.000001;
  return (h + m / 60.0 + s / 3600) * rad_per_hour;
}

double dms_to_radians(double v) {
  const double sign = v < 0 ? -1.0 : 1.0;
  const double a = std::fabs(v);
  const int d = static_cast<int>(std::floor(a));
  const double t = (a - d) * 100;
  const int m = static_cast<int>(std::floor(t));
  const double s = (t - m) * 100 + 0.000001;
  return sign * (d + m / 60.0 + s / 3600) * rad_per_deg;
}

void split_date(double v, CalendarDate& date) {
  // The cast truncates toward zero, so -584.0615 keeps year -584, and fabs makes the remaining
  // fraction positive.
  date.year = static_cast<int>(v);
  const double t = std::fabs(v - date.year) * 100;
  date.month = static_cast<int>(std::floor(t));
  date.day = (t - date.month) * 100 + 0.0000001;
}

}  // namespace syzygy
