/*
 * Tests pin the series path to sun_apparent_topocentric exactly, and check that out-of-domain
 * inputs give NaN throughout while a sky without the Sun throws. They also check that the kernel
 * path agrees with the series within ten arcseconds in the south-based azimuth frame, and throws
 * past the kernel's span.
 */
#include "syzygy/pull/sun_direction.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "syzygy/core/units.hpp"
#include "syzygy/observe/place.hpp"
#include "syzygy/testing/de405_kernel.hpp"
#include "syzygy/testing/skies.hpp"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

using syzygy::test::series_sky;

// Builds a site from degrees, longitude east positive, converted to the radians PullSite holds.
syzygy::PullSite site(double lat_deg, double east_deg, double height_m) {
  syzygy::PullSite s;
  s.latitude = lat_deg * syzygy::rad_per_deg;
  s.longitude = east_deg * syzygy::rad_per_deg;
  s.height_m = height_m;
  return s;
}

// Exact equality, not a tolerance: the series path must pass the pipeline's values through
// untouched.
TEST(SunDirection, SeriesIsThePublishedPipelineBitForBit) {
  for (const double jd : {2451545.0, 2460400.3, 2433282.75}) {
    for (const syzygy::PullSite& s : {site(48.5, 2.35, 35), site(-33.9, 151.2, 0), site(69.6, -18.9, 8)}) {
      const syzygy::SunApparent ref = syzygy::sun_apparent_topocentric(jd, s, *series_sky().terms());
      const syzygy::SunDirection d = syzygy::sun_direction(series_sky(), syzygy::Instant::from_ut1(jd), s);
      EXPECT_EQ(d.right_ascension, ref.right_ascension);
      EXPECT_EQ(d.declination, ref.declination);
      EXPECT_EQ(d.azimuth, ref.azimuth);
      EXPECT_EQ(d.altitude, ref.altitude);
    }
  }
}

TEST(SunDirection, InputsOutsideTheDomainGiveNaN) {
  struct Case { double jd; syzygy::PullSite s; };
  // Covers a Julian Day below zero, the exclusive limit 1e9, a NaN time, a NaN latitude and a NaN
  // height.
  const Case cases[] = {{-1.0, site(10, 10, 0)}, {1e9, site(10, 10, 0)}, {nan, site(10, 10, 0)},
                        {2451545.0, site(nan, 10, 0)}, {2451545.0, site(10, 10, nan)}};
  for (const Case& c : cases) {
    const syzygy::SunDirection d = syzygy::sun_direction(series_sky(), syzygy::Instant::from_ut1(c.jd), c.s);
    EXPECT_TRUE(std::isnan(d.right_ascension) && std::isnan(d.declination) && std::isnan(d.azimuth) &&
                std::isnan(d.altitude))
        << c.jd;
  }
  // A default-constructed Sky has no source for the Sun.
  EXPECT_THROW(syzygy::sun_direction(syzygy::Sky(), syzygy::Instant::from_ut1(2451545.0), site(10, 10, 0)),
               syzygy::CoverageError);
}

TEST(SunDirection, KernelAgreesWithTheSeriesInThePullsFrame) {
  // Both conventions of azimuth (from the south, westward) and both
  // longitudes (east positive) must match: a sign or a half turn off would
  // put the two degrees apart. The sources differ by Delta-T's few arcseconds
  // of the Sun's motion and the series' own errors.
  const auto& k = syzygy::test::de405_kernel();
  // The span's midpoint keeps the instant inside the kernel's coverage.
  const double jd = 0.5 * (k.first_jd + k.last_jd);
  for (const syzygy::PullSite& s : {site(48.5, 2.35, 35), site(-33.9, 151.2, 0), site(69.6, -18.9, 8)}) {
    const syzygy::Instant at = syzygy::Instant::from_ut1(jd);
    const syzygy::SunDirection kernel = syzygy::sun_direction(syzygy::test::de405_sky(), at, s);
    const syzygy::SunDirection series = syzygy::sun_direction(series_sky(), at, s);
    constexpr double tol = 10 * syzygy::rad_per_arcsec;
    EXPECT_NEAR(kernel.altitude, series.altitude, tol);
    // remainder folds the azimuth difference into [-pi, pi], so -pi+e against pi-e counts as 2e
    // apart. cos(altitude) turns it into an angle on the sky.
    EXPECT_NEAR(std::remainder(kernel.azimuth - series.azimuth, syzygy::two_pi) * std::cos(series.altitude), 0, tol);
    EXPECT_NEAR(kernel.declination, series.declination, tol);
    // The kernel's azimuth must land in the half-open [-pi, pi) that azimuth_from_south produces.
    EXPECT_GE(kernel.azimuth, -syzygy::pi);
    EXPECT_LT(kernel.azimuth, syzygy::pi);
  }
  // 400 days past the last covered day lies outside the kernel's span.
  EXPECT_THROW(syzygy::sun_direction(syzygy::test::de405_sky(), syzygy::Instant::from_ut1(k.last_jd + 400),
                                     site(10, 10, 0)),
               syzygy::EphemerisError);
}

}  // namespace
