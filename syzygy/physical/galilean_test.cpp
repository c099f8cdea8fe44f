#include "syzygy/physical/galilean.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "syzygy/core/units.hpp"

namespace {

using syzygy::rad_per_deg;

struct SatelliteCase {
  int index;
  double L, B, R;  // radians, radians, Jupiter radii
  double sigma;    // periodic part of the longitude, degrees
};
// Reference values at T = 0 (JD 2451545.0).
constexpr SatelliteCase j2000_positions[] = {
    {0, 0.301280083, 0.000471824, 5.8857711, -0.1970815},
    {1, 3.695274760, 0.004511772, 9.3117858, -0.3396496},
    {2, 3.825348107, 0.001886500, 14.9898911, -0.1890787},
    {3, 1.385229402, -0.003380000, 26.3545393, 0.9002759},
};

// Satellite I's mean longitude at JD 2443000.5, radians.
constexpr double l1_at_epoch = 106.07947 * rad_per_deg;

TEST(GalileanSeries, ReferencePositionsAtJ2000) {
  // The mean longitudes at T = 0 are known from the elements, so L - l gives
  // the periodic part of the longitude.
  constexpr double t = 8544.5;  // days from JD 2443000.5
  const double mean_l[] = {std::fmod((106.07947 + 203.488955432 * t) * rad_per_deg, 2 * M_PI),
                           std::fmod((175.72938 + 101.37472455 * t) * rad_per_deg, 2 * M_PI),
                           std::fmod((120.55434 + 50.31760911 * t) * rad_per_deg, 2 * M_PI),
                           std::fmod((84.44868 + 21.571071314 * t) * rad_per_deg, 2 * M_PI)};
  for (const SatelliteCase& c : j2000_positions) {
    SCOPED_TRACE(testing::Message() << "satellite " << c.index);
    syzygy::SphericalCoord s{};
    syzygy::satellite_position_table[c.index](0.0, s);
    EXPECT_NEAR(s.longitude, c.L, 0.5e-9);  // half a unit in the last digit shown
    EXPECT_NEAR(s.latitude, c.B, 0.5e-9);
    EXPECT_NEAR(s.radius, c.R, 0.5e-7);
    EXPECT_NEAR((s.longitude - mean_l[c.index]) / rad_per_deg, c.sigma, 0.5e-7);
  }
}

TEST(GalileanSeries, CachedArgumentsDoNotDependOnCallOrder) {
  constexpr double T = 0.123456;
  constexpr double other_T = -0.5;
  // Each satellite alone, right after the cache was filled for another instant.
  std::array<syzygy::SphericalCoord, 4> alone{};
  for (int k = 0; k < 4; ++k) {
    syzygy::galilean_arguments(other_T);
    syzygy::satellite_position_table[k](T, alone[k]);
  }
  // All four in every order, for the same T.
  std::array<int, 4> order{0, 1, 2, 3};
  do {
    syzygy::galilean_arguments(other_T);
    for (int k : order) {
      SCOPED_TRACE(testing::Message() << "order " << order[0] << order[1] << order[2]
                                      << order[3] << ", satellite " << k);
      syzygy::SphericalCoord s{};
      syzygy::satellite_position_table[k](T, s);
      EXPECT_EQ(s.longitude, alone[k].longitude);
      EXPECT_EQ(s.latitude, alone[k].latitude);
      EXPECT_EQ(s.radius, alone[k].radius);
    }
  } while (std::next_permutation(order.begin(), order.end()));
  // Repeating a call for the cached T gives the same result again.
  syzygy::SphericalCoord again{};
  syzygy::ganymede_position(T, again);
  EXPECT_EQ(again.longitude, alone[2].longitude);
  EXPECT_EQ(again.latitude, alone[2].latitude);
  EXPECT_EQ(again.radius, alone[2].radius);
}

TEST(GalileanSeries, MeanLongitudeKeepsTheSignOfItsElementValue) {
  // At JD 2443000.5 (t = 0) satellite I's mean longitude is its epoch value; a
  // day earlier the value 106.07947 - 203.488955432 degrees is negative and
  // the longitude stays negative instead of being moved into [0, 2pi).
  constexpr double T_epoch = -0.23393566050650239;  // t = 0
  syzygy::SphericalCoord s{};
  syzygy::io_position(T_epoch, s);
  EXPECT_NEAR(s.longitude, l1_at_epoch, 1.0 * rad_per_deg);  // within the periodic terms
  syzygy::io_position(T_epoch - 1.0 / 36525.0, s);
  EXPECT_LT(s.longitude, 0.0);
  EXPECT_NEAR(s.longitude, (106.07947 - 203.488955432) * rad_per_deg, 1.0 * rad_per_deg);
}

struct ApparentCase {
  int index;
  double x, y, z;           // rectangular, ecliptic of date, Jupiter radii
  double X, Y, Y_flat, Z;   // apparent, Jupiter radii
};
// T = 0, Jupiter seen at longitude 30 degrees, latitude -1 degree, 4.5 AU.
constexpr ApparentCase j2000_apparent[] = {
    {0, 5.598509, 1.810138, 0.149665, 1.224930, 0.279028, 0.298944, 5.750032},
    {1, -7.860512, -4.985811, -0.251784, 0.398113, -0.405148, -0.434065, -9.294498},
    {2, -11.504165, -9.597739, -0.484182, 2.581243, -0.681877, -0.730545, -14.751070},
    {3, 4.550022, 25.942937, 0.907210, -20.178612, 0.721638, 0.773144, 16.893495},
};

TEST(GalileanCoordinates, ReferenceValuesAtJ2000) {
  constexpr double tol = 0.5e-6;  // half a unit in the last digit shown
  const syzygy::SphericalCoord jupiter{30.0 * rad_per_deg, -1.0 * rad_per_deg, 4.5};
  syzygy::RectCoord axis{}, pole{};
  syzygy::galilean_rectangular(syzygy::galilean_pole, 0.0, axis);
  EXPECT_NEAR(axis.x, -0.014639, tol);
  EXPECT_NEAR(axis.y, -0.035809, tol);
  EXPECT_NEAR(axis.z, 0.999251, tol);
  EXPECT_NEAR(std::hypot(axis.x, axis.y, axis.z), 1.0, 1e-15);
  syzygy::galilean_apparent(syzygy::galilean_pole, axis, jupiter, axis, 0, pole);
  EXPECT_NEAR(pole.x, 0.023692, tol);
  EXPECT_NEAR(pole.y, 0.998565, tol);
  EXPECT_NEAR(pole.z, -0.048017, tol);

  for (const ApparentCase& c : j2000_apparent) {
    SCOPED_TRACE(testing::Message() << "satellite " << c.index);
    syzygy::RectCoord sat{}, plain{}, flat{};
    syzygy::galilean_rectangular(c.index, 0.0, sat);
    EXPECT_NEAR(sat.x, c.x, tol);
    EXPECT_NEAR(sat.y, c.y, tol);
    EXPECT_NEAR(sat.z, c.z, tol);
    syzygy::galilean_apparent(c.index, sat, jupiter, pole, 0, plain);
    syzygy::galilean_apparent(c.index, sat, jupiter, pole, 1, flat);
    EXPECT_NEAR(plain.x, c.X, tol);
    EXPECT_NEAR(plain.y, c.Y, tol);
    EXPECT_NEAR(plain.z, c.Z, tol);
    EXPECT_NEAR(flat.y, c.Y_flat, tol);
    // The flattening stretches Y only.
    EXPECT_EQ(flat.x, plain.x);
    EXPECT_EQ(flat.z, plain.z);
    // The result may overwrite its input.
    syzygy::galilean_apparent(c.index, sat, jupiter, pole, 0, sat);
    EXPECT_EQ(sat.x, plain.x);
    EXPECT_EQ(sat.y, plain.y);
    EXPECT_EQ(sat.z, plain.z);
  }
}

TEST(GalileanCoordinates, SatelliteInTheSkyPlaneHasNoDepthScalingOrLightTimeShift) {
  // Jupiter at longitude 90 degrees on the ecliptic: the line of sight is +y,
  // so a satellite displaced along x lies in the plane of the sky (Z = 0).
  const syzygy::SphericalCoord jupiter{90.0 * rad_per_deg, 0.0, 5.0};
  const syzygy::RectCoord pole{0.0, 1.0, 0.0};
  const syzygy::RectCoord sat{-3.0, 0.0, 2.0};
  syzygy::RectCoord out{};
  syzygy::galilean_apparent(syzygy::galilean_europa, sat, jupiter, pole, 0, out);
  EXPECT_NEAR(out.x, -3.0, 1e-15);  // toward increasing longitude: east, -X
  EXPECT_NEAR(out.y, 2.0, 1e-15);  // toward the pole
  EXPECT_NEAR(out.z, 0.0, 1e-15);
}

TEST(GalileanCoordinates, IndexOutsideTheSatellitesGivesNaN) {
  const syzygy::SphericalCoord jupiter{30.0 * rad_per_deg, -1.0 * rad_per_deg, 4.5};
  const syzygy::RectCoord pole{0.02, 1.0, 0.0};
  for (int index : {-1, 5, 1000}) {
    SCOPED_TRACE(testing::Message() << "index " << index);
    syzygy::RectCoord out{1.0, 2.0, 3.0};
    syzygy::galilean_rectangular(index, 0.0, out);
    EXPECT_TRUE(std::isnan(out.x) && std::isnan(out.y) && std::isnan(out.z));
    out = {1.0, 2.0, 3.0};
    syzygy::galilean_apparent(index, {1.0, 2.0, 3.0}, jupiter, pole, 1, out);
    EXPECT_TRUE(std::isnan(out.x) && std::isnan(out.y) && std::isnan(out.z));
  }
}

}  // namespace
