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
  const syzygy::Sky series(planet_terms);
  const syzygy::Sky kernel(
      syzygy::Ephemeris::load(std::string(SYZYGY_SOURCE_DIR) + "/syzygy/ephem/testdata/de405-2024-01.bsp"));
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
          const syzygy::RecordPull a = syzygy::record_pull(site, r, series);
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
  const syzygy::Sky kernel(syzygy::Ephemeris::load(path));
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

// A latitude of +-90 degrees is the pole itself on every path: the series, the
// kernel and the tide at the site gravity makes of a header give what a site
// 1e-6 degree from the pole on the same meridian gives (0.11 m away: the
// horizon tilts by 1.75e-8 rad, the pull's size moves by 1e-12). Catches a
// latitude carried just past pi/2 by the packed scale: the series then answer
// for the other pole, the kernel and the tide with NaN.
TEST(RecordPull, PoleLatitudeIsThePole) {
  const syzygy::Sky planet_terms(syzygy::PlanetTerms::load(SYZYGY_TERMS_DIR));
  const syzygy::Sky kernel(
      syzygy::Ephemeris::load(std::string(SYZYGY_SOURCE_DIR) + "/syzygy/ephem/testdata/de405-2024-01.bsp"));
  EXPECT_EQ(syzygy::latitude_from_packed(90), syzygy::half_pi);
  EXPECT_EQ(syzygy::latitude_from_packed(-90), -syzygy::half_pi);
  EXPECT_EQ(syzygy::latitude_from_packed(90, 1.0), syzygy::half_pi);  // typed answers
  for (const double lat : {89.5959, -89.5959, 48.3, -33.52})  // elsewhere: the split as before
    EXPECT_EQ(syzygy::latitude_from_packed(lat), syzygy::dms_to_radians(lat * syzygy::packed_scale)) << lat;

  const Record r{20240115, 12.0, 0, 8};
  for (const double lat : {90.0, -90.0}) {
    for (const double lon : {0.0, -45.3}) {  // dd.mmss, west positive
      SCOPED_TRACE(testing::Message() << "latitude " << lat << " longitude " << lon);
      const syzygy::PullSite pole = syzygy::pull_site_from_header({lat, lon, 0, ""});
      syzygy::PullSite near = pole;
      near.latitude = std::copysign(90 - 1e-6, lat) * rad_per_deg;
      const syzygy::RecordPull series[2] = {syzygy::record_pull(pole, r, planet_terms),
                                            syzygy::record_pull(near, r, planet_terms)};
      const syzygy::RecordPull on_kernel[2] = {syzygy::record_pull(pole, r, kernel),
                                               syzygy::record_pull(near, r, kernel)};
      for (const auto* p : {series, on_kernel}) {
        EXPECT_NEAR(p[0].total.magnitude, p[1].total.magnitude, 1e-9 * p[1].total.magnitude);
        // The step of 1e-6 degree tilts the horizon by 1.75e-8 rad.
        EXPECT_NEAR(p[0].total.altitude, p[1].total.altitude, 2.5e-8);  // radians
        EXPECT_NEAR(p[0].total.azimuth, p[1].total.azimuth, 1e-6);
        EXPECT_NEAR(p[0].total.z, p[1].total.z, 2.5e-8 * p[1].total.magnitude);
      }
      const double jd = series[0].jd_ut;
      const syzygy::TidalAcceleration tide[2] = {
          syzygy::tidal_acceleration(planet_terms, {pole.latitude, pole.longitude, 0.0}, syzygy::Instant::from_ut1(jd)),
          syzygy::tidal_acceleration(planet_terms, {near.latitude, near.longitude, 0.0}, syzygy::Instant::from_ut1(jd))};
      const double nm = 1e-9;  // m/s^2
      EXPECT_NEAR(tide[0].total.up, tide[1].total.up, 1e-4 * nm);
      EXPECT_NEAR(tide[0].total.north, tide[1].total.north, 1e-4 * nm);
      EXPECT_NEAR(tide[0].total.east, tide[1].total.east, 1e-4 * nm);
    }
  }
}

}  // namespace
