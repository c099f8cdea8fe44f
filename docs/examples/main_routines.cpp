// The short examples of the API reference's main page, one per subsystem,
// each between the snippet markers the page quotes. Built and run as a test:
// every block computes a value whose published or independently computed
// figure is checked below, so a page example that stops compiling or starts
// giving wrong numbers fails the build or the test.
//
// Usage: main_routines TERMS_DIR

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "syzygy/syzygy.hpp"

namespace {

int failures = 0;

void expect_near(const char* what, double value, double expected, double tolerance) {
  const bool ok = std::fabs(value - expected) <= tolerance;
  std::printf("%-40s %.9g (expected %.9g +- %g)%s\n", what, value, expected, tolerance, ok ? "" : "  FAILED");
  if (!ok) ++failures;
}

void time_example() {
  //! [time]
  // 2024 April 8, 18:17 UT: Julian Day, centuries from J2000.0, Delta-T and
  // Greenwich mean sidereal time.
  const syzygy::CalendarDate date{2024, 4, 8 + (18 + 17 / 60.0) / 24};
  const double jd = syzygy::julian_day(date);          // 2460409.2618
  const double T = syzygy::julian_centuries(jd);       // UT
  const double dt_s = syzygy::delta_t(T);              // TT - UT, seconds
  const double gmst = syzygy::mean_sidereal_time(T);   // radians in [0, 2pi)
  //! [time]
  expect_near("julian_day 2024-04-08 18:17", jd, 2460409.261805556, 1e-6);
  expect_near("delta_t 2024 (s)", dt_s, 69.2, 1.0);
  // 2024-04-08 18:17 UT: GMST 7.4497963 h (ERFA eraGmst82).
  expect_near("mean_sidereal_time (h)", gmst * syzygy::hours_per_rad, 7.4497963, 1e-6);
}

void ephem_example(const std::filesystem::path& terms_dir) {
  //! [ephem]
  // The Moon's geocentric place (mean equinox of date, km) and the Sun's
  // geometric place from the Earth's VSOP87 terms, read once into a value.
  const double T = -0.077221081451;  // 1992 April 12, 0h TT
  const syzygy::SphericalCoord moon = syzygy::moon_place(T).position;
  const syzygy::PlanetTerms terms = syzygy::PlanetTerms::load(terms_dir);  // throws TermsError
  const syzygy::SphericalCoord sun = syzygy::sun_geocentric(terms, T);     // radians, AU
  const syzygy::SphericalCoord mars = terms.heliocentric(syzygy::slot_mars, T);
  //! [ephem]
  expect_near("moon_place longitude (deg)", moon.longitude * syzygy::deg_per_rad, 133.162655, 1e-5);
  expect_near("moon_place distance (km)", moon.radius, 368409.7, 0.1);
  expect_near("sun_geocentric distance (AU)", sun.radius, 1.0024977, 2e-6);
  // ERFA eraPlan94 at the same instant: 1.3902602 AU.
  expect_near("mars heliocentric radius (AU)", mars.radius, 1.3902602, 1e-5);
}

void reduce_example() {
  //! [reduce]
  // The Moon's apparent right ascension and declination (true equator and
  // equinox of date) from its place above, then azimuth and altitude at
  // Greenwich (latitude 51.4779 N, longitude 0.0015 W; west positive).
  const double T = -0.077221081451;
  const syzygy::SphericalCoord moon = syzygy::moon_place(T).position;
  double dpsi = 0, deps = 0;
  syzygy::nutation(T, dpsi, deps);
  const double eps = syzygy::mean_obliquity(T) + deps;
  double alpha = 0, delta = 0;
  syzygy::ecliptic_to_equatorial(moon.longitude + dpsi, moon.latitude, eps, alpha, delta);
  const double theta = syzygy::mean_sidereal_time(T) + dpsi * std::cos(eps) - 0.0015 * syzygy::rad_per_deg;
  double azimuth = 0, altitude = 0;  // azimuth from the south, westward
  syzygy::equatorial_to_horizontal(alpha, delta, theta, 51.4779 * syzygy::rad_per_deg, azimuth, altitude);
  //! [reduce]
  expect_near("nutation dpsi (arcsec)", dpsi / syzygy::rad_per_arcsec, 16.595, 2e-3);
  expect_near("moon right ascension (deg)", alpha * syzygy::deg_per_rad, 134.688470, 1e-4);
  expect_near("moon declination (deg)", delta * syzygy::deg_per_rad, 13.768368, 1e-4);
  // ERFA eraHd2ae on the same hour angle and declination: altitude 25.759285
  // deg, azimuth 259.521564 deg from the north eastward (79.521564 from the south westward).
  expect_near("moon altitude (deg)", altitude * syzygy::deg_per_rad, 25.759285, 1e-5);
  expect_near("moon azimuth (deg)", azimuth * syzygy::deg_per_rad, 79.521564, 1e-5);
}

void observe_example() {
  //! [observe]
  // A site on the WGS84 ellipsoid (east-positive longitude) and its
  // Earth-fixed position in metres.
  const syzygy::Observer site = syzygy::observer_from_degrees(40.7069, -74.0113, 10.0);
  const syzygy::Vector3 xyz = syzygy::observer_position_m(site);
  //! [observe]
  // ERFA eraGd2gc (WGS84) for the same site.
  expect_near("observer x (m)", xyz[0], 1333687.735, 1e-3);
  expect_near("observer y (m)", xyz[1], -4654586.308, 1e-3);
  expect_near("observer z (m)", xyz[2], 4137810.116, 1e-3);
}

void events_example() {
  //! [events]
  // The full moon of the lunation that began with the new moon of 2024
  // January 11, and the 2024 March equinox, both Julian Ephemeris Days (TT).
  const double jd = syzygy::julian_day(syzygy::CalendarDate{2024, 1, 12.0});
  const double full_moon = syzygy::moon_phase(jd, 2);
  const double equinox = syzygy::equinox_solstice(2024, syzygy::season_march_equinox);
  //! [events]
  // 2024 January 25, 17:54 UT; 2024 March 20, 03:06 UT (plus Delta-T, 69 s).
  expect_near("full moon 2024-01-25 (JDE)", full_moon, 2460335.2459 + 69.2 / 86400, 2.0 / 1440);
  expect_near("March equinox 2024 (JDE)", equinox, 2460389.6292 + 69.2 / 86400, 2.0 / 1440);
}

void orbits_example() {
  //! [orbits]
  // Kepler's equation: the true anomaly for mean anomaly 5 degrees and
  // eccentricity 0.1; the illuminated fraction of Venus at r = 0.724604 AU from
  // the Sun, R = 0.983824 AU (Sun-Earth) and delta = 0.910947 AU (Earth-Venus).
  const double v = syzygy::true_anomaly_elliptic(5 * syzygy::rad_per_deg, 0.1);
  const double k = syzygy::illuminated_fraction(0.724604, 0.983824, 0.910947);
  //! [orbits]
  // E = 5.554589 deg (Kepler's equation solved by hand); v from tan(v/2).
  const double E = 5.554589 * syzygy::rad_per_deg;
  expect_near("true anomaly (deg)", v * syzygy::deg_per_rad,
              2 * std::atan(std::sqrt(1.1 / 0.9) * std::tan(E / 2)) * syzygy::deg_per_rad, 1e-4);
  expect_near("Venus illuminated fraction", k, 0.647, 1e-3);
}

void physical_example() {
  //! [physical]
  // The Carrington rotation in progress on 2024 April 20, 0h, and when it began (JD).
  const int rotation = syzygy::carrington_number(2460420.5);
  const double start = syzygy::carrington_start(rotation);
  //! [physical]
  // Mean start of rotation 2283: JD 2398140.227 + 27.2752316 x 2283 = 2460409.589;
  // the periodic terms move it by less than 0.2 day.
  expect_near("Carrington rotation", rotation, 2283, 0);
  expect_near("its start (JD)", start, 2460409.589, 0.2);
}

void core_example() {
  //! [core]
  // Packed sexagesimal values as the data files write them: dd.mmss and
  // hh.mmss. (A value whose nearest double lies just below the decimal one may
  // split one unit low: 2.30 gives 2h 29m 99.99s; see the header.)
  const double latitude = syzygy::dms_to_radians(40.4251);    // 40 deg 42' 51"
  const double hour_angle = syzygy::hms_to_radians(16.2530);  // 16h 25m 30s
  //! [core]
  expect_near("dms_to_radians (deg)", latitude * syzygy::deg_per_rad, 40 + 42 / 60.0 + 51 / 3600.0, 1e-4);
  expect_near("hms_to_radians (h)", hour_angle * syzygy::hours_per_rad, 16.425, 1e-6);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: main_routines TERMS_DIR\n");
    return 2;
  }
  time_example();
  ephem_example(argv[1]);
  reduce_example();
  observe_example();
  events_example();
  orbits_example();
  physical_example();
  core_example();
  std::printf("%d failed\n", failures);
  return failures == 0 ? 0 : 1;
}
