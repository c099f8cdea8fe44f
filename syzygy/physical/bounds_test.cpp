// Physical ephemerides at times far outside their theories, and Carrington
// rotation numbers at the ends of int.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "syzygy/testing/bounds_fixture.hpp"
#include "syzygy/syzygy.hpp"

namespace {

using namespace syzygy;
using syzygy::test::expect_bounded;
using syzygy::test::jd_of;

// Every routine gets this J2000 obliquity and zeros for its nutation arguments, so only T changes
// from call to call.
constexpr double eps = syzygy::test::j2000_obliquity;
// An Earth 1 AU from the Sun at longitude 1 rad and latitude 0, shared by the Jupiter, Mars and
// Saturn cases.
const SphericalCoord earth_helio{1.0, 0.0, 1.0};

TEST(BoundsPhysical, RoutinesOfTimeFinishAtRunawayTimes) {
  // Each index from 0 through 4 goes through galilean_rectangular, and the lambda hands
  // expect_bounded the three coordinates at one runaway T.
  for (int index = 0; index <= 4; ++index) {
    SCOPED_TRACE(testing::Message() << "satellite index " << index);
    expect_bounded("galilean_rectangular", [index](double T) {
      RectCoord r{};
      galilean_rectangular(index, T, r);
      return std::vector{r.x, r.y, r.z};
    });
  }
  expect_bounded("jupiter_physical_ephemeris", [](double T) {
    JupiterPhysical j{};
    // The places of the bodies are fixed, so the vector holds only the outputs that change with T.
    jupiter_physical_ephemeris(T, {0.5, 0.01, 5.2}, earth_helio, {0.6, 0.01, 4.5}, eps, 0, 0, j);
    return std::vector{j.ds, j.de, j.omega1, j.omega2, j.p};  // those that depend on T
  });
  expect_bounded("mars_physical_ephemeris", [](double T) {
    SphericalCoord helio{2.0, 0.02, 1.5}, geo{2.2, 0.02, 0.9};
    MarsPhysical m{};
    mars_physical_ephemeris(T, helio, earth_helio, geo, eps, 0, 0, m);
    return std::vector{m.ds, m.de, m.omega, m.p};
  });
  expect_bounded("saturn_rings", [](double T) {
    SphericalCoord helio{3.0, 0.03, 9.5}, geo{3.1, 0.03, 8.8};
    SaturnRings r{};
    saturn_rings(T, helio, geo, eps, 0, 0, r);
    return std::vector{r.b_earth, r.b_sun, r.p, r.delta_u, r.minor_axis};
  });
  expect_bounded("moon_physical_ephemeris", [](double T) {
    SphericalCoord moon{1.0, 0.05, 385000.0};
    MoonPhysical m{};
    moon_physical_ephemeris(T, moon, {2.0, 0.0, 1.0}, eps, 0, 0, m);
    return std::vector{m.l, m.b, m.p};
  });
  expect_bounded("sun_physical_ephemeris", [](double T) {
    SunPhysical s{};
    sun_physical_ephemeris(T, 1.0, eps, 0, s);
    return std::vector{s.p, s.b0, s.l0};
  });
}

TEST(BoundsPhysical, CarringtonRotationsAtTheEndsOfInt) {
  // The first rotation at the most negative and the most positive int must still come out finite.
  for (const int n : {INT_MIN, INT_MAX}) EXPECT_TRUE(std::isfinite(carrington_start(n))) << n;
  struct Case { double T; int n; };
  // Times past the range of int saturate: 1e10 and 1e300 centuries give INT_MAX, -1e10 gives
  // INT_MIN, and a NaN time gives INT_MIN too.
  const Case cases[] = {{1e10, INT_MAX}, {1e300, INT_MAX}, {-1e10, INT_MIN}, {test::nan, INT_MIN}};
  for (const Case& c : cases) EXPECT_EQ(carrington_number(jd_of(c.T)), c.n) << c.T;
}

}  // namespace
