#include "app/gravity/ephemeris_state.hpp"

#include <cmath>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/sexagesimal.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/ephem/moon.hpp"
#include "syzygy/ephem/sun.hpp"
#include "syzygy/time/centuries.hpp"
#include "syzygy/time/julian.hpp"

namespace syzygy {

namespace {

// The state's site in the library's conventions (longitude east positive,
// zone in hours).
PullSite site_of(const EphemerisState& s) {
  PullSite site;
  site.latitude = s.latitude;
  site.longitude = -s.longitude;
  site.zone_hours = s.time_zone * 24;
  site.height_m = s.height;
  return site;
}

// The Sun's orientation and place into the state.
void put_sun(EphemerisState& s, const SunApparent& o) {
  s.eps_mean = o.eps_mean;
  s.delta_psi = o.delta_psi;
  s.delta_eps = o.delta_eps;
  s.local_sidereal = o.local_sidereal;
  s.rho_cos_phi = o.rho_cos_phi;
  s.rho_sin_phi = o.rho_sin_phi;
  s.sun_helio = SphericalCoord{0, 0, 0};
  s.earth_helio = o.earth_helio;
  s.sun_from_earth = o.sun_from_earth;
  s.right_ascension = o.right_ascension;
  s.declination = o.declination;
  s.azimuth = o.azimuth;
  s.altitude = o.altitude;
}

}  // namespace

void set_record_calendar(EphemerisState& state, double date, double hour) {
  split_date(date, state.calendar);
  state.calendar.day += hms_to_radians(hour) * (1 / two_pi);  // radians to days
  state.height = record_height_m;
}

void sun_apparent_place(EphemerisState& s, const PlanetTerms& terms) {
  // Universal Time: the local time minus the zone (days, east positive).
  const double jd_ut = julian_day(s.calendar) - s.time_zone;
  s.t_ut = julian_centuries(jd_ut);
  put_sun(s, sun_apparent_topocentric(jd_ut, site_of(s), terms));
}

RecordForce record_force(EphemerisState& s, const DataRecord& r, const PlanetTerms& terms) {
  s.date_ymd = record_date_ymd(r.date);
  set_record_calendar(s, s.date_ymd, r.hour * packed_scale);
  const PullSite site = site_of(s);
  const RecordPull p = record_pull(site, r, Sky(terms));
  // The Moon's geocentric place and the Sun's of the Moon's instant, which the
  // pull returns as distances alone.
  const double t_moon = julian_centuries(p.jd_ut_moon);
  moon_position(t_moon, s.moon_geo);
  s.moon_parallax = std::asin(earth_equatorial_radius_km / s.moon_geo.radius);
  s.sun_geo = sun_geocentric(terms.heliocentric(slot_earth, t_moon));
  s.sun_geo.radius = p.sun.distance_km;
  s.moon_azimuth = p.moon.azimuth;
  s.moon_altitude = p.moon.altitude;
  s.t_ut = julian_centuries(p.jd_ut);
  put_sun(s, sun_apparent_topocentric(p.jd_ut, site, terms));
  s.azimuth = p.total.azimuth;
  s.altitude = p.total.altitude;
  return p.total;
}

}  // namespace syzygy
