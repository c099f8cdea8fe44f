// Reductions at times far outside their theories, and the Sun's apparent
// place for records whose date or hour ran away.

#include <gtest/gtest.h>

#include <cmath>

#include "syzygy/testing/bounds_fixture.hpp"
#include "syzygy/syzygy.hpp"

namespace {

using namespace syzygy;
using syzygy::test::expect_bounded;

// A fixed obliquity, so that the time argument is the only thing that varies.
constexpr double eps = syzygy::test::j2000_obliquity;

// Each lambda wraps one routine as a function of T alone and returns its outputs for
// expect_bounded.
TEST(BoundsReduce, RoutinesOfTimeFinishAtRunawayTimes) {
  expect_bounded("sun_true_longitude", [](double T) {
    double theta, e;
    sun_true_longitude(T, theta, e);
    return std::vector{theta, e};
  });
  expect_bounded("annual_aberration", [](double T) {
    double a = 1.0, d = 0.3;
    annual_aberration(T, eps, aberration_with_eccentricity, a, d);
    return std::vector{a, d};
  });
  expect_bounded("nutation", [](double T) {
    double dpsi, deps;
    nutation(T, dpsi, deps);
    return std::vector{dpsi, deps};
  });
  expect_bounded("mean_obliquity", [](double T) { return std::vector{mean_obliquity(T)}; });
  expect_bounded("equinox_correction", [](double T) { return std::vector{equinox_correction(T)}; });
  expect_bounded("precess_fk5", [](double T) {
    double a = 1.0, d = 0.3, b = 1.0, e = 0.3;
    // The runaway T is tried both as the end epoch and as the start epoch.
    precess_fk5(0.0, T, a, d);
    precess_fk5(T, 0.0, b, e);
    return std::vector{a, d, b, e};
  });
  expect_bounded("precess_fk4", [](double T) {
    double a = 1.0, d = 0.3;
    precess_fk4(-0.5, T, a, d);
    return std::vector{a, d};
  });
}

TEST(BoundsReduce, SunApparentPlaceForRunawayRecords) {
  // Loaded once and shared by every case below.
  const PlanetTerms terms = PlanetTerms::load(SYZYGY_TERMS_DIR);
  // A 13-digit date typo, extra hours of 1e20, a time zone of 1e20 hours.
  struct Case { double date, hour, zone_days; };
  const Case cases[] = {
      {2024010240402.0, 16.00, 0.0},
      {2024.0102, 1e20, 0.0},
      {2024.0102, 16.00, 1e20 / 24},
      {-500000000.0101, 12.00, 0.0},
      {2024.0102, test::nan, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.date << " " << c.hour << " zone " << c.zone_days);
    CalendarDate local{0, 0, 0};
    // The date is split into a calendar date first; the hour is added afterwards as a fraction of
    // a day.
    split_date(c.date, local);
    local.day += hms_to_radians(c.hour) / two_pi;  // radians to days
    PullSite site;
    site.latitude = 0.7;
    // Subtracting the zone in days turns the local Julian day into a universal one.
    const SunApparent s = sun_apparent_topocentric(julian_day(local) - c.zone_days, site, terms);
    // Only infinities fail the check; a NaN result, as from the NaN hour case, is accepted.
    for (const double v : {s.right_ascension, s.declination, s.azimuth, s.altitude})
      EXPECT_FALSE(std::isinf(v));
  }
}

}  // namespace
