#include "syzygy/physical/saturn_rings.hpp"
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

TEST(SaturnRings, ReferenceValuesAndCorrectedInputs) {
  syzygy::SphericalCoord helio{45.0 * rad_per_deg, -2.3 * rad_per_deg, 9.2};
  syzygy::SphericalCoord geo{0.6919486301224833, -0.04255061192658946, 8.679638466839291};
  syzygy::SaturnRings s{};
  syzygy::saturn_rings(0.0, helio, geo, eps0, dpsi, deps, s);
  const double tol = 0.5e-6;  // half a unit in the last digit shown
  EXPECT_NEAR(s.b_earth / rad_per_deg, -18.867944, tol);
  EXPECT_NEAR(s.b_sun / rad_per_deg, -20.615081, tol);
  EXPECT_NEAR(s.p / rad_per_deg, 0.313132, tol);
  EXPECT_NEAR(s.delta_u / rad_per_deg, 5.372449, tol);
  EXPECT_NEAR(s.major_axis, 43.244889, tol);
  EXPECT_NEAR(s.minor_axis, 13.984881, tol);
  const double rad_tol = 1e-15;  // radians, the digits printed
  EXPECT_NEAR(helio.longitude, 0.785364793460989, rad_tol);
  EXPECT_NEAR(helio.latitude, -0.04014310005367404, rad_tol);
  EXPECT_EQ(helio.radius, 9.2);
  EXPECT_NEAR(geo.longitude, 0.6919575783078786, rad_tol);
  EXPECT_NEAR(geo.latitude, -0.042553320733811996, rad_tol);
  EXPECT_EQ(geo.radius, 8.679638466839291);

  // A second call with the same records corrects the positions again.
  syzygy::saturn_rings(0.0, helio, geo, eps0, dpsi, deps, s);
  EXPECT_NEAR(helio.longitude, 0.785364793460989 - 0.01759 * rad_per_deg / 9.2, rad_tol);
  EXPECT_LT(std::fabs(geo.longitude - 0.6919575783078786 - 8.95e-6), 0.1 * rad_per_arcsec);
}

TEST(SaturnRings, EarthInTheRingPlane) {
  // Saturn seen on the line of nodes of the ring plane (longitude = node, on
  // the ecliptic): B = 0, so the minor axis vanishes.
  const double node = 169.50847 * rad_per_deg;
  syzygy::SphericalCoord helio{node, 0.0, 9.5};
  syzygy::SphericalCoord geo{node, 0.0, 9.0};
  syzygy::SaturnRings s{};
  syzygy::saturn_rings(0.0, helio, geo, eps0, dpsi, deps, s);
  EXPECT_NEAR(s.b_earth, 0.0, 1e-15);
  EXPECT_NEAR(s.minor_axis, 0.0, 1e-12);
  EXPECT_NEAR(s.major_axis, 375.35 / 9.0, 1e-12);
  EXPECT_GE(s.p, 0.0);
  EXPECT_LT(s.p, 2 * M_PI);
}

TEST(SaturnRings, LongitudeDifferenceIsNotFoldedAcrossPi) {
  // Sun and Earth on either side of the ring-plane longitude +-pi (opposite the
  // node): a small true difference comes out near 2pi.
  const double node = 169.50847 * rad_per_deg;
  syzygy::SphericalCoord helio{node + 180.2 * rad_per_deg, 0.0, 9.5};
  syzygy::SphericalCoord geo{node + 179.8 * rad_per_deg, 0.0, 9.0};
  syzygy::SaturnRings s{};
  syzygy::saturn_rings(0.0, helio, geo, eps0, dpsi, deps, s);
  EXPECT_GT(s.delta_u, 2 * M_PI - 1.0 * rad_per_deg);
  EXPECT_LT(s.delta_u, 2 * M_PI);
  EXPECT_LE(s.minor_axis, s.major_axis);
}

TEST(SaturnRings, AgreesWithPublishedAlmanacValues) {
  // 1992 December 16, 0h TD, positions from ERFA. The two latitudes come out
  // 0.0015 deg (5 arcsec) above the published ones, a few arcsec in Saturn's
  // geocentric latitude, which ERFA's planetary theory does not share with
  // the positions behind the table; the other figures agree to their digits.
  constexpr double jd = 2448972.5;
  auto v = syzygy::testing_support::planet_view(6, jd);
  syzygy::SaturnRings s{};
  syzygy::saturn_rings((jd - 2451545.0) / 36525.0, v.helio, v.geo, v.eps0, v.dpsi, v.deps, s);
  EXPECT_NEAR(s.b_earth / rad_per_deg, 16.442, 0.003);
  EXPECT_NEAR(s.b_sun / rad_per_deg, 14.679, 0.003);
  EXPECT_NEAR(s.delta_u / rad_per_deg, 4.198, 0.0005);
  EXPECT_NEAR(s.p / rad_per_deg, 6.741, 0.0005);
  EXPECT_NEAR(s.major_axis, 35.87, 0.005);
  EXPECT_NEAR(s.minor_axis, 10.15, 0.005);
}

}  // namespace
