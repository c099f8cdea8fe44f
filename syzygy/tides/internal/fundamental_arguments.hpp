#pragma once
// Arguments of the tidal waves: the Delaunay variables of the Moon and the Sun
// and the Greenwich mean sidereal time.

#include <cmath>

#include "syzygy/core/units.hpp"

namespace syzygy::tides_internal {

/// The Delaunay variables (radians, reduced to [0, 2pi)): the mean anomalies
/// of the Moon (l) and of the Sun (lp), the Moon's mean argument of latitude
/// (f), its mean elongation from the Sun (d) and the mean longitude of its
/// ascending node (om).
struct DelaunayArguments {
  double l, lp, f, d, om;
};

/// The Delaunay variables at T (Julian centuries of TT from J2000.0), by the
/// polynomials of Simon et al. (1994) as the IAU 2000 nutation uses them.
inline DelaunayArguments delaunay_arguments(double T) {
  constexpr double turn_arcsec = 1296000.0;
  auto reduce = [](double arcsec) {
    return std::fmod(arcsec, turn_arcsec) * rad_per_arcsec;
  };
  auto poly = [T](double c0, double c1, double c2, double c3, double c4) {
    return c0 + T * (c1 + T * (c2 + T * (c3 + T * c4)));
  };
  DelaunayArguments a{};
  a.l = reduce(poly(485868.249036, 1717915923.2178, 31.8792, 0.051635, -0.00024470));
  a.lp = reduce(poly(1287104.79305, 129596581.0481, -0.5532, 0.000136, -0.00001149));
  a.f = reduce(poly(335779.526232, 1739527262.8478, -12.7512, -0.001037, 0.00000417));
  a.d = reduce(poly(1072260.70369, 1602961601.2090, -6.3706, 0.006593, -0.00003169));
  a.om = reduce(poly(450160.398036, -6962890.5431, 7.4722, 0.007702, -0.00005939));
  return a;
}

/// Greenwich mean sidereal time (radians, not reduced) from the fraction of
/// the UT1 day elapsed (ut1_day_fraction, 0 at midnight) and T, Julian
/// centuries from J2000.0 of the same instant (TT serves: the minute or so
/// between the scales moves the result by 0.001 degree). The expression is the
/// IAU 1982 one with its rotation split into whole days and the day's fraction.
inline double greenwich_mean_sidereal_time(double T, double ut1_day_fraction) {
  const double days = 36525.0 * T;
  const double deg = 100.46061837 + 360.0 * ut1_day_fraction + 0.98564736629 * days + T * T * (0.000387933 - T / 38710000.0);
  return std::fmod(deg, 360.0) * rad_per_deg;
}

}  // namespace syzygy::tides_internal
