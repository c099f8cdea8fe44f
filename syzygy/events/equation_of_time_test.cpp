#include "syzygy/events/equation_of_time.hpp"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>

#include "syzygy/core/units.hpp"

namespace {

using syzygy::pi;
using syzygy::rad_per_deg;
using syzygy::rad_per_arcsec;
constexpr double rad_per_second_of_time = syzygy::rad_per_hour / 3600;

TEST(EquationOfTime, PublishedExample) {
  // 1992 October 13.0 TT: the Sun's apparent right ascension 198.378178 degrees,
  // true obliquity 23.44023 degrees, nutation in longitude 15.908 arcsec.
  const double E = syzygy::equation_of_time(-0.072183436, 198.378178 * rad_per_deg,
                                            23.44023 * rad_per_deg, 15.908 * rad_per_arcsec);
  EXPECT_NEAR(E / rad_per_deg, 3.427351, 0.5e-6);                // degrees
  EXPECT_NEAR(E / rad_per_second_of_time, 13 * 60 + 42.6, 0.05);  // 13m42.6s
}

TEST(EquationOfTime, ZeroWhenTheSunIsAtItsMeanPlace) {
  const double alpha = (280.4664567 - 0.0057183) * rad_per_deg;
  EXPECT_NEAR(syzygy::equation_of_time(0, alpha, 0.41, 0), 0, 1e-15);
}

TEST(EquationOfTime, ResultWrapsIntoMinusPiToPi) {
  // The mean longitude at T = 0 minus the aberration constant, radians.
  const double L = (280.4664567 - 0.0057183) * rad_per_deg;
  struct Case { double alpha, expected; };
  const Case cases[] = {
      {L - pi - 1e-9, -pi + 1e-9},  // a sum just above +pi wraps to just above -pi
      {L + pi + 1e-9, pi - 1e-9},   // just below -pi wraps to just below +pi
      {L - 3 * pi + 1e-9, pi - 1e-9},  // whole turns in alpha do not matter
  };
  for (const Case& c : cases) {
    const double E = syzygy::equation_of_time(0, c.alpha, 0.41, 0);
    EXPECT_NEAR(E, c.expected, 1e-12) << "alpha " << c.alpha;
    EXPECT_GE(E, -pi);
    EXPECT_LT(E, pi);
  }
}

TEST(EquationOfTime, AgreesWithSiderealDefinitionOver2000) {
  // The equation of time is the Greenwich hour angle of the true Sun plus 12 h
  // minus Universal Time: GAST - alpha + pi - 2 pi UT. ERFA gives the Sun's
  // apparent right ascension (Earth ephemeris, aberration, IAU 2006/2000A
  // precession-nutation), the nutation, the obliquity and GAST. Daily at 0h TT
  // through 2000, with UT1 = TT - 64 s. The two definitions of the mean Sun
  // differ by a steady 0.2 s of time.
  double most = -1, least = 1;
  for (int day = 0; day < 366; ++day) {
    const double tt = 2451544.5 + day, ut = tt - 64.0 / 86400;
    double pvh[2][3], pvb[2][3], rnpb[3][3], dpsi, deps;
    eraEpv00(tt, 0, pvh, pvb);
    double u[3] = {-pvh[0][0], -pvh[0][1], -pvh[0][2]}, n[3], p[3], t[3], r;
    eraPn(u, &r, n);
    double v[3];
    eraSxp(1 / ERFA_DC, pvb[1], v);  // Earth's barycentric velocity / c
    eraAb(n, v, r, std::sqrt(1 - eraPdp(v, v)), p);
    eraPnm06a(tt, 0, rnpb);
    eraRxp(rnpb, p, t);
    const double alpha = std::atan2(t[1], t[0]);
    eraNut06a(tt, 0, &dpsi, &deps);
    const double epsilon = eraObl06(tt, 0) + deps;
    const double T = (tt - 2451545.0) / 36525;

    const double ut_fraction = ut - (2451544.5 + day);
    const double reference = std::remainder(eraGst06a(ut, 0, tt, 0) - alpha + pi - 2 * pi * ut_fraction, 2 * pi);
    const double E = syzygy::equation_of_time(T, alpha, epsilon, dpsi);
    EXPECT_NEAR(E, reference, 0.5 * rad_per_second_of_time) << "day " << day;
    most = std::max(most, E);
    least = std::min(least, E);
  }
  // The year's extremes: about +16.4 minutes in early November, -14.2 in February.
  EXPECT_NEAR(most / rad_per_second_of_time / 60, 16.4, 0.1);
  EXPECT_NEAR(least / rad_per_second_of_time / 60, -14.2, 0.1);
}

}  // namespace
