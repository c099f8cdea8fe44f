#pragma once
// The Sun's and the Moon's combined pull at a site for one record of a data
// file (see data_record.hpp for the record's fields and units).
//
// Time: the record's local civil date and hour minus the zone is taken as UT.
// The places are the Sun's and the Moon's apparent topocentric places of that
// instant (true equator and equinox of date), with no Delta-T and no light time.

#include <string>

#include "syzygy/ephem/planet_terms.hpp"
#include "syzygy/observe/sky.hpp"
#include "syzygy/pull/data_record.hpp"

namespace syzygy {

/// Height above sea level at which every record is computed (metres): a data
/// file gives none.
inline constexpr double record_height_m = 8.0;

/// The site of a data file's records, in the library's conventions.
struct PullSite {
  double latitude = 0;               ///< geodetic latitude, radians, north positive
  double longitude = 0;              ///< radians, EAST positive
  double zone_hours = 0;             ///< local civil time minus UT, hours (Paris +1, New York -5)
  double height_m = record_height_m; ///< metres above sea level
};

/// The site of a data file's header (dd.mmss, longitude WEST positive, zone in
/// hours), each packed value scaled by packed_scale before it is split, as the
/// gravity program reads a header. The values should pass site_fault.
PullSite pull_site_from_header(const DataSite& site);

/// A latitude written dd.mmss (north positive) in radians, within
/// [-pi/2, pi/2], scaled by scale before it is split. The scale and the
/// split's rounding carry +-90 degrees some 5e-12 rad past the pole: such a
/// value is the pole itself. The value should pass site_fault.
double latitude_from_packed(double dd_mmss, double scale = packed_scale);

/// The total force of one record in the horizontal frame: magnitude (newtons),
/// azimuth (radians from the south, westward, in (-pi, pi]), altitude (radians),
/// components x south, y west, z zenith (newtons).
struct RecordForce {
  double magnitude, azimuth, altitude, x, y, z;
};

/// One body's part of a record's pull: its apparent topocentric direction at
/// the site, its geocentric distance and the size of its pull.
struct BodyPull {
  double azimuth;      ///< radians from the south, westward, as RecordForce's
  double altitude;     ///< radians above the horizon (no refraction)
  double distance_km;  ///< geocentric distance, km
  double force_n;      ///< G M m / distance^2 for the Earth's mass, newtons
};

/// A record's pull with the instants and the bodies it was computed from.
struct RecordPull {
  RecordForce total;  ///< the sum of the two bodies' pulls
  double jd_ut;       ///< the record's instant: local date and hour minus the zone (Julian Day, UT)
  double jd_ut_moon;  ///< the Moon's instant: jd_ut plus the extra hours (Julian Day, UT)
  BodyPull moon;      ///< at jd_ut_moon
  BodyPull sun;       ///< direction at jd_ut; distance and pull at jd_ut_moon
};

/// Julian Day (UT) of the record's instant: its local date and hour (hh.mmss
/// split with packed_scale, as the header's values) minus zone_hours, without
/// the extra hours. r must pass record_fault.
double record_jd_ut(const DataRecord& r, double zone_hours);

/// The Earth's orientation and the Sun's apparent topocentric place at one
/// instant, with each step's result of the computation: the Earth's
/// heliocentric place, the geometric geocentric Sun (no light time), nutation
/// and annual aberration (with the eccentricity terms) on the true equator and
/// equinox of date, parallax, then azimuth and altitude (no refraction).
struct SunApparent {
  double eps_mean;        ///< mean obliquity of the ecliptic, radians
  double delta_psi;       ///< nutation in longitude, radians
  double delta_eps;       ///< nutation in obliquity, radians
  double local_sidereal;  ///< local apparent sidereal time, radians
  double rho_cos_phi;     ///< the site's geocentric coordinates, Earth equatorial radii
  double rho_sin_phi;
  SphericalCoord earth_helio;     ///< Earth, heliocentric ecliptic of date: radians, radians, AU
  SphericalCoord sun_from_earth;  ///< Sun, geometric geocentric: radians, radians, AU
  double right_ascension;  ///< apparent topocentric, true equator and equinox of date, radians
  double declination;      ///< radians
  double azimuth;          ///< radians from the south, westward
  double altitude;         ///< radians above the horizon
};

/// The Sun's apparent topocentric place at jd_ut (Julian Day; every quantity
/// of the pipeline takes this one instant as its time argument, with no
/// Delta-T) at site (its zone unused), the Earth's heliocentric position from
/// slot 3 of terms. Reentrant. Bit for bit the Sun's place of record_pull at
/// the record's instant.
SunApparent sun_apparent_topocentric(double jd_ut, const PullSite& site, const PlanetTerms& terms);

/// The pull of one record r (which must pass record_fault) at site, from
/// sky's places of the Moon and the Sun. Reads nothing else and writes
/// nothing: reentrant. A sky without them throws CoverageError.
///
/// From the series: the Earth's heliocentric position from slot 3 of the
/// terms, bit for bit the results of the published record computation on the
/// console state for the same site and record.
///
/// From a JPL kernel (an SPK file holding the Sun, the Earth and the Moon,
/// such as DE405 or DE440): their apparent topocentric places at the site
/// (apparent_place on the kernel: light time, deflection, aberration, the IAU
/// 2006/2000B frame of date), with TT = UT + the library's delta_t, and their
/// geocentric distances. The instants, the Sun's distance at the Moon's
/// instant and the force constants are those of the series above, so the two
/// differ by their places alone. Measured on DE405 for 2024 January at three
/// sites (40 N, 33 S, 69 N): the total within 1.6e-5 of its size; the Sun's
/// direction within 3.2" and its distance 8e-8 of it, the Moon's within 47"
/// and 7.7 km (the series take TT as UT: Delta-T's 69 s is 2.8" of the Sun's
/// motion and some 40" of the Moon's). Throws EphemerisError when the kernel
/// does not cover an instant: the message names the body, the instant (ISO
/// 8601, UT), the file and the kernel's span.
RecordPull record_pull(const PullSite& site, const DataRecord& r, const Sky& sky);

}  // namespace syzygy
