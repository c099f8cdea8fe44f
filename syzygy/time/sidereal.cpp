/*
 * Evaluates cubics in T giving degrees, then converts to radians in [0, 2pi).
 */
#include "syzygy/time/sidereal.hpp"

#include <cmath>

#include "syzygy/core/math.hpp"
#include "syzygy/core/units.hpp"

namespace syzygy {

double mean_sidereal_time(double T) {
  const double theta = 280.46061837 + T * (13185000.770053742 + T * (0.000387933 - T / 38710000));
  return reduce_2pi(theta * rad_per_deg);
}

double sidereal_time_0h(double T) {
  // Days from J2000.0 noon, rounded back to the preceding 0h: T=0 gives -0.5 days.
  const double T0 = (std::floor(36525 * T + 0.5) - 0.5) / 36525;
  const double theta0 = 100.46061837 + T0 * (36000.770053608 + T0 * (0.000387933 - T0 / 38710000));
  return reduce_2pi(theta0 * rad_per_deg);
}

}  // namespace syzygy
