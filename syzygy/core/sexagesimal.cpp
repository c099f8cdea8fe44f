#include "syzygy/core/sexagesimal.hpp"

#include <cmath>
#include <limits>

#include "syzygy/core/units.hpp"

namespace syzygy {

double hms_to_radians(double v) {
  const double h = std::floor(v);  // whole numbers kept as doubles: no int range to leave
  const double t = (v - h) * 100;
  const double m = std::floor(t);
  const double s = (t - m) * 100 + 0.000001;
  return (h + m / 60.0 + s / 3600) * rad_per_hour;
}

double dms_to_radians(double v) {
  const double sign = v < 0 ? -1.0 : 1.0;
  const double a = std::fabs(v);
  const double d = std::floor(a);
  const double t = (a - d) * 100;
  const double m = std::floor(t);
  const double s = (t - m) * 100 + 0.000001;
  return sign * (d + m / 60.0 + s / 3600) * rad_per_deg;
}

void split_date(double v, CalendarDate& date) {
  if (!(std::fabs(v) < 2147483648.0)) {  // NaN, infinite, or a year beyond int
    date = {0, 0, std::numeric_limits<double>::quiet_NaN()};
    return;
  }
  date.year = static_cast<int>(v);
  const double t = std::fabs(v - date.year) * 100;
  date.month = static_cast<int>(std::floor(t));
  date.day = (t - date.month) * 100 + 0.0000001;
}

}  // namespace syzygy
