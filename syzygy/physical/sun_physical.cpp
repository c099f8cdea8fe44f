#include "syzygy/physical/sun_physical.hpp"

#include <climits>
#include <cmath>

#include "syzygy/core/math.hpp"
#include "syzygy/core/units.hpp"

namespace syzygy {

namespace {
// Inclination of the solar equator on the ecliptic, 7.25 degrees.
constexpr double solar_equator_inclination = 0.1265363707695889;
constexpr double sidereal_rotation_days = 25.38;
constexpr double heliographic_epoch_jd = 2398220.0;

constexpr double carrington_epoch_jd = 2398140.227;
constexpr double carrington_period_days = 27.2752316;

// Argument of the periodic part of a rotation's start, radians.
double carrington_argument(double n) { return (281.96 + 26.882476 * n) * rad_per_deg; }
}  // namespace

void sun_physical_ephemeris(double T, double lambda, double eps, double dpsi,
                            SunPhysical& out) {
  const double jd = 36525.0 * T + 2451545.0;
  const double theta = (jd - heliographic_epoch_jd) * two_pi / sidereal_rotation_days;
  // Longitude of the ascending node of the solar equator on the ecliptic.
  const double K = (73.6667 + 1.3958333 * (jd - 2396758.0) / 36525.0) * rad_per_deg;
  const double I = solar_equator_inclination;
  const double x = std::atan(-std::cos(lambda + dpsi) * std::tan(eps));
  const double y = std::atan(-std::cos(lambda - K) * std::tan(I));
  const double b0 = std::asin(std::sin(lambda - K) * std::sin(I));
  const double eta = std::atan2(-std::sin(lambda - K) * std::cos(I), -std::cos(lambda - K));
  out = {x + y, b0, reduce_2pi(eta - theta)};
}

double carrington_start(int n) {
  const double M = carrington_argument(n);
  return carrington_epoch_jd + carrington_period_days * n + 0.1454 * std::sin(M) -
         0.0085 * std::sin(2 * M) - 0.0141 * std::cos(2 * M);
}

int carrington_number(double jd) {
  const double mean_n = std::floor((jd - carrington_epoch_jd) / carrington_period_days);
  // The periodic part of the start of the mean rotation, removed.
  const double M = carrington_argument(mean_n);
  const double jd_mean =
      jd - 0.1454 * std::sin(M) + 0.0085 * std::sin(2 * M) + 0.0141 * std::cos(2 * M);
  const double n = std::floor((jd_mean - carrington_epoch_jd) / carrington_period_days);
  if (n >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (!(n > static_cast<double>(INT_MIN))) return INT_MIN;
  return static_cast<int>(n);
}

}  // namespace syzygy
