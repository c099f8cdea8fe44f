// Times far outside the theories and body codes outside the tables: the Moon,
// the planets, Pluto and the Sun finish at once with finite or NaN results.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "syzygy/testing/bounds_fixture.hpp"
#include "syzygy/ephem/internal/term_sums.hpp"
#include "syzygy/syzygy.hpp"

namespace {

using namespace syzygy;
using syzygy::test::expect_bounded;

constexpr double eps = syzygy::test::j2000_obliquity;

TEST(BoundsEphem, MoonAtRunawayTimes) {
  // The longitude used to be raised by 2pi at a time: endless at 1e6 centuries.
  expect_bounded("moon_position", [](double T) {
    SphericalCoord m{};
    moon_position(T, m);
    if (std::isfinite(m.longitude)) {
      EXPECT_GE(m.longitude, 0.0);
    }
    return std::vector{m.longitude, m.latitude, m.radius};
  });
  expect_bounded("moon_arguments", [](double T) {
    double om, d, m, mp, f, e;
    moon_arguments(T, om, d, m, mp, f, e);
    return std::vector{om, d, m, mp, f, e};
  });
}

TEST(BoundsEphem, PlanetsPlutoAndSunAtRunawayTimes) {
  init_terms_cache(SYZYGY_TERMS_DIR "/");
  for (int body = 0; body < 9; ++body) load_body_terms(body);
  for (int body = 0; body <= 9; ++body) {
    SCOPED_TRACE(testing::Message() << "body " << body);
    expect_bounded("body_heliocentric", [body](double T) {
      SphericalCoord p{};
      body_heliocentric(body, T, p);
      return std::vector{p.longitude, p.latitude, p.radius};
    });
  }
  expect_bounded("sun_rectangular", [](double T) {
    RectCoord a{}, b{};
    sun_rectangular(T, slot_earth_j2000, eps, a);
    sun_rectangular(T, slot_earth, eps, b);
    return std::vector{a.x, a.y, a.z, b.x, b.y, b.z};
  });
  expect_bounded("sun_low_precision", [](double T) {
    SphericalCoord s{};
    sun_low_precision(T, eps, s);
    return std::vector{s.longitude, s.latitude, s.radius};
  });
  free_all_body_terms();
}

TEST(BoundsEphem, BodyCodesOutsideTheSlotsGiveNaN) {
  init_terms_cache(SYZYGY_TERMS_DIR "/");
  for (const int body : {-1, 9, 10, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(testing::Message() << "body " << body);
    load_body_terms(body);  // ignored
    free_body_terms(body);  // ignored
    EXPECT_EQ(term_slot(body).terms, nullptr);
    SphericalCoord p{1, 1, 1};
    terms_heliocentric(body, 0.1, p);
    EXPECT_TRUE(std::isnan(p.longitude) && std::isnan(p.latitude) && std::isnan(p.radius));
    if (body == 9) continue;  // Pluto, from its own series
    p = {1, 1, 1};
    body_heliocentric(body, 0.1, p);
    EXPECT_TRUE(std::isnan(p.longitude) && std::isnan(p.latitude) && std::isnan(p.radius));
    RectCoord r{1, 1, 1};
    sun_rectangular(0.1, body, eps, r);
    EXPECT_TRUE(std::isnan(r.x) && std::isnan(r.y) && std::isnan(r.z));
  }
}

}  // namespace
