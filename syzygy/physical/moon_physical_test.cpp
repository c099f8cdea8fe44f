#include "syzygy/physical/moon_physical.hpp"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>

#include "syzygy/core/units.hpp"

namespace {

using syzygy::rad_per_deg;

// The Sun's geometric geocentric ecliptic longitude, latitude (mean equinox of
// date) and distance (AU) at the Julian Ephemeris Day jd, from ERFA.
syzygy::SphericalCoord erfa_sun(double jd) {
  double pvh[2][3], pvb[2][3], rm[3][3], v[3], sun[3];
  eraEpv00(jd, 0.0, pvh, pvb);
  for (int k = 0; k < 3; ++k) sun[k] = -pvh[0][k];
  eraEcm06(jd, 0.0, rm);
  eraRxp(rm, sun, v);
  double lon, lat, r;
  eraP2s(v, &lon, &lat, &r);
  return {eraAnp(lon), lat, r};
}

// 1992 April 12, 0h TD: the Moon at geometric longitude 133.162655 deg,
// latitude -3.229126 deg, 368409.7 km; nutation in longitude +0.004610 deg,
// true obliquity 23.440636 deg. Published librations, axis and limb angles.
TEST(MoonPhysical, PublishedAlmanacExample) {
  constexpr double jd = 2448724.5;
  const double T = (jd - 2451545.0) / 36525.0;
  syzygy::SphericalCoord moon{133.162655 * rad_per_deg, -3.229126 * rad_per_deg, 368409.7};
  const syzygy::SphericalCoord sun = erfa_sun(jd);
  syzygy::MoonPhysical m{};
  syzygy::moon_physical_ephemeris(T, moon, sun, 23.440636 * rad_per_deg, 0.004610 * rad_per_deg, 0.0, m);
  EXPECT_NEAR(m.l_optical / rad_per_deg, -1.206, 0.0005);
  EXPECT_NEAR(m.b_optical / rad_per_deg, 4.194, 0.0005);
  EXPECT_NEAR(m.l_physical / rad_per_deg, -0.025, 0.0005);
  EXPECT_NEAR(m.b_physical / rad_per_deg, 0.006, 0.0005);
  EXPECT_NEAR(m.l / rad_per_deg, -1.23, 0.005);
  EXPECT_NEAR(m.b / rad_per_deg, 4.20, 0.005);
  // The axis angle is projected with the total libration in latitude b; with
  // the Moon's ecliptic latitude instead it would come out 15.067 degrees.
  EXPECT_NEAR(m.p / rad_per_deg, 15.08, 0.005);
  // Phase: the published figures used the Sun's apparent place; the geometric
  // one here differs by 20 arcsec of aberration, under 1e-4 in k.
  EXPECT_NEAR(m.i / rad_per_deg, 69.0756, 0.01);
  EXPECT_NEAR(m.k, 0.6786, 1e-4);
  EXPECT_NEAR(m.chi / rad_per_deg, 285.0, 0.05);
  // The longitude now includes the nutation; a second call adds it again.
  EXPECT_NEAR(moon.longitude / rad_per_deg, 133.167265, 0.5e-6);
  syzygy::moon_physical_ephemeris(T, moon, sun, 23.440636 * rad_per_deg, 0.004610 * rad_per_deg, 0.0, m);
  EXPECT_NEAR(moon.longitude / rad_per_deg, 133.171875, 0.5e-6);
}

TEST(MoonPhysical, PhaseFromNewToFullMoon) {
  constexpr double T = 0.1;
  const syzygy::SphericalCoord sun{40.0 * rad_per_deg, 0.0, 1.0};
  struct Case { double elongation_deg, beta_deg; double i_deg, k; double tol_deg; };
  const Case cases[] = {
      {0.0, 0.0, 180.0, 0.0, 1e-12},   // exact conjunction: no -0 quadrant slip
      {0.0, 5.0, 174.98714, 0.0019124, 1e-5},
      {89.0, 0.0, 90.85279, 0.4925583, 1e-5},  // quotient's arctangent negative
      {180.0, 0.0, 0.0, 1.0, 1e-6},
      {180.0, -5.0, 4.98720, 0.9981071, 1e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "elongation " << c.elongation_deg << ", beta "
                                    << c.beta_deg);
    syzygy::SphericalCoord moon{sun.longitude + c.elongation_deg * rad_per_deg, c.beta_deg * rad_per_deg,
                                384400.0};
    syzygy::MoonPhysical m{};
    syzygy::moon_physical_ephemeris(T, moon, sun, 23.44 * rad_per_deg, 0.0, 0.0, m);
    EXPECT_NEAR(m.i / rad_per_deg, c.i_deg, c.tol_deg);
    EXPECT_NEAR(m.k, c.k, 1e-7);
    EXPECT_GE(m.i, 0.0);
    EXPECT_LE(m.i, M_PI);
    EXPECT_GE(m.l_optical, -M_PI);
    EXPECT_LT(m.l_optical, M_PI);
    EXPECT_GE(m.chi, 0.0);
    EXPECT_LT(m.chi, 2 * M_PI);
  }
}

TEST(MoonPhysical, LibrationSeriesAtZeroArguments) {
  // All arguments zero at T = 0: only the cosine terms and the K1, K2 terms remain.
  double rho, sigma, tau;
  syzygy::moon_libration_series(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, rho, sigma, tau);
  EXPECT_NEAR(rho / rad_per_deg, -0.02752 + 0.00684 - 0.00293 - 0.00085 - 0.00054 - 0.00020 -
                             0.00020 + 0.00014, 1e-15);
  EXPECT_NEAR(sigma / rad_per_deg, 0.02244 + 0.00040 + 0.00020 - 0.00010, 1e-15);
  EXPECT_NEAR(tau / rad_per_deg, 0.00396 * std::sin(119.75 * rad_per_deg) - 0.00183 +
                             0.00023 * std::sin(72.56 * rad_per_deg) + 0.00014, 1e-15);
}

}  // namespace
