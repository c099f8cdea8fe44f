// The pull on a JPL kernel against the series' pull, and the kernel's
// coverage errors. The pull's instants and physical sense are tested with the
// gravity program's state routines, which write it into a state.

#include "syzygy/pull/record_force.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "syzygy/syzygy.hpp"

namespace {

using Record = syzygy::DataRecord;
using syzygy::rad_per_deg;

// The pull from the fixture kernel (DE405, 2024 January) against the series'
// pull: the same model on other places. The series omit Delta-T (69 s in
// 2024: some 40" of the Moon's motion, 2.8" of the Sun's); the Moon's series is
// good to about 12" and 12 km, the Sun's to 1". The largest differences seen
// at these sites: the Moon 47" in direction and 7.7 km, the Sun 3.2" and 8e-8
// of its distance, the total 1.6e-5 of its size (the Sun's direction).
TEST(RecordPull, KernelAgreesWithTheSeries) {
  const syzygy::PlanetTerms planet_terms = syzygy::PlanetTerms::load(SYZYGY_TERMS_DIR);
  const syzygy::Ephemeris kernel =
      syzygy::Ephemeris::load(std::string(SYZYGY_SOURCE_DIR) + "/syzygy/ephem/testdata/de405-2024-01.bsp");
  const syzygy::DataSite sites[] = {{40.4251, 74.0021, -5, ""}, {-33.52, -151.13, 10, ""}, {69.39, -18.57, 1, ""}};
  const double arcsec = rad_per_deg / 3600;
  double worst_moon = 0, worst_sun = 0, worst_moon_km = 0, worst_sun_rel = 0, worst_total = 0;
  // The angle between two directions given as azimuth and altitude.
  auto separation = [](const syzygy::BodyPull& a, const syzygy::BodyPull& b) {
    const double c = std::sin(a.altitude) * std::sin(b.altitude) +
                     std::cos(a.altitude) * std::cos(b.altitude) * std::cos(a.azimuth - b.azimuth);
    return std::acos(std::min(1.0, c));
  };
  for (const syzygy::DataSite& header : sites)
    for (long day = 2; day <= 25; day += 3)
      for (const double hour : {0.0, 7.3, 13.45, 21.5959})
        for (const double extra : {0.0, -10.5, 30.0}) {
          const Record r{20240100 + day, hour, extra, 8};
          SCOPED_TRACE(testing::Message() << header.latitude << " " << r.date << " " << hour << " " << extra);
          const syzygy::PullSite site = syzygy::pull_site_from_header(header);
          const syzygy::RecordPull a = syzygy::record_pull(site, r, planet_terms);
          const syzygy::RecordPull b = syzygy::record_pull(site, r, kernel);
          EXPECT_EQ(a.jd_ut, b.jd_ut);
          EXPECT_EQ(a.jd_ut_moon, b.jd_ut_moon);
          worst_moon = std::max(worst_moon, separation(a.moon, b.moon));
          worst_sun = std::max(worst_sun, separation(a.sun, b.sun));
          worst_moon_km = std::max(worst_moon_km, std::abs(a.moon.distance_km - b.moon.distance_km));
          worst_sun_rel = std::max(worst_sun_rel, std::abs(a.sun.distance_km / b.sun.distance_km - 1));
          const double d = std::hypot(std::hypot(a.total.x - b.total.x, a.total.y - b.total.y), a.total.z - b.total.z);
          worst_total = std::max(worst_total, d / b.total.magnitude);
        }
  EXPECT_LT(worst_moon, 60 * arcsec) << worst_moon / arcsec;   // 40" of Delta-T and 12" of series
  EXPECT_LT(worst_sun, 5 * arcsec) << worst_sun / arcsec;      // 3" of Delta-T and 1" of series
  EXPECT_LT(worst_moon_km, 20.0) << worst_moon_km;             // 12 km and the motion in 69 s
  EXPECT_LT(worst_sun_rel, 1e-6) << worst_sun_rel;
  EXPECT_LT(worst_total, 2.5e-5) << worst_total;  // the Sun's direction dominates: 5" = 2.4e-5 rad
}

// An instant the kernel does not cover: the error names the body, the record's
// instant and the kernel's file and span.
TEST(RecordPull, InstantOutsideTheKernelIsNamed) {
  const std::string path = std::string(SYZYGY_SOURCE_DIR) + "/syzygy/ephem/testdata/de405-2024-01.bsp";
  const syzygy::Ephemeris kernel = syzygy::Ephemeris::load(path);
  const syzygy::PullSite site = syzygy::pull_site_from_header({40.4251, 74.0021, -5, ""});
  struct Case { Record r; const char* names; };
  const Case cases[] = {{{20240315, 12.0, 0, 8}, "the Moon at 2024-03-15T17:00:00.0Z"},
                        {{20231101, 12.0, 0, 8}, "the Moon at 2023-11-01T17:00:00.0Z"},
                        // The Moon's instant inside, the Sun's (without the extra hours) outside.
                        {{20231224, 12.0, 72, 8}, "the Sun at 2023-12-24T17:00:00.0Z"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    try {
      syzygy::record_pull(site, c.r, kernel);
      ADD_FAILURE() << "no error";
    } catch (const syzygy::EphemerisError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.find(c.names), 0u) << what;
      EXPECT_NE(what.find("de405-2024-01.bsp"), std::string::npos) << what;
      EXPECT_NE(what.find("covers"), std::string::npos) << what;
    }
  }
}

}  // namespace
