/*
 * Checks mars_physical_ephemeris against stored outputs for a fixed geometry at T = 0, against
 * almanac figures for a real date, and at an exact opposition. Because the function rewrites the
 * longitude and latitude of both position records, each call gets fresh records, and the tests
 * also check those rewritten values. The shared obliquity, nutation and Earth place are used by
 * the first two tests; the opposition test has its own Earth, and the almanac test takes every
 * input from planet_view.
 */
#include "syzygy/physical/mars.hpp"
#include "syzygy/testing/planet_views.hpp"
#include "syzygy/core/units.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using syzygy::rad_per_deg;
using syzygy::rad_per_arcsec;

const double eps0 = 23.4393 * rad_per_deg;
const double dpsi = -13.9 * rad_per_arcsec;
const double deps = -5.8 * rad_per_arcsec;
const syzygy::SphericalCoord earth{100.38 * rad_per_deg, 0.00003 * rad_per_deg, 0.9833};

// Returned by value so each call starts from unmodified positions; the repeat test relies on this
// to measure the first call's shift.
syzygy::SphericalCoord reference_helio() { return {10.0 * rad_per_deg, 1.5 * rad_per_deg, 1.45}; }
syzygy::SphericalCoord reference_geo() {
  return {5.863750712296312, 0.021600123946963083, 1.7573515755151896};
}

TEST(MarsPhysical, ReferenceValuesAndCorrectedInputs) {
  syzygy::SphericalCoord helio = reference_helio();
  syzygy::SphericalCoord geo = reference_geo();
  syzygy::MarsPhysical m{};
  syzygy::mars_physical_ephemeris(0.0, helio, earth, geo, eps0, dpsi, deps, m);
  const double tol = 0.5e-6;  // half a unit in the last digit shown
  EXPECT_NEAR(m.ds / rad_per_deg, -26.935434, tol);
  EXPECT_NEAR(m.de / rad_per_deg, -26.698173, tol);
  EXPECT_NEAR(m.omega / rad_per_deg, 61.268095, tol);
  EXPECT_NEAR(m.p / rad_per_deg, 346.903042, tol);
  EXPECT_NEAR(m.defect_angle / rad_per_deg, 67.622420, tol);
  EXPECT_NEAR(m.defect, 0.455883, tol);
  EXPECT_NEAR(m.diameter, 5.326197, tol);
  // In/out positions: angles corrected, distances untouched.
  const double rad_tol = 1e-15;  // radians, the digits printed
  // 10 degrees is 0.1745329252 rad, less 0.00012164945 / 1.45 = 0.0000838962, gives 0.1744490290.
  EXPECT_NEAR(helio.longitude, 0.1744490290278026, rad_tol);
  EXPECT_NEAR(helio.latitude, 0.026177850905203852, rad_tol);
  EXPECT_EQ(helio.radius, 1.45);
  EXPECT_NEAR(geo.longitude, 5.863627157141061, rad_tol);
  EXPECT_NEAR(geo.latitude, 0.021601894368083824, rad_tol);
  EXPECT_EQ(geo.radius, 1.7573515755151896);
}

TEST(MarsPhysical, RepeatedCallCorrectsThePositionsAgain) {
  syzygy::SphericalCoord helio = reference_helio();
  syzygy::SphericalCoord geo = reference_geo();
  syzygy::MarsPhysical first{}, second{};
  syzygy::mars_physical_ephemeris(0.0, helio, earth, geo, eps0, dpsi, deps, first);
  const syzygy::SphericalCoord helio1 = helio, geo1 = geo;
  syzygy::mars_physical_ephemeris(0.0, helio, earth, geo, eps0, dpsi, deps, second);
  // The radius is never rewritten, so the second call subtracts the same 0.00697 deg / r again.
  EXPECT_NEAR(helio1.longitude - helio.longitude, 0.00697 * rad_per_deg / 1.45, 1e-15);
  // Aberration and nutation added a second time, nearly the same amount.
  EXPECT_NEAR(geo1.longitude - geo.longitude, reference_geo().longitude - geo1.longitude,
              0.01 * rad_per_arcsec);  // the aberration term varies with lambda
  // The twice-corrected heliocentric place moves the Sun's planetocentric declination.
  EXPECT_NE(first.ds, second.ds);
}

TEST(MarsPhysical, OppositionHasNoDefect) {
  // Sun, Earth and Mars in line: phase angle zero.
  const syzygy::SphericalCoord earth_at_0{0.0, 0.0, 1.0};
  syzygy::SphericalCoord helio{0.0, 0.0, 1.5};
  syzygy::SphericalCoord geo{0.0, 0.0, 0.5};
  syzygy::MarsPhysical m{};
  // With zero phase angle the clamped fraction is 1, so the defect (1 - k) * d is exactly zero.
  syzygy::mars_physical_ephemeris(0.2, helio, earth_at_0, geo, eps0, dpsi, deps, m);
  EXPECT_EQ(m.defect, 0.0);
  // 9.36 arcsec at 1 AU over Delta 0.5 gives 18.72.
  EXPECT_NEAR(m.diameter, 9.36 / 0.5, 1e-12);
  // The defect angle is an atan2 result shifted by pi, so its range differs from omega and p.
  EXPECT_GT(m.defect_angle, 0.0);
  EXPECT_LE(m.defect_angle, 2 * M_PI);
  for (double a : {m.omega, m.p}) {
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 2 * M_PI);
  }
}

TEST(MarsPhysical, AgreesWithPublishedAlmanacValues) {
  // 1992 November 9, 0h UT (JDE 2448935.500683), positions from ERFA.
  constexpr double jd = 2448935.500683;
  auto v = syzygy::testing_support::planet_view(4, jd);
  syzygy::MarsPhysical m{};
  // Converts the Julian Ephemeris Day to Julian centuries from J2000.0.
  syzygy::mars_physical_ephemeris((jd - 2451545.0) / 36525.0, v.helio, v.earth, v.geo, v.eps0,
                                  v.dpsi, v.deps, m);
  EXPECT_NEAR(m.de / rad_per_deg, 12.44, 0.005);
  EXPECT_NEAR(m.ds / rad_per_deg, -2.76, 0.005);
  EXPECT_NEAR(m.omega / rad_per_deg, 111.55, 0.007);  // 111.5559 here
  EXPECT_NEAR(m.p / rad_per_deg, 347.64, 0.005);
  EXPECT_NEAR(m.defect_angle / rad_per_deg, 279.91, 0.005);
  EXPECT_NEAR(m.defect, 1.06, 0.005);
  EXPECT_NEAR(m.diameter, 10.75, 0.005);
}

}  // namespace
