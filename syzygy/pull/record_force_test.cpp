// The record computation: instants, and the physical sense of the Sun's and
// the Moon's combined pull.

#include "syzygy/pull/record_force.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "syzygy/syzygy.hpp"

namespace {

using Force = syzygy::RecordForce;
using Record = syzygy::DataRecord;
using syzygy::EphemerisState;

const std::string terms = std::string(SYZYGY_TERMS_DIR) + "/";
using syzygy::rad_per_deg;
constexpr double day_hours = 24;

// A site from its header values (dd.mmss, west positive; zone in hours east).
EphemerisState site(double lat, double lon, double zone_hours) {
  EphemerisState s;
  s.latitude = syzygy::dms_to_radians(lat * syzygy::packed_scale);
  s.longitude = syzygy::dms_to_radians(lon * syzygy::packed_scale);
  s.time_zone = zone_hours / day_hours;
  return s;
}

TEST(RecordForce, DatesOfTwoAndFourDigitYears) {
  EphemerisState a = site(40.4251, 74.0021, -5), b = a;
  const Force fa = syzygy::record_force(a, Record{981216, 10.30, 0}, terms);
  const Force fb = syzygy::record_force(b, Record{19981216, 10.30, 0}, terms);
  // 1900 + 98.1216 and 1998.1216 differ in the last bits: the same instant to 1 ms.
  EXPECT_NEAR(fa.magnitude, fb.magnitude, 1e-12 * fa.magnitude);
  EXPECT_NEAR(fa.azimuth, fb.azimuth, 1e-7);  // 0.02"
  EXPECT_EQ(a.calendar.year, 1998);

  EphemerisState c = a;
  syzygy::record_force(c, Record{101, 12.0, 0}, terms);  // YYMMDD: always the 1900s
  EXPECT_EQ(c.calendar.year, 1900);
  EXPECT_EQ(c.calendar.month, 1);
  syzygy::record_force(c, Record{1011216, 12.0, 0}, terms);
  EXPECT_EQ(c.calendar.year, 101);
  EXPECT_EQ(c.calendar.month, 12);
}

TEST(RecordForce, UniversalTimeIsLocalTimeMinusZone) {
  EphemerisState s = site(48.5, -2.2, +1);
  syzygy::record_force(s, Record{20240615, 12.00, 0}, terms);
  // Paris noon is 11:00 UT.
  const double jd_11h_ut = syzygy::julian_day(syzygy::CalendarDate{2024, 6, 15 + 11 / day_hours});
  // To 2e-7 day (the date split stores a day a hair, 1e-7, above its value).
  EXPECT_NEAR(s.t_ut, syzygy::julian_centuries(jd_11h_ut), 2e-7 / 36525);

  // hh.mm splits as written: 2.11 is 2 h 11 min, not 40 s more.
  syzygy::record_force(s, Record{20240615, 2.11, 0}, terms);
  const double jd = syzygy::julian_day(syzygy::CalendarDate{2024, 6, 15 + (2 + 11 / 60.0 - 1) / day_hours});
  EXPECT_NEAR(s.t_ut, syzygy::julian_centuries(jd), 2e-7 / 36525);
}

TEST(RecordForce, ExtraHoursMoveOnlyTheMoon) {
  EphemerisState a = site(40.4251, 74.0021, -5), b = a;
  const Force fa = syzygy::record_force(a, Record{20240102, 16.0, 0}, terms);
  const Force fb = syzygy::record_force(b, Record{20240102, 16.0, 2.0}, terms);
  // The Sun pipeline leaves its own instant and place in the state.
  EXPECT_EQ(a.t_ut, b.t_ut);
  EXPECT_EQ(a.right_ascension, b.right_ascension);
  EXPECT_EQ(a.declination, b.declination);
  EXPECT_NE(a.moon_azimuth, b.moon_azimuth);
  EXPECT_NE(a.moon_geo.radius, b.moon_geo.radius);
  EXPECT_NE(fa.azimuth, fb.azimuth);
  // The Sun's distance is taken at the Moon's instant.
  EXPECT_NE(a.sun_geo.radius, b.sun_geo.radius);
  // After a record the working place holds the force direction.
  EXPECT_EQ(b.azimuth, fb.azimuth);
  EXPECT_EQ(b.altitude, fb.altitude);
}

TEST(RecordForce, MagnitudeWithinTheDistancesExtremes) {
  // Sun 0.983-1.017 AU, Moon 356,000-407,000 km.
  const double sun_max = 8.004e44 / std::pow(0.983 * syzygy::km_per_au * 1e3, 2);
  const double sun_min = 8.004e44 / std::pow(1.017 * syzygy::km_per_au * 1e3, 2);
  const double moon_max = 2.953476e37 / std::pow(356000e3, 2);
  EphemerisState s = site(40.4251, 74.0021, -5);
  for (long day = 1; day <= 28; day += 3)
    for (int month = 1; month <= 12; ++month) {
      const Record r{20240000 + month * 100 + day, 9.45, 0};
      const Force f = syzygy::record_force(s, r, terms);
      SCOPED_TRACE(r.date);
      EXPECT_GT(f.magnitude, sun_min - moon_max);
      EXPECT_LT(f.magnitude, sun_max + moon_max);
      EXPECT_NEAR(std::hypot(std::hypot(f.x, f.y), f.z), f.magnitude, 1e-9 * f.magnitude);
      EXPECT_GT(f.azimuth, -syzygy::pi);
      EXPECT_LE(f.azimuth, syzygy::pi);
    }
}

TEST(RecordForce, PointsDueSouthAtLocalApparentNoon) {
  // 2024 November 3: the equation of time is +16.4 min. Local apparent noon at
  // Greenwich is 11:43.6 UT; in Paris (2 deg 21' east, zone +1) 12:34.2 local.
  struct Case { double lat, lon, zone, hour; };
  const Case cases[] = {{51.2837, 0.0, 0, 11.4336}, {48.5124, -2.2108, +1, 12.3412}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    EphemerisState s = site(c.lat, c.lon, c.zone);
    const Force f = syzygy::record_force(s, Record{20241103, c.hour, 0}, terms);
    // The Sun dominates; the Moon turns the total by at most about 0.5 deg.
    EXPECT_NEAR(f.azimuth / rad_per_deg, 0.0, 1.0);
    EXPECT_GT(f.altitude, 0.0);
  }
}

TEST(RecordForce, DirectionSwingsWithTheMoonThroughADay) {
  // Extra hours move the Moon alone: the total swings about the Sun's pull by
  // the Moon's, about 1/180 of it, as the Moon rises and sets.
  EphemerisState s = site(40.4251, 74.0021, -5);
  double zmin = 1e30, zmax = -1e30, ymin = 1e30, ymax = -1e30, moon_force = 0;
  bool moon_up = false, moon_down = false;
  for (int h = 0; h < 25; ++h) {
    const Force f = syzygy::record_force(s, Record{20240102, 16.0, double(h)}, terms);
    zmin = std::min(zmin, f.z), zmax = std::max(zmax, f.z);
    ymin = std::min(ymin, f.y), ymax = std::max(ymax, f.y);
    moon_force = 2.953476e37 / std::pow(s.moon_geo.radius * 1e3, 2);
    (s.moon_altitude > 0 ? moon_up : moon_down) = true;
  }
  EXPECT_TRUE(moon_up && moon_down);
  EXPECT_GT(zmax - zmin, 0.8 * moon_force);
  EXPECT_LT(zmax - zmin, 2.05 * moon_force);
  EXPECT_GT(ymax - ymin, 0.8 * moon_force);
  EXPECT_LT(ymax - ymin, 2.05 * moon_force);
}

TEST(RecordForce, MissingTermsGiveNaN) {
  EphemerisState s = site(40.4251, 74.0021, -5);
  testing::internal::CaptureStdout();
  const Force f = syzygy::record_force(s, Record{20240102, 16.0, 0}, "/nonexistent-folder/");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::isnan(f.magnitude));
  EXPECT_NE(out.find("Index file not found !!!"), std::string::npos);
}

// The record step by step through the library's published routines, each
// evaluating what it needs on its own: the Moon's instant (with the extra
// hours) for the Earth orientation and the Sun's distance, then the Sun's
// apparent-place pipeline on the record's instant, reading the terms again.
Force step_by_step(EphemerisState& s, const Record& r) {
  using namespace syzygy;
  s.date_ymd = r.date / 10000 > 99 ? r.date * 0.0001 : 1900 + r.date * 0.0001;
  set_record_calendar(s, s.date_ymd, r.hour * syzygy::packed_scale);
  s.t_ut = julian_centuries((julian_day(s.calendar) + r.extra_hours * (1.0 / 24)) - s.time_zone);
  s.eps_mean = mean_obliquity(s.t_ut);
  nutation(s.t_ut, s.delta_psi, s.delta_eps);
  s.local_sidereal = (mean_sidereal_time(s.t_ut) + std::cos(s.eps_mean) * s.delta_psi) - s.longitude;
  observer_geocentric(s.latitude, s.height, s.rho_cos_phi, s.rho_sin_phi);
  s.sun_geo = sun_geocentric_from_files(terms.c_str(), s.t_ut);
  moon_position(s.t_ut, s.moon_geo);
  s.moon_parallax = std::asin(earth_equatorial_radius_km / s.moon_geo.radius);
  s.sun_geo.radius *= km_per_au;
  ecliptic_to_equatorial(s.moon_geo.longitude + s.delta_psi, s.moon_geo.latitude, s.eps_mean + s.delta_eps,
                         s.right_ascension, s.declination);
  double semidiameter = 0;
  topocentric_rect(std::sin(s.moon_parallax), s.local_sidereal, s.rho_cos_phi, s.rho_sin_phi,
                   s.right_ascension, s.declination, semidiameter);
  equatorial_to_horizontal(s.right_ascension, s.declination, s.local_sidereal, s.latitude, s.azimuth,
                           s.altitude);
  s.moon_azimuth = s.azimuth;
  s.moon_altitude = s.altitude;
  sun_apparent_place(s, terms.c_str());
  const double f_sun = 8.004e44 / s.sun_geo.radius / s.sun_geo.radius * 1e-6;
  const double f_moon = 2.953476e37 / s.moon_geo.radius / s.moon_geo.radius * 1e-6;
  Force f;
  f.x = (std::cos(s.moon_azimuth) * f_moon) * std::cos(s.moon_altitude) +
        (std::cos(s.azimuth) * f_sun) * std::cos(s.altitude);
  f.y = (std::sin(s.moon_azimuth) * f_moon) * std::cos(s.moon_altitude) +
        (std::sin(s.azimuth) * f_sun) * std::cos(s.altitude);
  f.z = std::sin(s.altitude) * f_sun + std::sin(s.moon_altitude) * f_moon;
  f.magnitude = std::sqrt((f.x * f.x + f.y * f.y) + f.z * f.z);
  f.altitude = std::asin(f.z / f.magnitude);
  f.azimuth = std::atan2(f.y, f.x);
  s.altitude = f.altitude;
  s.azimuth = f.azimuth;
  return f;
}

// Whether the record's computation, which evaluates the Earth's series, the
// nutation and the sidereal time once when the two instants coincide, leaves
// every number of the state and of the force exactly as the step-by-step path.
TEST(RecordForce, SameBitsAsEachRoutineOnItsOwn) {
  using S = EphemerisState;
  constexpr double S::*scalars[] = {&S::rho_cos_phi, &S::rho_sin_phi, &S::date_ymd, &S::t_ut,
                                    &S::eps_mean, &S::delta_psi, &S::delta_eps, &S::local_sidereal,
                                    &S::moon_parallax, &S::right_ascension, &S::declination,
                                    &S::azimuth, &S::altitude, &S::moon_azimuth, &S::moon_altitude};
  constexpr syzygy::SphericalCoord S::*places[] = {&S::moon_geo, &S::sun_geo, &S::sun_helio,
                                                   &S::earth_helio, &S::sun_from_earth};
  const Record records[] = {{20240102, 16.0, 0},    {981216, 10.30, 0},  {20991231, 23.5959, -0.0},
                            {19000101, 0.0, 0},     {20240102, 16.0, 2}, {20240102, 16.0, -7.25},
                            {20240102, 16.0, 1e-13}};
  for (const Record& r : records) {
    SCOPED_TRACE(testing::Message() << r.date << " " << r.hour << " " << r.extra_hours);
    EphemerisState a = site(-33.52, -151.13, 10), b = a;
    const Force fa = syzygy::record_force(a, r, terms);
    const Force fb = step_by_step(b, r);
    for (const double S::*m : scalars) EXPECT_EQ(a.*m, b.*m);
    for (const syzygy::SphericalCoord S::*m : places) {
      EXPECT_EQ((a.*m).longitude, (b.*m).longitude);
      EXPECT_EQ((a.*m).latitude, (b.*m).latitude);
      EXPECT_EQ((a.*m).radius, (b.*m).radius);
    }
    for (const double Force::*m : {&Force::magnitude, &Force::azimuth, &Force::altitude, &Force::x,
                                   &Force::y, &Force::z})
      EXPECT_EQ(fa.*m, fb.*m);
  }
}

// The value routine against the published one on a state set up as the
// program did: the same bits in every result, at sites of both hemispheres and
// both sides of Greenwich, with and without extra hours, both date forms.
TEST(RecordPull, SameBitsAsThePublishedStateRoutine) {
  const syzygy::PlanetTerms planet_terms = syzygy::PlanetTerms::load(SYZYGY_TERMS_DIR);
  const syzygy::DataSite sites[] = {{40.4251, 74.0021, -5, ""}, {-33.52, -151.13, 10, ""},
                                    {48.3, -2.2, 1, ""},        {-89.5959, 179.5959, -14, ""}};
  const Record records[] = {{20240102, 16.0, 0},   {981216, 10.30, 0},  {20991231, 23.5959, -0.0},
                            {1011216, 0.0, 0},     {20240102, 16.0, 2}, {20240102, 16.0, -7.25},
                            {20240102, 16.0, 1e-13}, {47170605, 12.0, 36}};
  for (const syzygy::DataSite& header : sites)
    for (const Record& r : records) {
      SCOPED_TRACE(testing::Message() << header.latitude << " " << r.date << " " << r.hour << " " << r.extra_hours);
      EphemerisState s;
      s.latitude = syzygy::dms_to_radians(header.latitude * syzygy::packed_scale);
      s.longitude = syzygy::dms_to_radians(header.longitude * syzygy::packed_scale);
      s.time_zone = header.zone_hours * syzygy::days_per_hour;
      const Force f = syzygy::record_force(s, r, planet_terms);
      const syzygy::PullSite site = syzygy::pull_site_from_header(header);
      EXPECT_EQ(site.longitude, -s.longitude);  // east positive
      const syzygy::RecordPull p = syzygy::record_pull(site, r, planet_terms);
      for (const double Force::*m : {&Force::magnitude, &Force::azimuth, &Force::altitude, &Force::x,
                                     &Force::y, &Force::z})
        EXPECT_EQ(p.total.*m, f.*m);
      EXPECT_EQ(p.jd_ut, syzygy::julian_day(s.calendar) - s.time_zone);  // the tide's instant
      EXPECT_NEAR(p.jd_ut_moon - p.jd_ut, r.extra_hours / day_hours, 1e-9);  // 0.1 ms
      EXPECT_EQ(p.moon.azimuth, s.moon_azimuth);
      EXPECT_EQ(p.moon.altitude, s.moon_altitude);
      EXPECT_EQ(p.moon.distance_km, s.moon_geo.radius);
      EXPECT_EQ(p.sun.distance_km, s.sun_geo.radius);
      // The bodies' pulls add up to the total.
      const double x = p.moon.force_n * std::cos(p.moon.azimuth) * std::cos(p.moon.altitude) +
                       p.sun.force_n * std::cos(p.sun.azimuth) * std::cos(p.sun.altitude);
      const double z = p.moon.force_n * std::sin(p.moon.altitude) + p.sun.force_n * std::sin(p.sun.altitude);
      EXPECT_NEAR(x, p.total.x, 1e-12 * p.total.magnitude);
      EXPECT_NEAR(z, p.total.z, 1e-12 * p.total.magnitude);
    }
}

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

// A latitude of +-90 degrees is the pole itself on every path: the series, the
// kernel and the tide at the site gravity makes of a header give what a site
// 1e-6 degree from the pole on the same meridian gives (0.11 m away: the
// horizon tilts by 1.75e-8 rad, the pull's size moves by 1e-12). Catches a
// latitude carried just past pi/2 by the packed scale: the series then answer
// for the other pole, the kernel and the tide with NaN.
TEST(RecordPull, PoleLatitudeIsThePole) {
  const syzygy::PlanetTerms planet_terms = syzygy::PlanetTerms::load(SYZYGY_TERMS_DIR);
  const syzygy::Ephemeris kernel =
      syzygy::Ephemeris::load(std::string(SYZYGY_SOURCE_DIR) + "/syzygy/ephem/testdata/de405-2024-01.bsp");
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
          syzygy::tidal_acceleration(planet_terms, {pole.latitude, pole.longitude, 0.0}, jd),
          syzygy::tidal_acceleration(planet_terms, {near.latitude, near.longitude, 0.0}, jd)};
      const double nm = 1e-9;  // m/s^2
      EXPECT_NEAR(tide[0].total.up, tide[1].total.up, 1e-4 * nm);
      EXPECT_NEAR(tide[0].total.north, tide[1].total.north, 1e-4 * nm);
      EXPECT_NEAR(tide[0].total.east, tide[1].total.east, 1e-4 * nm);
    }
  }
}

}  // namespace
