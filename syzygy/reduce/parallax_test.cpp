#include "syzygy/reduce/parallax.hpp"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>

#include "syzygy/core/units.hpp"

namespace {

using syzygy::rad_per_deg;
using syzygy::rad_per_arcsec;
using syzygy::two_pi;

TEST(ObserverGeocentric, PublishedValues) {
  struct Case { double phi_deg, h_m, rho_cos, rho_sin, tol; };
  const Case cases[] = {
      {0, 0, 1, 0, 1e-15},
      {90, 0, 0, 0.9966471868221031, 1e-15},
      {33 + 21 / 60.0 + 22 / 3600.0, 1706, 0.836339, 0.546861, 0.5e-6},  // printed to 6 decimals
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "phi = " << c.phi_deg);
    double rc = NAN, rs = NAN;
    syzygy::observer_geocentric(c.phi_deg * rad_per_deg, c.h_m, rc, rs);
    EXPECT_NEAR(rc, c.rho_cos, c.tol);
    EXPECT_NEAR(rs, c.rho_sin, c.tol);
  }
}

TEST(ObserverGeocentric, AgreesWithEllipsoid) {
  // ERFA's geodetic-to-geocentric on the same ellipsoid. The height enters
  // along the direction of latitude phi, exact for the normal: agreement to
  // rounding for heights of a few km (bound 1e-12 radii, 6 microns).
  constexpr double a = 6378140, f = 1 / 298.257;
  for (double phi = -90; phi <= 90; phi += 7.5) {
    for (double h : {-400.0, 0.0, 8.0, 4300.0}) {
      double rc, rs, xyz[3];
      syzygy::observer_geocentric(phi * rad_per_deg, h, rc, rs);
      ASSERT_EQ(eraGd2gce(a, f, 0.0, phi * rad_per_deg, h, xyz), 0);
      EXPECT_NEAR(rc, std::hypot(xyz[0], xyz[1]) / a, 1e-12) << phi << " " << h;
      EXPECT_NEAR(rs, xyz[2] / a, 1e-12) << phi << " " << h;
    }
  }
}

// The observer of the published example: 33 21' 22" N, 1706 m.
constexpr double rho_cos = 0.836339, rho_sin = 0.546861;

TEST(Parallax, PublishedExampleAllMethods) {
  const double alpha0 = 339.530208 * rad_per_deg, delta0 = -15.771083 * rad_per_deg;
  const double H = 288.7958 * rad_per_deg, sin_pi = std::sin(23.592 * rad_per_arcsec);
  const double theta = alpha0 + H;
  {
    double a = alpha0, d = delta0, s = 1.0;
    syzygy::topocentric_rect(sin_pi, theta, rho_cos, rho_sin, a, d, s);
    EXPECT_NEAR(a / rad_per_deg, 339.53560, 0.5e-5);  // printed to 5 decimals
    EXPECT_NEAR(d / rad_per_deg, -15.77501, 0.5e-5);
  }
  double a_eq = alpha0, d_eq = delta0;
  syzygy::topocentric_equatorial(sin_pi, theta, rho_cos, rho_sin, a_eq, d_eq);
  EXPECT_NEAR(a_eq / rad_per_deg, 339.53560, 0.5e-5);
  EXPECT_NEAR(d_eq / rad_per_deg, -15.77501, 0.5e-5);
  double a_small = alpha0, d_small = delta0;
  syzygy::parallax_small(23.592 * rad_per_arcsec, theta, rho_cos, rho_sin, a_small, d_small);
  EXPECT_NEAR(a_small / rad_per_deg, a_eq / rad_per_deg, 1e-6);
  EXPECT_NEAR(d_small / rad_per_deg, d_eq / rad_per_deg, 1e-6);
}

TEST(Parallax, ZeroParallaxLeavesPlace) {
  const double alpha0 = -0.4, delta0 = 0.9;  // alpha outside [0, 2pi) on purpose
  double a = alpha0, d = delta0, s = 15.5;
  syzygy::topocentric_rect(0, 1.3, rho_cos, rho_sin, a, d, s);
  EXPECT_NEAR(a, alpha0 + two_pi, 1e-15);  // reduced to [0, 2pi)
  EXPECT_NEAR(d, delta0, 1e-15);
  EXPECT_NEAR(s, 15.5, 1e-14);
  a = alpha0, d = delta0;
  syzygy::parallax_small(0, 1.3, rho_cos, rho_sin, a, d);
  EXPECT_EQ(a, alpha0);
  EXPECT_EQ(d, delta0);
  a = alpha0, d = delta0;
  syzygy::topocentric_equatorial(0, 1.3, rho_cos, rho_sin, a, d);
  EXPECT_EQ(a, alpha0);
  EXPECT_NEAR(d, delta0, 1e-15);
}

TEST(Parallax, RigorousMethodsAgreeOverTheSky) {
  // The rectangular and tangent formulae are both exact: with the Moon's
  // parallax (1 deg) they agree to rounding. The first-order method leaves
  // out terms in the square of the parallax: for the Sun (8.8", 4.3e-5 rad)
  // that is 1.8e-9 rad times tan(delta), up to 5.7 here: bound 2e-8 rad (0.004").
  const double moon_sin_pi = std::sin(1.0 * rad_per_deg), sun_pi = 8.794 * rad_per_arcsec;
  for (double H = -170; H < 180; H += 20) {
    for (double dec : {-80.0, -30.0, 0.0, 25.0, 70.0}) {
      const double theta = 2.0, alpha0 = theta - H * rad_per_deg, delta0 = dec * rad_per_deg;
      double a1 = alpha0, d1 = delta0, s = 1, a2 = alpha0, d2 = delta0;
      syzygy::topocentric_rect(moon_sin_pi, theta, rho_cos, rho_sin, a1, d1, s);
      syzygy::topocentric_equatorial(moon_sin_pi, theta, rho_cos, rho_sin, a2, d2);
      EXPECT_NEAR(std::remainder(a1 - a2, two_pi), 0.0, 1e-12) << H << " " << dec;
      EXPECT_NEAR(d1, d2, 1e-12) << H << " " << dec;
      double a3 = alpha0, d3 = delta0, a4 = alpha0, d4 = delta0, s4 = 1;
      syzygy::parallax_small(sun_pi, theta, rho_cos, rho_sin, a3, d3);
      syzygy::topocentric_rect(std::sin(sun_pi), theta, rho_cos, rho_sin, a4, d4, s4);
      EXPECT_NEAR(std::remainder(a3 - a4, two_pi) * std::cos(delta0), 0.0, 2e-8) << H << " " << dec;
      EXPECT_NEAR(d3, d4, 2e-8) << H << " " << dec;
    }
  }
}

TEST(Parallax, SemidiameterScalesWithTopocentricDistance) {
  const double sin_pi = std::sin(0.95 * rad_per_deg), theta = 1.0;
  // At the zenith of an observer on the equator (rho sin phi' = 0): 1/(1 - sin pi).
  double a = theta, d = 0, s = 900;
  syzygy::topocentric_rect(sin_pi, theta, 1.0, 0.0, a, d, s);
  EXPECT_NEAR(s, 900 / (1 - sin_pi), 1e-9);
  // On the horizon (hour angle 90 deg): almost the geocentric semidiameter.
  a = theta - 90 * rad_per_deg, d = 0, s = 900;
  syzygy::topocentric_rect(sin_pi, theta, 1.0, 0.0, a, d, s);
  EXPECT_NEAR(s, 900 / std::sqrt(1 + sin_pi * sin_pi), 1e-9);
}

TEST(Parallax, FirstOrderAtPoleKeepsRightAscension) {
  double a = 1.1, d = syzygy::half_pi;
  syzygy::parallax_small(8.794 * rad_per_arcsec, 0.3, rho_cos, rho_sin, a, d);
  EXPECT_EQ(a, 1.1);
  EXPECT_TRUE(std::isfinite(d));
  EXPECT_LT(std::fabs(d - syzygy::half_pi), 9 * rad_per_arcsec);
}

}  // namespace
