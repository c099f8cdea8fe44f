/*
 * Checks observer_position_m against ERFA's WGS84 conversion over varied sites, and checks that
 * local_axes is orthonormal with up along the ellipsoid normal rather than the geocentric radius.
 */
#include "syzygy/observe/observer.hpp"

#include <cmath>

#include <erfa.h>
#include <gtest/gtest.h>

namespace {

TEST(Observer, PositionAgreesWithErfaWgs84) {
  struct Case { double lat, lon, h; };  // degrees, degrees east, metres
  // The cases cover the equator, both poles or near them, a height below the ellipsoid and
  // longitudes west and east.
  const Case cases[] = {{0, 0, 0}, {40.7128, -74.006, 10}, {-33.87, 151.21, 58}, {89.9999, 12, 0},
                        {-90, 0, 2835}, {78.22, 15.65, 4000}, {-13.83, -171.76, -30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon << ", " << c.h);
    const syzygy::Observer site = syzygy::observer_from_degrees(c.lat, c.lon, c.h);
    double ref[3];
    // eraGd2gc takes longitude before latitude; 1 selects WGS84, and a nonzero status means the
    // inputs were rejected.
    ASSERT_EQ(eraGd2gc(1 /* WGS84 */, site.longitude, site.latitude, c.h, ref), 0);
    const syzygy::Vector3 p = syzygy::observer_position_m(site);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], ref[i], 1e-6);  // metres
  }
  // 2 radians is about 114.6 degrees, past the pole, so the components come back NaN.
  EXPECT_TRUE(std::isnan(syzygy::observer_position_m({2.0, 0, 0})[0]));
}

TEST(Observer, LocalAxesAreOrthonormalWithUpAlongTheNormal) {
  const syzygy::Observer site = syzygy::observer_from_degrees(45, 30, 0);
  const syzygy::LocalAxes a = syzygy::local_axes(site);
  auto dot = [](const syzygy::Vector3& u, const syzygy::Vector3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
  EXPECT_NEAR(dot(a.east, a.north), 0, 1e-15);
  EXPECT_NEAR(dot(a.east, a.up), 0, 1e-15);
  EXPECT_NEAR(dot(a.north, a.up), 0, 1e-15);
  for (const auto* v : {&a.east, &a.north, &a.up}) EXPECT_NEAR(dot(*v, *v), 1, 1e-15);
  // Up is the ellipsoid normal: a small step north along the surface is
  // perpendicular to it, and at 45 degrees it differs from the geocentric
  // radius by about 0.19 degrees.
  const syzygy::Vector3 p = syzygy::observer_position_m(site);
  const double r = std::sqrt(dot(p, p));
  EXPECT_NEAR(std::acos(dot(a.up, p) / r) * 180 / M_PI, 0.192, 0.001);
  const syzygy::Vector3 q = syzygy::observer_position_m(syzygy::observer_from_degrees(45 + 1e-6, 30, 0));
  const syzygy::Vector3 step{q[0] - p[0], q[1] - p[1], q[2] - p[2]};
  // A 1e-6 degree step is about 0.11 m along the meridian; its chord tilts from the surface by
  // some 1e-8 rad, well inside the tolerance.
  EXPECT_NEAR(dot(step, a.up) / std::sqrt(dot(step, step)), 0, 1e-6);
}

}  // namespace
