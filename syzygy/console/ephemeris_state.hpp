#pragma once
// The record through which the gravity program and the Sun's apparent-place
// pipeline exchange their data. Library routines other than the few that name
// it take their inputs as arguments and do not read it.

#include <cstdio>
#include <string>

#include "syzygy/core/types.hpp"

namespace syzygy {

struct EphemerisState {
  // Files and text.
  std::string input_path = R"(c:\wkd\n\nyse-dji.txt)";  // data file
  std::string report_path = R"(c:\wkd\n\grav.txt)";     // report file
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

/// The process-wide ephemeris state, zeroed at program start but for the two
/// default paths. Not reentrant: the program has one thread.
EphemerisState& ephemeris_state();

/// The record's date (YYYY.MMDD) and local hour (hh.mmss) into state.calendar,
/// the hour added as a fraction of the day; state.height = 8 m.
void set_record_calendar(EphemerisState& state, double date, double hour);

/// The same on the process-wide ephemeris state.
void set_record_calendar(double date, double hour);

}  // namespace syzygy
