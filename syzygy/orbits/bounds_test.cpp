// Orbits at times far outside the mean elements' range, extreme anomalies,
// and body codes outside the element and photometry tables.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "syzygy/testing/bounds_fixture.hpp"
#include "syzygy/syzygy.hpp"

namespace {

using namespace syzygy;
using syzygy::test::expect_bounded;
using syzygy::test::nan;

// Shorthand for the fixture's obliquity, which the position routines below take as an argument.
constexpr double eps = syzygy::test::j2000_obliquity;

TEST(BoundsOrbits, RoutinesOfTimeFinishAtRunawayTimes) {
  // Bodies 1 to 8 are the codes with element rows; the next test shows that 0, 9 and codes beyond
  // give NaN.
  for (int body = 1; body <= 8; ++body) {
    SCOPED_TRACE(testing::Message() << "body " << body);
    // Each lambda maps a time T to the values that expect_bounded inspects, so the fixture chooses
    // the far-off times and the routines only have to answer them.
    expect_bounded("planet_elements", [body](double T) {
      OrbitalElements el{};
      planet_elements(T, body, 3, el);
      return std::vector{el.mean_anomaly, el.semi_major_axis, el.eccentricity, el.inclination};
    });
    expect_bounded("planet_position_from_elements", [body](double T) {
      RectCoord p{};
      planet_position_from_elements(T, body, 0, eps, p);
      return std::vector{p.x, p.y, p.z};
    });
  }
  // Eccentricities below, at and above the parabolic value 1. The frame constants are computed
  // once per element set and reused for every T.
  for (const double e : {0.5, 1.0, 1.02, 0.98}) {
    SCOPED_TRACE(testing::Message() << "e = " << e);
    OrbitalElements el{};
    el.epoch = 0.1;
    el.mean_anomaly = 1.0;
    el.semi_major_axis = 3.0;
    el.perihelion_distance = 0.6;
    el.mean_motion = 0.0033;
    el.eccentricity = e;
    el.argument_of_perihelion = 1.2;
    el.ascending_node = 0.8;
    el.inclination = 0.2;
    OrbitFrameConstants c{};
    orbit_frame_constants(el, eps, c);
    expect_bounded("orbit_position", [&](double T) {
      RectCoord p{};
      orbit_position(T, el, c, p);
      return std::vector{p.x, p.y, p.z};
    });
  }
}

TEST(BoundsOrbits, BodyCodesOutsideTheTablesGiveNaN) {
  for (const int body : {-1, 0, 9, 10, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(testing::Message() << "body " << body);
    OrbitalElements el{};
    planet_elements(0.1, body, 3, el);
    // Every field, the epoch included, must come back NaN rather than zero or a neighbouring row's
    // value.
    for (const double v : {el.epoch, el.mean_anomaly, el.semi_major_axis, el.perihelion_distance,
                           el.mean_motion, el.eccentricity, el.longitude_of_perihelion,
                           el.argument_of_perihelion, el.ascending_node, el.inclination})
      EXPECT_TRUE(std::isnan(v));
    RectCoord p{};
    planet_position_from_elements(0.1, body, 3, eps, p);
    EXPECT_TRUE(std::isnan(p.x) && std::isnan(p.y) && std::isnan(p.z));
  }
  // The photometry and size tables accept 0 and 9, unlike the element table, so only codes beyond
  // both ends are tried here; semidiameter must also set polar to NaN.
  for (const int body : {-1, 10, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(testing::Message() << "body " << body);
    EXPECT_TRUE(std::isnan(planet_magnitude(body, 1.5, 0.8, 0.3, 0.01, 0.1)));
    double polar = 0;
    EXPECT_TRUE(std::isnan(semidiameter(body, 1.0, polar)));
    EXPECT_TRUE(std::isnan(polar));
  }
  // The table's ends still read their rows.
  double polar = 0;
  EXPECT_NEAR(semidiameter(9, 1.0, polar), 2.07, 1e-12);
  EXPECT_TRUE(std::isfinite(planet_magnitude(0, 1.0, 1.0, 0.0, 0.0, 0.0)));
}

TEST(BoundsOrbits, KeplerSolversStopOnExtremeArguments) {
  // The arguments run from very large to near the largest double, plus NaN. The elliptic solver
  // must stay within ±π or pass NaN through, and neither parabolic solver may return infinity.
  for (const double x : {1e17, -1e300, 1.7e308, nan}) {
    SCOPED_TRACE(testing::Message() << "x = " << x);
    const double v = true_anomaly_elliptic(x, 0.99);
    EXPECT_TRUE(std::isnan(x) ? std::isnan(v) : std::fabs(v) <= 3.1415926535897931);
    EXPECT_FALSE(std::isinf(true_anomaly_parabolic(x, 0.5)));
    EXPECT_FALSE(std::isinf(true_anomaly_near_parabolic(x, 0.5, 1.01)));
  }
}

}  // namespace
