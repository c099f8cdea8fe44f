/*
 * GoogleTest cases for the math helpers, each independent. They check hand-worked values, range
 * endpoints, values that must stay unwritten, and spherical-to-rectangular round trips.
 */
#include "syzygy/core/math.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "syzygy/core/units.hpp"

namespace {

using namespace syzygy;
using syzygy::pi;
using syzygy::two_pi;

TEST(PolyEval, HornerAndDegreeZero) {
  const double c[] = {1, 2, 3};
  // 1 + 2*2 + 3*4 = 17; with degree 0 only c[0] is read, so the huge x has no effect.
  EXPECT_EQ(poly_eval(c, 2, 2.0), 17.0);
  EXPECT_EQ(poly_eval(c, 0, 1e9), 1.0);
}

TEST(IntPart, TruncatesTowardZero) {
  EXPECT_EQ(int_part(2.7), 2.0);
  EXPECT_EQ(int_part(-2.7), -2.0);
  EXPECT_EQ(int_part(3.999), 3.0);
  EXPECT_EQ(int_part(-0.5), 0.0);
  // modf keeps the sign, so -0.5 truncates to negative zero: it compares equal to 0.0 above, and
  // only signbit tells them apart.
  EXPECT_TRUE(std::signbit(int_part(-0.5)));  // -0
}

TEST(Reduce, TwoPiAndPlusMinusPi) {
  EXPECT_DOUBLE_EQ(reduce_2pi(-0.1), two_pi - 0.1);
  EXPECT_EQ(reduce_2pi(two_pi), 0.0);
  // -1e-17 / two_pi floors to -1, and -1e-17 + two_pi rounds to two_pi itself, which the fast
  // path's closed check accepts.
  EXPECT_EQ(reduce_2pi(-1e-17), two_pi);  // the upper end, reached by rounding
  EXPECT_NEAR(reduce_2pi(7 * two_pi + 1.0), 1.0, 1e-14);
  EXPECT_EQ(reduce_pm_pi(pi), -pi);
  EXPECT_DOUBLE_EQ(reduce_pm_pi(1.5 * pi), -0.5 * pi);
  EXPECT_DOUBLE_EQ(reduce_pm_pi(-0.25 * pi), -0.25 * pi);
}

TEST(SincosMultiples, MatchesDirectValuesAndLeavesElementZero) {
  // Element 0 is seeded with 42 so the test can show sincos_multiples never writes it; the
  // remaining elements start at zero.
  double s[9] = {42, 0}, c[9] = {42, 0};
  sincos_multiples(0.7, 8, s, c);
  EXPECT_EQ(s[0], 42);
  EXPECT_EQ(c[0], 42);
  for (int k = 1; k <= 8; ++k) {
    EXPECT_NEAR(s[k], std::sin(k * 0.7), 1e-14) << k;
    EXPECT_NEAR(c[k], std::cos(k * 0.7), 1e-14) << k;
  }
  // The 7 in element 2 is a marker that a call with n = 1 must leave alone.
  double s1[3] = {0, 0, 7}, c1[3] = {0, 0, 7};
  sincos_multiples(0.7, 1, s1, c1);  // n = 1: element 1 only
  EXPECT_EQ(s1[2], 7);
  EXPECT_EQ(c1[2], 7);
  sincos_multiples(0.7, 0, s1, c1);  // element 1 is written even for n < 1
  EXPECT_DOUBLE_EQ(s1[1], std::sin(0.7));
}

TEST(RectToSpherical, AxesAndQuadrants) {
  struct Case { RectCoord in; double lon, lat, r; };
  const Case cases[] = {
      {{0, 0, 2}, 0, pi / 2, 2},
      {{-1, 0, 0}, pi, 0, 1},
      {{0, -1, 0}, 1.5 * pi, 0, 1},
      {{0, 0, 0}, 0, 0, 0},  // zero vector: latitude 0, not NaN
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    SphericalCoord out;
    rect_to_spherical(c.in, out);
    EXPECT_DOUBLE_EQ(out.longitude, c.lon);
    EXPECT_DOUBLE_EQ(out.latitude, c.lat);
    EXPECT_DOUBLE_EQ(out.radius, c.r);
  }
}

TEST(SphericalRect, RoundTrip) {
  // Latitudes stay within 1.5 rad, away from the poles where the longitude cannot be recovered.
  for (double lon = 0.1; lon < two_pi; lon += 0.7)
    for (double lat = -1.5; lat <= 1.5; lat += 0.5) {
      const SphericalCoord in{lon, lat, 3.5};
      RectCoord r;
      SphericalCoord back;
      spherical_to_rect(in, r);
      rect_to_spherical(r, back);
      EXPECT_NEAR(back.longitude, lon, 1e-14);
      EXPECT_NEAR(back.latitude, lat, 1e-14);
      EXPECT_NEAR(back.radius, 3.5, 1e-14);
    }
}

TEST(GeocentricFromHeliocentric, BodyAtOriginIsEarthReversed) {
  const SphericalCoord earth{1.0, 0.2, 1.01};
  SphericalCoord out;
  // A body at the origin gives the Earth's vector negated: the longitude turns by pi, the latitude
  // changes sign and the distance stays.
  geocentric_from_heliocentric(SphericalCoord{0, 0, 0}, earth, out);
  EXPECT_NEAR(out.longitude, 1.0 + pi, 1e-14);
  EXPECT_NEAR(out.latitude, -0.2, 1e-14);
  EXPECT_NEAR(out.radius, 1.01, 1e-14);
}

TEST(SumToSpherical, SumAndZeroVector) {
  SphericalCoord out;
  // The sum is (0, -1, 1): atan2(-1, 0) = -pi/2 is reduced to 1.5 pi, and the latitude is asin(1 /
  // sqrt 2) = pi/4.
  sum_to_spherical(RectCoord{1, 0, 0}, RectCoord{-1, -1, 1}, out);
  EXPECT_DOUBLE_EQ(out.longitude, 1.5 * pi);
  EXPECT_DOUBLE_EQ(out.latitude, pi / 4);
  EXPECT_DOUBLE_EQ(out.radius, std::sqrt(2.0));
  // Opposite vectors cancel exactly, which reaches latitude_of's zero-radius branch.
  sum_to_spherical(RectCoord{1, 2, 3}, RectCoord{-1, -2, -3}, out);
  EXPECT_EQ(out.latitude, 0.0);
  EXPECT_EQ(out.radius, 0.0);
}

TEST(Rotate, InPlaceQuarterTurns) {
  RectCoord v{1, 2, 3};
  // cos 0, sin 1 is a quarter turn; passing v as both input and output checks the in-place case.
  rotate_about_z(v, 0.0, 1.0, v);  // (x, y) -> (-y, x)
  EXPECT_DOUBLE_EQ(v.x, -2);
  EXPECT_DOUBLE_EQ(v.y, 1);
  EXPECT_DOUBLE_EQ(v.z, 3);
  rotate_about_x(v, 0.0, 1.0, v);  // (y, z) -> (-z, y)
  EXPECT_DOUBLE_EQ(v.x, -2);
  EXPECT_DOUBLE_EQ(v.y, -3);
  EXPECT_DOUBLE_EQ(v.z, 1);
}

TEST(Interpolate3, ForwardAndInverse) {
  EXPECT_DOUBLE_EQ(interpolate3(1, 2, 3, 0.5), 2.5);
  // y1 = y3 makes the parabola symmetric about the middle value, so n and -n give the same value.
  EXPECT_DOUBLE_EQ(interpolate3(1, 3, 1, 0.4), interpolate3(1, 3, 1, -0.4));  // symmetric parabola
  EXPECT_DOUBLE_EQ(interpolate3_inverse(1, 2, 3, 2.6), 0.6);                 // straight line
  // A curved table: the inverse reproduces the factor to the iteration's tolerance.
  const double y1 = 0.884226, y2 = 0.877366, y3 = 0.870531;
  const double n = 0.18125;
  // Feeds interpolate3's value back into the inverse; 1e-7 allows for the iteration stopping once
  // a step changes m by 1e-8 or less.
  EXPECT_NEAR(interpolate3_inverse(y1, y2, y3, interpolate3(y1, y2, y3, n)), n, 1e-7);
}

}  // namespace
