#include "syzygy/pull/record_force.hpp"

#include <cmath>

#include "syzygy/syzygy.hpp"

namespace syzygy {

namespace {
constexpr BodyId earth = slot_earth;
constexpr double sun_force_constant = 8.004e44;      // G M_sun M_earth, N m^2
constexpr double moon_force_constant = 2.953476e37;  // G M_moon M_earth, N m^2
constexpr double per_km2_to_per_m2 = 1e-6;

// The record's computation with the Earth's heliocentric position (slot 3,
// radians, radians, AU) at t (Julian centuries from J2000.0, UT) taken from
// earth_at(t). The Earth's series, the nutation and the sidereal time of the
// record's instant serve both bodies when the Moon's instant is the same (no
// extra hours); otherwise the Sun's instant gets its own, as the apparent-place
// pipeline computes them.
template <class EarthAt>
RecordForce compute_force(EphemerisState& s, const DataRecord& r, EarthAt earth_at) {
  const double extra_days = r.extra_hours * days_per_hour;
  s.date_ymd = record_date_ymd(r.date);
  // The hour gets the console answers' scale so that hh.mm splits as written.
  set_record_calendar(s, s.date_ymd, r.hour * packed_scale);
  // Universal Time is local time minus the zone (hours east of Greenwich).
  const double jd_local = julian_day(s.calendar);
  s.t_ut = julian_centuries((jd_local + extra_days) - s.time_zone);
  s.eps_mean = mean_obliquity(s.t_ut);
  nutation(s.t_ut, s.delta_psi, s.delta_eps);
  s.local_sidereal = (mean_sidereal_time(s.t_ut) + std::cos(s.eps_mean) * s.delta_psi) - s.longitude;
  observer_geocentric(s.latitude, s.height, s.rho_cos_phi, s.rho_sin_phi);

  const double t_sun = julian_centuries(jd_local - s.time_zone);
  const bool one_instant = t_sun == s.t_ut;
  const SphericalCoord earth_helio = earth_at(s.t_ut);
  s.sun_geo = sun_geocentric(earth_helio);

  moon_position(s.t_ut, s.moon_geo);
  s.moon_parallax = std::asin(earth_equatorial_radius_km / s.moon_geo.radius);
  s.sun_geo.radius *= km_per_au;
  ecliptic_to_equatorial(s.moon_geo.longitude + s.delta_psi, s.moon_geo.latitude,
                         s.eps_mean + s.delta_eps, s.right_ascension, s.declination);
  double semidiameter = 0;  // scaled by the parallax routine, not used here
  topocentric_rect(std::sin(s.moon_parallax), s.local_sidereal, s.rho_cos_phi, s.rho_sin_phi,
                   s.right_ascension, s.declination, semidiameter);
  equatorial_to_horizontal(s.right_ascension, s.declination, s.local_sidereal, s.latitude, s.azimuth,
                           s.altitude);
  s.moon_azimuth = s.azimuth;
  s.moon_altitude = s.altitude;

  if (one_instant) {
    sun_apparent_place(s, earth_helio);  // t_ut and the Earth orientation are the Sun's
  } else {
    // The Sun's instant: the record's local time minus the zone.
    s.t_ut = t_sun;
    s.eps_mean = mean_obliquity(s.t_ut);
    nutation(s.t_ut, s.delta_psi, s.delta_eps);
    s.local_sidereal = mean_sidereal_time(s.t_ut) + s.delta_psi * std::cos(s.eps_mean) - s.longitude;
    sun_apparent_place(s, earth_at(s.t_ut));
  }

  const double sun_km = s.sun_geo.radius, moon_km = s.moon_geo.radius;
  const double f_sun = ((sun_force_constant / sun_km) / sun_km) * per_km2_to_per_m2;
  const double f_moon = ((moon_force_constant / moon_km) / moon_km) * per_km2_to_per_m2;
  RecordForce f;
  f.x = (std::cos(s.moon_azimuth) * f_moon) * std::cos(s.moon_altitude) +
        (std::cos(s.azimuth) * f_sun) * std::cos(s.altitude);
  f.y = (std::sin(s.moon_azimuth) * f_moon) * std::cos(s.moon_altitude) +
        (std::sin(s.azimuth) * f_sun) * std::cos(s.altitude);
  f.z = std::sin(s.altitude) * f_sun + std::sin(s.moon_altitude) * f_moon;
  f.magnitude = std::sqrt((f.x * f.x + f.y * f.y) + f.z * f.z);
  f.altitude = std::asin(f.z / f.magnitude);
  f.azimuth = std::atan2(f.y, f.x);  // the full circle: north-west and south-west differ
  s.altitude = f.altitude;
  s.azimuth = f.azimuth;
  return f;
}

}  // namespace

RecordForce record_force(EphemerisState& s, const DataRecord& r, const PlanetTerms& terms) {
  return compute_force(s, r, [&terms](double t) { return terms.heliocentric(earth, t); });
}

RecordForce record_force(EphemerisState& s, const DataRecord& r, const std::string& terms) {
  return compute_force(s, r, [&terms](double t) {
    return earth_heliocentric_from_files(terms.c_str(), t);
  });
}

}  // namespace syzygy
