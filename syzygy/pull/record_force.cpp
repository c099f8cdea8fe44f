#include "syzygy/pull/record_force.hpp"

#include <algorithm>
#include <cmath>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/math.hpp"
#include "syzygy/core/sexagesimal.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/ephem/moon.hpp"
#include "syzygy/ephem/sun.hpp"
#include "syzygy/observe/place.hpp"
#include "syzygy/reduce/aberration.hpp"
#include "syzygy/reduce/nutation.hpp"
#include "syzygy/reduce/parallax.hpp"
#include "syzygy/reduce/transform.hpp"
#include "syzygy/time/centuries.hpp"
#include "syzygy/time/julian.hpp"
#include "syzygy/time/iso_time.hpp"
#include "syzygy/time/sidereal.hpp"

namespace syzygy {

namespace {
constexpr BodyId earth = slot_earth;
constexpr double per_km2_to_per_m2 = 1e-6;

// Every quantity of one record's computation, in the order it is computed.
// Angles in radians.
struct Work {
  CalendarDate calendar{0, 0, 0};  // local date, the hour as the day's fraction
  double jd_local = 0;           // Julian Day of the local date and hour
  double t_moon = 0;             // Julian centuries from J2000.0 (UT): the Moon's instant
  double t_sun = 0;              // the record's instant (no extra hours)
  SunApparent sun{};             // orientation of the last instant computed (the Sun's), the Sun's place
  SphericalCoord moon_geo{0, 0, 0};  // Moon, geocentric ecliptic of date; km
  double moon_parallax = 0;          // equatorial horizontal parallax
  SphericalCoord sun_geo{0, 0, 0};   // Sun, geocentric ecliptic at t_moon; km
  double moon_azimuth = 0, moon_altitude = 0;  // from the south, westward
  double f_sun = 0, f_moon = 0;                // newtons
  RecordForce force{};
};

// The Earth orientation of t (Julian centuries, UT) at the east longitude:
// mean obliquity, nutation and local apparent sidereal time into o.
void orient(SunApparent& o, double t, double east) {
  o.eps_mean = mean_obliquity(t);
  nutation(t, o.delta_psi, o.delta_eps);
  o.local_sidereal = (mean_sidereal_time(t) + std::cos(o.eps_mean) * o.delta_psi) + east;
}

// The Sun's apparent topocentric place from the Earth's heliocentric position
// (slot 3: radians, radians, AU) at t, with o's orientation of t and site
// coordinates: nutation, annual aberration (with the eccentricity terms) and
// parallax, then azimuth and altitude at the latitude.
void sun_place(SunApparent& o, const SphericalCoord& earth_helio, double t, double latitude) {
  o.earth_helio = earth_helio;
  geocentric_from_heliocentric(SphericalCoord{0, 0, 0}, o.earth_helio, o.sun_from_earth);
  ecliptic_to_equatorial(o.sun_from_earth.longitude + o.delta_psi, o.sun_from_earth.latitude,
                         o.eps_mean + o.delta_eps, o.right_ascension, o.declination);
  annual_aberration(t, o.eps_mean, aberration_with_eccentricity, o.right_ascension, o.declination);
  parallax_small(solar_parallax_rounded / o.sun_from_earth.radius, o.local_sidereal, o.rho_cos_phi, o.rho_sin_phi,
                 o.right_ascension, o.declination);
  equatorial_to_horizontal(o.right_ascension, o.declination, o.local_sidereal, latitude, o.azimuth, o.altitude);
}

// The record's local date and hour as the computation splits them, and the
// Julian Day of that local instant.
void local_instant(Work& w, const DataRecord& r) {
  // The hour gets the console answers' scale so that hh.mm splits as written.
  split_date(record_date_ymd(r.date), w.calendar);
  w.calendar.day += hms_to_radians(r.hour * packed_scale) * (1 / two_pi);  // radians to days
  w.jd_local = julian_day(w.calendar);
}

// The pulls of the two bodies, each G M m / d^2 for a distance in km.
double sun_force(double km) { return ((sun_earth_force_constant / km) / km) * per_km2_to_per_m2; }
double moon_force(double km) { return ((moon_earth_force_constant / km) / km) * per_km2_to_per_m2; }

// The sum of the two bodies' pulls (azimuths from the south, westward).
RecordForce total_force(const BodyPull& moon, const BodyPull& sun) {
  RecordForce f;
  f.x = (std::cos(moon.azimuth) * moon.force_n) * std::cos(moon.altitude) +
        (std::cos(sun.azimuth) * sun.force_n) * std::cos(sun.altitude);
  f.y = (std::sin(moon.azimuth) * moon.force_n) * std::cos(moon.altitude) +
        (std::sin(sun.azimuth) * sun.force_n) * std::cos(sun.altitude);
  f.z = std::sin(sun.altitude) * sun.force_n + std::sin(moon.altitude) * moon.force_n;
  f.magnitude = std::sqrt((f.x * f.x + f.y * f.y) + f.z * f.z);
  f.altitude = std::asin(f.z / f.magnitude);
  f.azimuth = std::atan2(f.y, f.x);  // the full circle: north-west and south-west differ
  return f;
}

// The record's computation at the site with the Earth's heliocentric position
// (slot 3, radians, radians, AU) at t (Julian centuries from J2000.0, UT) taken
// from earth_at(t). The Earth's series, the nutation and the sidereal time of
// the record's instant serve both bodies when the Moon's instant is the same
// (no extra hours); otherwise the Sun's instant gets its own.
template <class EarthAt>
void compute(Work& w, const PullSite& site, const DataRecord& r, EarthAt earth_at) {
  const double zone_days = site.zone_hours * days_per_hour;
  const double extra_days = r.extra_hours * days_per_hour;
  local_instant(w, r);
  // Universal Time is local time minus the zone (days east of Greenwich).
  w.t_moon = julian_centuries((w.jd_local + extra_days) - zone_days);
  SunApparent& o = w.sun;
  orient(o, w.t_moon, site.longitude);
  observer_geocentric(site.latitude, site.height_m, o.rho_cos_phi, o.rho_sin_phi);

  w.t_sun = julian_centuries(w.jd_local - zone_days);
  const bool one_instant = w.t_sun == w.t_moon;
  const SphericalCoord earth_helio = earth_at(w.t_moon);
  w.sun_geo = sun_geocentric(earth_helio);

  moon_position(w.t_moon, w.moon_geo);
  w.moon_parallax = std::asin(earth_equatorial_radius_km / w.moon_geo.radius);
  w.sun_geo.radius *= km_per_au_iau1976;
  double ra = 0, dec = 0;
  ecliptic_to_equatorial(w.moon_geo.longitude + o.delta_psi, w.moon_geo.latitude, o.eps_mean + o.delta_eps, ra,
                         dec);
  double semidiameter = 0;  // scaled by the parallax routine, not used here
  topocentric_rect(std::sin(w.moon_parallax), o.local_sidereal, o.rho_cos_phi, o.rho_sin_phi, ra, dec,
                   semidiameter);
  equatorial_to_horizontal(ra, dec, o.local_sidereal, site.latitude, w.moon_azimuth, w.moon_altitude);

  if (one_instant) {
    sun_place(o, earth_helio, w.t_sun, site.latitude);  // the orientation is the Sun's
  } else {
    orient(o, w.t_sun, site.longitude);
    sun_place(o, earth_at(w.t_sun), w.t_sun, site.latitude);
  }

  w.f_sun = sun_force(w.sun_geo.radius);
  w.f_moon = moon_force(w.moon_geo.radius);
  w.force = total_force(BodyPull{w.moon_azimuth, w.moon_altitude, w.moon_geo.radius, w.f_moon},
                        BodyPull{o.azimuth, o.altitude, w.sun_geo.radius, w.f_sun});
}

// A body's direction at the site from its apparent place (azimuth from the
// north through the east turned to the azimuth from the south, westward).
BodyPull body_from_place(const ApparentPlace& p) {
  return BodyPull{p.azimuth - pi, p.altitude, p.distance * km_per_au, 0};
}

}  // namespace

double latitude_from_packed(double dd_mmss, double scale) {
  return std::clamp(dms_to_radians(dd_mmss * scale), -half_pi, half_pi);
}

PullSite pull_site_from_header(const DataSite& site) {
  // Header values get the console answers' scale, so that dd.mmss such as
  // 48.3 split as written (48 deg 30') rather than one unit low.
  PullSite p;
  p.latitude = latitude_from_packed(site.latitude);
  p.longitude = -dms_to_radians(site.longitude * packed_scale);
  p.zone_hours = site.zone_hours;
  return p;
}

double record_jd_ut(const DataRecord& r, double zone_hours) {
  Work w;
  local_instant(w, r);
  return w.jd_local - zone_hours * days_per_hour;
}

SunApparent sun_apparent_topocentric(double jd_ut, const PullSite& site, const PlanetTerms& terms) {
  const double t = julian_centuries(jd_ut);
  SunApparent o{};
  orient(o, t, site.longitude);
  observer_geocentric(site.latitude, site.height_m, o.rho_cos_phi, o.rho_sin_phi);
  sun_place(o, terms.heliocentric(earth, t), t, site.latitude);
  return o;
}

namespace {

// The pull from the series: the published computation, the Earth from slot 3.
RecordPull series_pull(const PullSite& site, const DataRecord& r, const PlanetTerms& terms) {
  Work w;
  const double zone_days = site.zone_hours * days_per_hour;
  compute(w, site, r, [&terms](double t) { return terms.heliocentric(earth, t); });
  RecordPull p;
  p.total = w.force;
  p.jd_ut = w.jd_local - zone_days;
  p.jd_ut_moon = (w.jd_local + r.extra_hours * days_per_hour) - zone_days;
  p.moon = BodyPull{w.moon_azimuth, w.moon_altitude, w.moon_geo.radius, w.f_moon};
  p.sun = BodyPull{w.sun.azimuth, w.sun.altitude, w.sun_geo.radius, w.f_sun};
  return p;
}

// The pull from a kernel's apparent places, at the series' instants.
RecordPull kernel_pull(const PullSite& site, const DataRecord& r, const Sky& sky) {
  Work w;
  local_instant(w, r);
  const double zone_days = site.zone_hours * days_per_hour;
  RecordPull p;
  p.jd_ut = w.jd_local - zone_days;
  p.jd_ut_moon = (w.jd_local + r.extra_hours * days_per_hour) - zone_days;
  const Observer observer{site.latitude, site.longitude, site.height_m};
  const auto place = [&](BodyId body, double jd_ut, bool at_site) {
    try {
      return apparent_place(sky, body, Instant::from_ut1(jd_ut),
                            at_site ? std::optional<Observer>(observer) : std::nullopt);
    } catch (const EphemerisError& e) {
      throw EphemerisError(std::string(find_body(body)->name) + " at " + format_iso_instant(jd_ut, "Z") + ": " +
                           e.what());
    }
  };
  p.moon = body_from_place(place(body_moon, p.jd_ut_moon, true));
  p.sun = body_from_place(place(body_sun, p.jd_ut, true));
  // As in the series' computation, the Sun's distance of the Moon's instant.
  if (p.jd_ut_moon != p.jd_ut) p.sun.distance_km = place(body_sun, p.jd_ut_moon, false).distance * km_per_au;
  p.moon.force_n = moon_force(p.moon.distance_km);
  p.sun.force_n = sun_force(p.sun.distance_km);
  p.total = total_force(p.moon, p.sun);
  return p;
}

}  // namespace

RecordPull record_pull(const PullSite& site, const DataRecord& r, const Sky& sky) {
  if (sky.source(body_moon) == PlaceSource::kernel) return kernel_pull(site, r, sky);
  if (sky.source(body_moon) == PlaceSource::none || sky.source(body_sun) == PlaceSource::none) {
    sky.require_covered(body_moon, Instant());  // throws: the Moon missing
    sky.require_covered(body_sun, Instant());
  }
  return series_pull(site, r, *sky.terms());
}

}  // namespace syzygy
