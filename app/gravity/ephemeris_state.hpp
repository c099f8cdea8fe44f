#pragma once
// The record of one data-file record's computation as the published console
// routines leave it: the site, the instant, the Earth's orientation, the Sun's
// and the Moon's places and the force. Each caller owns its records; the
// routines below fill one from the library's results and keep no state.

#include <cstdio>
#include <string>

#include "syzygy/core/types.hpp"
#include "syzygy/ephem/planet_terms.hpp"
#include "syzygy/pull/data_record.hpp"
#include "syzygy/pull/record_force.hpp"

namespace syzygy {

struct EphemerisState {
  // Files and text.
  std::string input_path;   // data file
  std::string report_path;  // report file
  std::FILE* input_file = nullptr;   // data file, open for binary reading
  std::FILE* report_file = nullptr;  // report, open for text writing
  std::string line_text;  // header line, then titles line, then each record's trailing text
  std::string site_note;  // free text after the site numbers of the header line

  // Site.
  double latitude = 0;     // radians, north positive
  double longitude = 0;    // radians, west positive
  double time_zone = 0;    // days (zone hours east of Greenwich / 24)
  double height = 0;       // metres above sea level
  double rho_cos_phi = 0;  // Earth equatorial radii
  double rho_sin_phi = 0;  // Earth equatorial radii

  // Instant.
  double date_ymd = 0;            // the record's date as YYYY.MMDD
  CalendarDate calendar{0, 0, 0};  // local date, the hour as the day's fraction
  double t_ut = 0;                // Julian centuries from J2000.0, Universal Time

  // Earth orientation of the instant (radians).
  double eps_mean = 0;        // mean obliquity of the ecliptic
  double delta_psi = 0;       // nutation in longitude
  double delta_eps = 0;       // nutation in obliquity
  double local_sidereal = 0;  // local apparent sidereal time

  // Bodies.
  SphericalCoord moon_geo{0, 0, 0};        // Moon, geocentric ecliptic of date; km
  double moon_parallax = 0;                // Moon's equatorial horizontal parallax, radians
  SphericalCoord sun_geo{0, 0, 0};         // Sun, geocentric ecliptic; AU, then km
  SphericalCoord sun_helio{0, 0, 0};       // the Sun's heliocentric position (the origin)
  SphericalCoord earth_helio{0, 0, 0};     // Earth, heliocentric; AU
  SphericalCoord sun_from_earth{0, 0, 0};  // Sun, geometric geocentric; AU

  // Working place (radians; azimuth from the south, positive westward).
  double right_ascension = 0;
  double declination = 0;
  double azimuth = 0;
  double altitude = 0;
  double moon_azimuth = 0;
  double moon_altitude = 0;
};

/// The record's date (YYYY.MMDD) and local hour (hh.mmss) into state.calendar,
/// the hour added as a fraction of the day; state.height = 8 m.
void set_record_calendar(EphemerisState& state, double date, double hour);

/// The Sun's apparent topocentric right ascension and declination (true equator
/// and equinox of date, with nutation, annual aberration and parallax) and its
/// azimuth (from the south, positive westward) and altitude, all radians, for
/// state.calendar (local date and hour) at the site, the Earth's heliocentric
/// position from slot 3 of terms. Universal Time is the local time minus
/// state.time_zone; every quantity uses that one instant, with no Delta-T and
/// no light time. Reads calendar, time_zone, latitude, longitude, height;
/// writes t_ut, eps_mean, delta_psi, delta_eps, local_sidereal, rho_cos_phi,
/// rho_sin_phi, sun_helio, earth_helio, sun_from_earth, right_ascension,
/// declination, azimuth, altitude. Reentrant on distinct states.
void sun_apparent_place(EphemerisState& state, const PlanetTerms& terms);

/// One record's computation (record_pull at the state's site) written into the
/// state in the fixed order Moon, Sun, total force: the Sun's instant,
/// orientation and place, the Moon's geocentric place, parallax and horizontal
/// direction, both distances (km), then the force's direction in azimuth and
/// altitude. The site is the state's latitude, longitude (radians, WEST
/// positive) and time_zone (days east of Greenwich). r must pass record_fault.
/// Reentrant on distinct states.
RecordForce record_force(EphemerisState& s, const DataRecord& r, const PlanetTerms& terms);

}  // namespace syzygy
