#include "syzygy/physical/jupiter.hpp"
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

TEST(JupiterPhysical, ReferenceValues) {
  const syzygy::SphericalCoord helio{36.3 * rad_per_deg, -1.2 * rad_per_deg, 4.96};
  const syzygy::SphericalCoord earth{100.38 * rad_per_deg, 0.0, 0.9833};
  const syzygy::SphericalCoord geo{0.44071357844912384, -0.022505979096598877,
                                   4.615803282994177};
  syzygy::JupiterPhysical j{};
  syzygy::jupiter_physical_ephemeris(0.0, helio, earth, geo, eps0, dpsi, deps, j);
  const double tol = 0.5e-6;  // degrees: half a unit in the last digit shown
  EXPECT_NEAR(j.ds / rad_per_deg, 3.092499, tol);
  EXPECT_NEAR(j.de / rad_per_deg, 2.924246, tol);
  EXPECT_NEAR(j.omega1 / rad_per_deg, 196.734583, tol);
  EXPECT_NEAR(j.omega2 / rad_per_deg, 173.191001, tol);
  EXPECT_NEAR(j.phase_correction / rad_per_deg, -0.530809, tol);
  EXPECT_NEAR(j.p / rad_per_deg, 337.162043, tol);
}

TEST(JupiterPhysical, PhaseCorrectionSignAndOpposition) {
  // Jupiter on the ecliptic at 5.2 AU; the Earth at longitude 0, 1 AU.
  const syzygy::SphericalCoord earth{0.0, 0.0, 1.0};
  struct Case { double l_deg; int sign; };
  const Case cases[] = {{0.0, 0}, {60.0, +1}, {150.0, +1}, {200.0, -1}, {300.0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "l = " << c.l_deg);
    const double l = c.l_deg * rad_per_deg;
    const syzygy::SphericalCoord helio{l, 0.0, 5.2};
    const double x = 5.2 * std::cos(l) - 1.0, y = 5.2 * std::sin(l);
    const syzygy::SphericalCoord geo{std::atan2(y, x), 0.0, std::hypot(x, y)};
    syzygy::JupiterPhysical j{};
    syzygy::jupiter_physical_ephemeris(0.1, helio, earth, geo, eps0, dpsi, deps, j);
    if (c.sign == 0) {
      EXPECT_NEAR(j.phase_correction, 0.0, 1e-15);
    } else {
      EXPECT_EQ(j.phase_correction > 0, c.sign > 0);
      EXPECT_LT(std::fabs(j.phase_correction), 0.01);  // phase angle below 12 degrees
    }
    for (double a : {j.omega1, j.omega2, j.p}) {
      EXPECT_GE(a, 0.0);
      EXPECT_LT(a, 2 * M_PI);
    }
  }
}

TEST(NutationEquatorial, ReferenceValuesOnBothPaths) {
  const double eps = 23.4393 * rad_per_deg - 5.8 * rad_per_arcsec;
  struct Case { double delta_in, alpha, delta; };  // radians, 8 decimals as printed
  const Case cases[] = {
      {0.5, 0.99993415, 0.49996186},   // first-order formulas
      {1.55, 0.99958496, 1.54996186},  // through ecliptic coordinates
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "delta = " << c.delta_in);
    double alpha = 1.0, delta = c.delta_in;
    syzygy::nutation_equatorial(dpsi, deps, eps, alpha, delta);
    EXPECT_NEAR(alpha, c.alpha, 0.5e-8);
    EXPECT_NEAR(delta, c.delta, 0.5e-8);
  }
}

TEST(NutationEquatorial, PathBoundaryAndZeroNutation) {
  const double eps = 23.44 * rad_per_deg;
  // Without nutation the first path leaves the place untouched, the second
  // reproduces it to rounding with alpha reduced to [0, 2pi).
  double alpha = -0.3, delta = std::nextafter(1.54, 0.0);
  syzygy::nutation_equatorial(0.0, 0.0, eps, alpha, delta);
  EXPECT_EQ(alpha, -0.3);
  EXPECT_EQ(delta, std::nextafter(1.54, 0.0));
  for (double d : {1.54, -1.54, 1.5707}) {
    SCOPED_TRACE(testing::Message() << "delta = " << d);
    alpha = -0.3;
    delta = d;
    syzygy::nutation_equatorial(0.0, 0.0, eps, alpha, delta);
    EXPECT_NEAR(alpha, 2 * M_PI - 0.3, 1e-9);
    EXPECT_NEAR(delta, d, 1e-12);
  }
  // The two paths agree closely on either side of the boundary.
  double a1 = 2.0, d1 = std::nextafter(1.54, 0.0), a2 = 2.0, d2 = 1.54;
  syzygy::nutation_equatorial(dpsi, deps, eps, a1, d1);
  syzygy::nutation_equatorial(dpsi, deps, eps, a2, d2);
  EXPECT_NEAR(a1, a2, 0.01 * rad_per_arcsec / std::cos(1.54));
  EXPECT_NEAR(d1, d2, 0.01 * rad_per_arcsec);
}

TEST(JupiterPhysical, AgreesWithPublishedAlmanacValues) {
  // 1992 December 16, 0h UT (JDE 2448972.50068), positions from ERFA. The
  // published meridians include the correction for phase. Their last digit
  // is 0.01 deg; the System I value is 0.012 off here, within the rounding of
  // the published pair (their difference, 195.32, is 195.328 here).
  constexpr double jd = 2448972.50068;
  const auto v = syzygy::testing_support::planet_view(5, jd);
  syzygy::JupiterPhysical j{};
  syzygy::jupiter_physical_ephemeris((jd - 2451545.0) / 36525.0, v.helio, v.earth, v.geo,
                                     v.eps0, v.dpsi, v.deps, j);
  EXPECT_NEAR(j.ds / rad_per_deg, -2.20, 0.005);
  EXPECT_NEAR(j.de / rad_per_deg, -2.48, 0.005);
  EXPECT_NEAR((j.omega1 + j.phase_correction) / rad_per_deg, 268.06, 0.015);
  EXPECT_NEAR((j.omega2 + j.phase_correction) / rad_per_deg, 72.74, 0.005);
  EXPECT_NEAR(j.p / rad_per_deg, 24.80, 0.005);
}

}  // namespace
