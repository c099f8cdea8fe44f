#include "syzygy/events/rise_set.hpp"

#include <cmath>
#include <initializer_list>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/math.hpp"
#include "syzygy/time/sidereal.hpp"
#include "syzygy/core/units.hpp"

namespace syzygy {

namespace {

constexpr double sidereal_rate = 6.300388092591991;  // radians per day, 360.985647 degrees
constexpr double convergence_limit = 0.0002;  // day
constexpr int max_iterations = 50;

enum class Event { transit, rise_or_set };

// Refines the fraction of the day m of one event; true when |correction| fell to
// the convergence limit. A correction that is not finite (the body grazing the
// standard altitude, where the hour angle's sine vanishes) stops the refinement
// with the last finite estimate.
bool refine(Event event, double& m, double theta0, double delta_t, const double alpha[3],
            const double delta[3], double h0, double longitude, double latitude) {
  const double sin_lat = std::sin(latitude), cos_lat = std::cos(latitude);
  for (int step = 0; step < max_iterations; ++step) {
    const double theta = theta0 + sidereal_rate * m;
    const double n = m + delta_t / seconds_per_day;
    const double a = interpolate3(alpha[0], alpha[1], alpha[2], n);
    const double H = reduce_pm_pi(theta - longitude - a);
    double dm;
    if (event == Event::transit) {
      dm = -H / two_pi;
    } else {
      const double d = interpolate3(delta[0], delta[1], delta[2], n);
      const double h = std::asin(sin_lat * std::sin(d) + cos_lat * std::cos(d) * std::cos(H));
      dm = (h - h0) * std::cos(h) / (two_pi * std::cos(d) * cos_lat * std::sin(H));
    }
    if (!std::isfinite(dm)) return false;
    m += dm;
    if (std::fabs(dm) <= convergence_limit) return true;
  }
  return false;
}

}  // namespace

void rise_transit_set(double t0, double delta_t, double alpha1, double delta1, double alpha2,
                      double delta2, double alpha3, double delta3, double h0, double longitude,
                      double latitude, double& rise, double& transit, double& set, int& flags) {
  const double alpha[3] = {reduce_pm_pi(alpha1 - alpha2) + alpha2, alpha2,
                           reduce_pm_pi(alpha3 - alpha2) + alpha2};
  const double delta[3] = {delta1, delta2, delta3};
  flags = 0;
  const double theta0 = mean_sidereal_time(t0);
  const double cos_H0 = (std::sin(h0) - std::sin(latitude) * std::sin(delta2)) /
                        (std::cos(latitude) * std::cos(delta2));

  double m0 = (alpha2 + longitude - theta0) / two_pi;
  if (m0 < 0) m0 += 1;
  double m1, m2;
  if (std::fabs(cos_H0) <= 1) {
    const double H0 = std::acos(cos_H0);
    m1 = m0 - H0 / two_pi;
    m2 = m0 + H0 / two_pi;
  } else if (cos_H0 < -1) {
    m1 = m0 - 0.5;
    m2 = m0 + 0.5;
    flags = rise_set_circumpolar;
  } else {  // cos H0 > 1, or undefined (a site at a pole with the body on the horizon)
    m1 = m2 = m0;
    flags = rise_set_never_rises;
  }
  if (m1 < 0) m1 += 1;
  if (m2 > 1) m2 -= 1;

  bool converged = refine(Event::transit, m0, theta0, delta_t, alpha, delta, h0, longitude, latitude);
  if (flags == 0) {
    converged &= refine(Event::rise_or_set, m1, theta0, delta_t, alpha, delta, h0, longitude, latitude);
    converged &= refine(Event::rise_or_set, m2, theta0, delta_t, alpha, delta, h0, longitude, latitude);
    for (double* m : {&m1, &m2}) {
      if (*m < 0) *m += 1;
      else if (*m > 1) *m -= 1;
    }
  }
  if (!converged) flags |= rise_set_not_converged;
  rise = m1 * two_pi;
  transit = m0 * two_pi;
  set = m2 * two_pi;
}

double moon_standard_altitude(double parallax) {
  return 0.7275 * parallax - 0.009890780871051864;  // 0.5667 degrees
}

}  // namespace syzygy
