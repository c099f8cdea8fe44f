// The published state routines: one record's computation and the Sun's
// apparent place written into an EphemerisState, against the library's value
// routines and against each published routine called on its own.

#include "app/gravity/ephemeris_state.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "syzygy/syzygy.hpp"

namespace {

using Force = syzygy::RecordForce;
using Record = syzygy::DataRecord;
using syzygy::EphemerisState;
using syzygy::rad_per_deg;
constexpr double day_hours = 24;

const syzygy::PlanetTerms& terms() {
  static const syzygy::PlanetTerms loaded = syzygy::PlanetTerms::load(SYZYGY_TERMS_DIR);
  return loaded;
}

// A site from its header values (dd.mmss, west positive; zone in hours east).
EphemerisState site(double lat, double lon, double zone_hours) {
  EphemerisState s;
  s.latitude = syzygy::dms_to_radians(lat * syzygy::packed_scale);
  s.longitude = syzygy::dms_to_radians(lon * syzygy::packed_scale);
  s.time_zone = zone_hours / day_hours;
  s.height = syzygy::record_height_m;
  return s;
}

TEST(SetRecordCalendar, LocalHourAsDayFraction) {
  EphemerisState s;
  syzygy::set_record_calendar(s, 1998.1216, 10.30);
  EXPECT_EQ(s.calendar.year, 1998);
  EXPECT_EQ(s.calendar.month, 12);
  // 10.5 h, plus the 1e-7 day of the date split and the 1e-6 s of the hour split.
  EXPECT_NEAR(s.calendar.day, 16 + 10.5 / 24 + 1e-7 + 1e-6 / 86400, 1e-9);  // 0.1 ms
  EXPECT_EQ(s.height, 8.0);
}

TEST(SunApparentPlace, WorksOnStateAloneAndSubtractsZone) {
  // Paris, 2024 June 21 at 13:00 local time, zone +1 h: 12:00 UT, JD 2460483.0.
  EphemerisState fresh;
  fresh.latitude = 48.8567 * rad_per_deg;
  fresh.longitude = -2.3514 * rad_per_deg;
  fresh.time_zone = 1.0 / 24;
  fresh.height = 8;
  fresh.calendar = syzygy::CalendarDate{2024, 6, 21 + 13.0 / 24};
  EphemerisState used = fresh;
  for (double* f : {&used.t_ut, &used.eps_mean, &used.delta_psi, &used.delta_eps, &used.local_sidereal,
                    &used.rho_cos_phi, &used.rho_sin_phi, &used.right_ascension, &used.declination,
                    &used.azimuth, &used.altitude})
    *f = 123.0;  // leftovers of an earlier record
  used.earth_helio = used.sun_helio = used.sun_from_earth = syzygy::SphericalCoord{1, 2, 3};
  syzygy::sun_apparent_place(fresh, terms());
  syzygy::sun_apparent_place(used, terms());

  EXPECT_NEAR(fresh.t_ut, (2460483.0 - 2451545.0) / 36525, 1e-12);
  EXPECT_EQ(used.t_ut, fresh.t_ut);
  EXPECT_EQ(used.local_sidereal, fresh.local_sidereal);
  EXPECT_EQ(used.right_ascension, fresh.right_ascension);
  EXPECT_EQ(used.declination, fresh.declination);
  EXPECT_EQ(used.azimuth, fresh.azimuth);
  EXPECT_EQ(used.altitude, fresh.altitude);
  EXPECT_EQ(used.sun_helio.radius, 0.0);
  // Near the June solstice, 7 minutes after the transit (11:53 UT): just west
  // of south, about 4 deg.
  EXPECT_NEAR(fresh.declination / rad_per_deg, 23.44, 0.01);
  EXPECT_GT(fresh.azimuth, 2 * rad_per_deg);
  EXPECT_LT(fresh.azimuth, 6 * rad_per_deg);
}

TEST(RecordForce, DatesOfTwoAndFourDigitYears) {
  EphemerisState a = site(40.4251, 74.0021, -5), b = a;
  const Force fa = syzygy::record_force(a, Record{981216, 10.30, 0}, terms());
  const Force fb = syzygy::record_force(b, Record{19981216, 10.30, 0}, terms());
  // 1900 + 98.1216 and 1998.1216 differ in the last bits: the same instant to 1 ms.
  EXPECT_NEAR(fa.magnitude, fb.magnitude, 1e-12 * fa.magnitude);
  EXPECT_NEAR(fa.azimuth, fb.azimuth, 1e-7);  // 0.02"
  EXPECT_EQ(a.calendar.year, 1998);

  EphemerisState c = a;
  syzygy::record_force(c, Record{101, 12.0, 0}, terms());  // YYMMDD: always the 1900s
  EXPECT_EQ(c.calendar.year, 1900);
  EXPECT_EQ(c.calendar.month, 1);
  syzygy::record_force(c, Record{1011216, 12.0, 0}, terms());
  EXPECT_EQ(c.calendar.year, 101);
  EXPECT_EQ(c.calendar.month, 12);
}

TEST(RecordForce, UniversalTimeIsLocalTimeMinusZone) {
  EphemerisState s = site(48.5, -2.2, +1);
  syzygy::record_force(s, Record{20240615, 12.00, 0}, terms());
  // Paris noon is 11:00 UT.
  const double jd_11h_ut = syzygy::julian_day(syzygy::CalendarDate{2024, 6, 15 + 11 / day_hours});
  // To 2e-7 day (the date split stores a day a hair, 1e-7, above its value).
  EXPECT_NEAR(s.t_ut, syzygy::julian_centuries(jd_11h_ut), 2e-7 / 36525);

  // hh.mm splits as written: 2.11 is 2 h 11 min, not 40 s more.
  syzygy::record_force(s, Record{20240615, 2.11, 0}, terms());
  const double jd = syzygy::julian_day(syzygy::CalendarDate{2024, 6, 15 + (2 + 11 / 60.0 - 1) / day_hours});
  EXPECT_NEAR(s.t_ut, syzygy::julian_centuries(jd), 2e-7 / 36525);
}

TEST(RecordForce, ExtraHoursMoveOnlyTheMoon) {
  EphemerisState a = site(40.4251, 74.0021, -5), b = a;
  const Force fa = syzygy::record_force(a, Record{20240102, 16.0, 0}, terms());
  const Force fb = syzygy::record_force(b, Record{20240102, 16.0, 2.0}, terms());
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
      const Force f = syzygy::record_force(s, r, terms());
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
    const Force f = syzygy::record_force(s, Record{20241103, c.hour, 0}, terms());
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
    const Force f = syzygy::record_force(s, Record{20240102, 16.0, double(h)}, terms());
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
  s.sun_geo = sun_geocentric(terms().heliocentric(slot_earth, s.t_ut));
  moon_position(s.t_ut, s.moon_geo);
  s.moon_parallax = std::asin(earth_equatorial_radius_km / s.moon_geo.radius);
  s.sun_geo.radius *= km_per_au_iau1976;  // the force's AU
  ecliptic_to_equatorial(s.moon_geo.longitude + s.delta_psi, s.moon_geo.latitude, s.eps_mean + s.delta_eps,
                         s.right_ascension, s.declination);
  double semidiameter = 0;
  topocentric_rect(std::sin(s.moon_parallax), s.local_sidereal, s.rho_cos_phi, s.rho_sin_phi,
                   s.right_ascension, s.declination, semidiameter);
  equatorial_to_horizontal(s.right_ascension, s.declination, s.local_sidereal, s.latitude, s.azimuth,
                           s.altitude);
  s.moon_azimuth = s.azimuth;
  s.moon_altitude = s.altitude;
  // The Sun's apparent-place pipeline on the record's instant.
  s.t_ut = julian_centuries(julian_day(s.calendar) - s.time_zone);
  s.eps_mean = mean_obliquity(s.t_ut);
  nutation(s.t_ut, s.delta_psi, s.delta_eps);
  s.local_sidereal = mean_sidereal_time(s.t_ut) + s.delta_psi * std::cos(s.eps_mean) - s.longitude;
  observer_geocentric(s.latitude, s.height, s.rho_cos_phi, s.rho_sin_phi);
  s.sun_helio = SphericalCoord{0, 0, 0};
  s.earth_helio = terms().heliocentric(slot_earth, s.t_ut);
  geocentric_from_heliocentric(s.sun_helio, s.earth_helio, s.sun_from_earth);
  ecliptic_to_equatorial(s.sun_from_earth.longitude + s.delta_psi, s.sun_from_earth.latitude,
                         s.eps_mean + s.delta_eps, s.right_ascension, s.declination);
  annual_aberration(s.t_ut, s.eps_mean, aberration_with_eccentricity, s.right_ascension, s.declination);
  parallax_small(4.26345151167726e-05 / s.sun_from_earth.radius, s.local_sidereal, s.rho_cos_phi,
                 s.rho_sin_phi, s.right_ascension, s.declination);
  equatorial_to_horizontal(s.right_ascension, s.declination, s.local_sidereal, s.latitude, s.azimuth,
                           s.altitude);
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
    const Force fa = syzygy::record_force(a, r, terms());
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
  const syzygy::PlanetTerms& planet_terms = terms();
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
      const syzygy::RecordPull p = syzygy::record_pull(site, r, syzygy::Sky(planet_terms));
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

}  // namespace
