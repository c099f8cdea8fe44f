#include "syzygy/observe/place.hpp"

#include "syzygy/observe/internal/place.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/math.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/ephem/moon.hpp"
#include "syzygy/ephem/pluto.hpp"
#include "syzygy/ephem/sun.hpp"
#include "syzygy/reduce/aberration.hpp"
#include "syzygy/reduce/frame_of_date.hpp"
#include "syzygy/reduce/nutation.hpp"
#include "syzygy/reduce/parallax.hpp"
#include "syzygy/reduce/precession.hpp"
#include "syzygy/reduce/transform.hpp"
#include "syzygy/time/centuries.hpp"
#include "syzygy/time/sidereal.hpp"

namespace syzygy {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Annual aberration added to an ecliptic place (lon, lat; radians) at T (Julian
// centuries, TT), with the terms in the eccentricity of the Earth's orbit.
void ecliptic_aberration(double T, double& lon, double& lat) {
  double sun_lon, e;
  sun_true_longitude(T, sun_lon, e);
  const double perihelion =
      (earth_perihelion_j2000_deg + (earth_perihelion_rate_deg + earth_perihelion_rate2_deg * T) * T) * rad_per_deg;
  const double k = aberration_constant;
  const double dlon = (-k * std::cos(sun_lon - lon) + e * k * std::cos(perihelion - lon)) / std::cos(lat);
  const double dlat = -k * std::sin(lat) * (std::sin(sun_lon - lon) - e * std::sin(perihelion - lon));
  lon += dlon;
  lat += dlat;
}

// Heliocentric place of a planet (1..9) at T (TT) and its geocentric place from
// the Earth at T, light time iterated; ecliptic and mean equinox of date.
// earth: the Earth's heliocentric place of date at T.
void planet_geometry(const PlanetTerms& terms, BodyId body, double T, const SphericalCoord& earth,
                     SphericalCoord& helio, SphericalCoord& geo) {
  const bool pluto = body == body_pluto;
  const SphericalCoord e = pluto ? terms.heliocentric(slot_earth_j2000, T) : earth;
  double tau = 0;  // light time, days
  for (int pass = 0; pass < 3; ++pass) {
    if (pluto)
      pluto_heliocentric(T - tau / 36525, helio);
    else
      helio = terms.heliocentric(body, T - tau / 36525);
    geocentric_from_heliocentric(helio, e, geo);
    tau = light_days_per_au * geo.radius;
  }
  if (pluto) {  // J2000.0 ecliptic to the ecliptic of date, through the equator
    const double eps2000 = mean_obliquity(0), eps = mean_obliquity(T);
    for (SphericalCoord* c : {&helio, &geo}) {
      double ra, dec;
      ecliptic_to_equatorial(c->longitude, c->latitude, eps2000, ra, dec);
      precess_fk5(0, T, ra, dec);
      ecliptic_to_equatorial(ra, dec, -eps, c->longitude, c->latitude);
    }
  }
}

// The geocentric fields; the Sun's place too when with_sun (always for the Sun).
ApparentPlace geocentric(const PlanetTerms& terms, BodyId body, const Instant& at, bool with_sun) {
  ApparentPlace p;
  p.ra = p.dec = p.distance = p.longitude = p.latitude = p.sidereal_time = p.obliquity = p.parallax = nan;
  p.topo_ra = p.topo_dec = p.altitude = p.azimuth = p.hour_angle = nan;
  p.geometric = p.earth = p.heliocentric = {nan, nan, nan};
  p.sun_longitude = p.sun_latitude = p.sun_distance = nan;
  if (body < body_sun || body > body_moon || body == body_earth) return p;

  const double T_ut = julian_centuries(at.jd_ut1());
  const double T = julian_centuries(at.jd_tt());
  double dpsi, deps;
  nutation(T, dpsi, deps);
  p.obliquity = mean_obliquity(T) + deps;

  if (with_sun || body != body_moon) p.earth = terms.heliocentric(slot_earth, T);
  if (with_sun || body == body_sun) {
    const SphericalCoord sun = sun_geocentric(p.earth);
    double e_lon, e;
    sun_true_longitude(T, e_lon, e);
    // The Sun's aberration: the constant times a (1 - e^2) / R, a = 1 AU.
    p.sun_longitude = reduce_2pi(sun.longitude - aberration_constant * (1 - e * e) / sun.radius + dpsi);
    p.sun_latitude = sun.latitude;
    p.sun_distance = sun.radius;
    if (body == body_sun) p.geometric = sun;
  }

  if (body == body_sun) {
    p.longitude = p.sun_longitude;
    p.latitude = p.sun_latitude;
    p.distance = p.sun_distance;
    p.parallax = solar_parallax / p.distance;
  } else if (body == body_moon) {
    moon_position(T, p.geometric);
    p.longitude = p.geometric.longitude + dpsi;
    p.latitude = p.geometric.latitude;
    p.distance = p.geometric.radius / km_per_au;
    p.parallax = std::asin(earth_equatorial_radius_km / p.geometric.radius);
  } else {
    planet_geometry(terms, body, T, p.earth, p.heliocentric, p.geometric);
    p.longitude = p.geometric.longitude;
    p.latitude = p.geometric.latitude;
    ecliptic_aberration(T, p.longitude, p.latitude);
    p.longitude += dpsi;
    p.distance = p.geometric.radius;
    p.parallax = solar_parallax / p.geometric.radius;
  }
  p.longitude = reduce_2pi(p.longitude);
  ecliptic_to_equatorial(p.longitude, p.latitude, p.obliquity, p.ra, p.dec);
  p.sidereal_time = reduce_2pi(mean_sidereal_time(T_ut) + dpsi * std::cos(p.obliquity));
  return p;
}

}  // namespace

namespace internal {

ApparentPlace series_place(const PlanetTerms& terms, BodyId body, const Instant& at,
                           const std::optional<Observer>& site, bool with_sun) {
  ApparentPlace p = geocentric(terms, body, at, with_sun || site.has_value());
  if (std::isnan(p.ra)) return p;
  if (site) {
    const double theta = p.sidereal_time + site->longitude;  // local apparent sidereal time
    double rc, rs, az;
    observer_geocentric(site->latitude, site->height, rc, rs);
    p.topo_ra = p.ra;
    p.topo_dec = p.dec;
    topocentric_equatorial(std::sin(p.parallax), theta, rc, rs, p.topo_ra, p.topo_dec);
    p.topo_ra = reduce_2pi(p.topo_ra);
    equatorial_to_horizontal(p.topo_ra, p.topo_dec, theta, site->latitude, az, p.altitude);
    p.azimuth = reduce_2pi(az + pi);  // from the south westward to from the north eastward
    p.hour_angle = reduce_pm_pi(theta - p.topo_ra);
  }
  return p;
}

}  // namespace internal

// ---------------------------------------------------------------------------
// Places from a kernel: vectors in km and km/s on the ICRF axes.

namespace {

constexpr double earth_rotation_rad_s = 1.00273781191135448 * two_pi / seconds_per_day;

double dot(const Vector3& a, const Vector3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const Vector3& a) { return std::sqrt(dot(a, a)); }
Vector3 cross(const Vector3& a, const Vector3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vector3 add(const Vector3& a, const Vector3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vector3 sub(const Vector3& a, const Vector3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vector3 scale(double k, const Vector3& a) { return {k * a[0], k * a[1], k * a[2]}; }

// Spherical angles of a vector: longitude in [0, 2pi), latitude, length.
SphericalCoord spherical(const Vector3& v) {
  const double r = norm(v);
  return {reduce_2pi(std::atan2(v[1], v[0])), std::atan2(v[2], std::hypot(v[0], v[1])), r};
}

// A vector on the equator of date turned onto the ecliptic of obliquity eps.
Vector3 equator_to_ecliptic(const Vector3& v, double eps) {
  const double c = std::cos(eps), s = std::sin(eps);
  return {v[0], c * v[1] + s * v[2], -s * v[1] + c * v[2]};
}

// The instants of one place: UT1 (Julian day) and TT, and TDB as two parts
// (the whole part and the offset, days) so that the kernel sees the instant
// unrounded.
struct KernelInstant {
  double jd_ut, jd_tt, tdb_whole, tdb_offset;
};

KernelInstant kernel_instant(const Instant& t) {
  const JulianDate tdb = t.tdb();
  return {t.jd_ut1(), t.jd_tt(), tdb.whole, tdb.part};
}

// The observer's barycentric position (km) and velocity (km/s), and the Sun's
// barycentric position (km), at the instant.
struct ObserverState {
  Vector3 position, velocity, sun;
};

// One body's reduced place from an observer: the apparent direction (unit
// vector, ICRF axes), the light-time distance (km) and the geometric vector
// from the observer to the body at the time its light left (km), with the
// body's barycentric position then.
struct ReducedPlace {
  Vector3 direction;
  double distance_km;
  Vector3 geometric_km, body_km;
};

ReducedPlace reduce_from(const Ephemeris& kernel, int code, const KernelInstant& at, const ObserverState& obs,
                         bool deflect) {
  // Light time (s), iterated on the barycentric positions.
  double tau = 0;
  Vector3 body{}, p{};
  for (int pass = 0; pass < 6; ++pass) {
    body = kernel.position_km(code, naif::solar_system_barycenter, at.tdb_whole, at.tdb_offset - tau / seconds_per_day);
    p = sub(body, obs.position);
    const double next = norm(p) / speed_of_light_km_s;
    if (!std::isfinite(next))
      throw EphemerisError(kernel.name() + ": body " + std::to_string(code) + " has no finite position near JD " +
                           std::to_string(at.tdb_whole + at.tdb_offset) + " TDB");
    const bool done = std::abs(next - tau) < 1e-12;
    tau = next;
    if (done) break;
  }
  const double dist = norm(p);
  Vector3 u = scale(1 / dist, p);

  // The Sun's deflection of the light, with q the direction from the Sun to
  // the body: for a body near the observer q turns with p and the deflection
  // fades, as it should.
  const Vector3 sun_to_obs = sub(obs.position, obs.sun);
  const double em = norm(sun_to_obs) / km_per_au;
  const Vector3 e = scale(1 / norm(sun_to_obs), sun_to_obs);
  if (deflect) {
    const Vector3 sun_to_body = add(sun_to_obs, p);
    const Vector3 q = scale(1 / norm(sun_to_body), sun_to_body);
    const double limit = 1e-6 / std::max(em * em, 1.0);
    const double w = sun_schwarzschild_au / em / std::max(dot(q, add(q, e)), limit);
    u = add(u, scale(w, cross(u, cross(e, q))));
  }

  // Relativistic aberration from the observer's barycentric velocity.
  const Vector3 v = scale(1 / speed_of_light_km_s, obs.velocity);
  const double bm1 = std::sqrt(1 - dot(v, v));
  const double pdv = dot(u, v);
  const double w1 = 1 + pdv / (1 + bm1), w2 = sun_schwarzschild_au / em;
  Vector3 a{};
  for (int i = 0; i < 3; ++i) a[i] = u[i] * bm1 + w1 * v[i] + w2 * (v[i] - pdv * u[i]);
  return {scale(1 / norm(a), a), dist, p, body};
}

ApparentPlace nan_place() {
  ApparentPlace p;
  p.ra = p.dec = p.distance = p.longitude = p.latitude = p.sidereal_time = p.obliquity = p.parallax = nan;
  p.topo_ra = p.topo_dec = p.altitude = p.azimuth = p.hour_angle = nan;
  p.geometric = p.earth = p.heliocentric = {nan, nan, nan};
  p.sun_longitude = p.sun_latitude = p.sun_distance = nan;
  return p;
}

}  // namespace

namespace internal {

ApparentPlace kernel_place(const Ephemeris& kernel, int code, BodyId body, const Instant& t,
                           const std::optional<Observer>& site, bool with_sun) {
  ApparentPlace out = nan_place();
  if (body < body_sun || body > body_moon || body == body_earth || !std::isfinite(t.jd_ut1())) return out;
  const KernelInstant at = kernel_instant(t);
  const double jd_ut = at.jd_ut, jd_tt = at.jd_tt;
  const PrecessionAngles pa = precession_angles_2006(jd_tt);
  const Nutation nut = nutation_2000b(jd_tt);
  const Matrix3 npb = bias_precession_nutation_matrix(pa, nut);
  out.obliquity = pa.eps_a + nut.deps;
  out.sidereal_time = apparent_sidereal_time_2006(jd_ut, jd_tt, pa, nut);

  const StateVector earth = kernel.state(naif::earth, naif::solar_system_barycenter, at.tdb_whole, at.tdb_offset);
  const Vector3 sun = kernel.position_km(naif::sun, naif::solar_system_barycenter, at.tdb_whole, at.tdb_offset);
  const ObserverState geo{earth.position_km, earth.velocity_km_s, sun};
  const ReducedPlace r = reduce_from(kernel, code, at, geo, body != body_sun);

  const Vector3 tod = rotate(npb, r.direction);
  const SphericalCoord eq = spherical(tod);
  out.ra = eq.longitude;
  out.dec = eq.latitude;
  const SphericalCoord ecl = spherical(equator_to_ecliptic(tod, out.obliquity));
  out.longitude = ecl.longitude;
  out.latitude = ecl.latitude;
  // The Sun's and the Moon's distance and geometric place at the instant, a
  // planet's at the time its light left it.
  const bool near_body = body == body_sun || body == body_moon;
  const Vector3 geometric_km =
      near_body ? kernel.position_km(code, naif::earth, at.tdb_whole, at.tdb_offset) : r.geometric_km;
  const double distance_km = near_body ? norm(geometric_km) : r.distance_km;
  out.distance = distance_km / km_per_au;
  out.parallax = body == body_moon ? std::asin(earth_equatorial_radius_km / distance_km)
                                   : solar_parallax / out.distance;

  // Geometric places on the ecliptic and mean equinox of date.
  const Matrix3 bp = bias_precession_matrix(jd_tt);
  auto mean_ecliptic = [&](const Vector3& v_km, double unit_km) {
    const SphericalCoord c = spherical(equator_to_ecliptic(rotate(bp, v_km), pa.eps_a));
    return SphericalCoord{c.longitude, c.latitude, c.radius / unit_km};
  };
  out.geometric = mean_ecliptic(geometric_km, body == body_moon ? 1.0 : km_per_au);
  if (with_sun || body != body_moon) out.earth = mean_ecliptic(sub(earth.position_km, sun), km_per_au);
  if (body != body_sun && body != body_moon) {
    const Vector3 sun_then = kernel.position_km(naif::sun, naif::solar_system_barycenter, at.tdb_whole,
                                                at.tdb_offset - r.distance_km / speed_of_light_km_s / seconds_per_day);
    out.heliocentric = mean_ecliptic(sub(r.body_km, sun_then), km_per_au);
  }
  if (body == body_sun) {
    out.sun_longitude = out.longitude;
    out.sun_latitude = out.latitude;
    out.sun_distance = out.distance;
  } else if (with_sun) {
    const ReducedPlace s = reduce_from(kernel, naif::sun, at, geo, false);
    const SphericalCoord c = spherical(equator_to_ecliptic(rotate(npb, s.direction), out.obliquity));
    out.sun_longitude = c.longitude;
    out.sun_latitude = c.latitude;
    out.sun_distance = norm(sub(sun, earth.position_km)) / km_per_au;
  }

  const Vector3 itrs = site ? observer_position_m(*site) : Vector3{nan, nan, nan};
  if (site && std::isfinite(itrs[0] + itrs[1] + itrs[2]) && std::isfinite(site->longitude)) {
    // The site on the true equator of date (no polar motion), turned with the
    // Earth, then back to the ICRF axes.
    const double st = std::sin(out.sidereal_time), ct = std::cos(out.sidereal_time);
    const Vector3 pos_tod{(ct * itrs[0] - st * itrs[1]) / 1000, (st * itrs[0] + ct * itrs[1]) / 1000, itrs[2] / 1000};
    const Vector3 vel_tod{-earth_rotation_rad_s * pos_tod[1], earth_rotation_rad_s * pos_tod[0], 0};
    const ObserverState topo{add(earth.position_km, rotate_back(npb, pos_tod)),
                             add(earth.velocity_km_s, rotate_back(npb, vel_tod)), sun};
    const ReducedPlace t = reduce_from(kernel, code, at, topo, body != body_sun);
    const SphericalCoord tq = spherical(rotate(npb, t.direction));
    out.topo_ra = tq.longitude;
    out.topo_dec = tq.latitude;
    const double theta = out.sidereal_time + site->longitude;  // local apparent sidereal time
    double az;
    equatorial_to_horizontal(out.topo_ra, out.topo_dec, theta, site->latitude, az, out.altitude);
    out.azimuth = reduce_2pi(az + pi);  // from the south westward to from the north eastward
    out.hour_angle = reduce_pm_pi(theta - out.topo_ra);
  }
  return out;
}

}  // namespace internal

// ---------------------------------------------------------------------------
// The sky's dispatch: each body's place from the source that serves it.

namespace internal {

ApparentPlace place_from(const Sky& sky, BodyId body, const Instant& at, const std::optional<Observer>& site,
                         bool with_sun) {
  switch (sky.source(body)) {
    case PlaceSource::series:
      return series_place(*sky.terms(), body, at, site, with_sun);
    case PlaceSource::kernel:
      return kernel_place(*sky.kernel(), sky.kernel_code(body), body, at, site, with_sun);
    case PlaceSource::none:
      break;
  }
  if (find_body(body) != nullptr && !std::isnan(at.jd_ut1())) sky.require_covered(body, at);  // throws: missing
  return nan_place();
}

ApparentPlace geocentric_place(const Sky& sky, BodyId body, const Instant& at) {
  return place_from(sky, body, at, std::nullopt, false);
}

}  // namespace internal

ApparentPlace apparent_place(const Sky& sky, BodyId body, const Instant& at, const std::optional<Observer>& site) {
  return internal::place_from(sky, body, at, site, true);
}

}  // namespace syzygy
