#include "syzygy/pull/tide.hpp"

#include <cmath>
#include <limits>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/ephem/moon.hpp"
#include "syzygy/ephem/sun.hpp"
#include "syzygy/reduce/frame_of_date.hpp"
#include "syzygy/reduce/nutation.hpp"
#include "syzygy/time/centuries.hpp"
#include "syzygy/time/sidereal.hpp"

namespace syzygy {

namespace {

constexpr double m_per_km = 1000;

double dot(const Vector3& a, const Vector3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The rotation from the mean ecliptic and equinox of date to the Earth-fixed
// frame: nutation in longitude, the true obliquity, then the Greenwich
// apparent sidereal time.
struct EarthFixedRotation {
  double dpsi;            // nutation in longitude (radians)
  double sin_eps, cos_eps;  // true obliquity
  double sin_gast, cos_gast;

  // Longitude lambda and latitude beta (radians, mean ecliptic and equinox of
  // date) at distance r to Earth-fixed rectangular coordinates (unit of r).
  Vector3 apply(double lambda, double beta, double r) const {
    const double l = lambda + dpsi;
    const double cb = std::cos(beta);
    const double xe = r * cb * std::cos(l), ye = r * cb * std::sin(l), ze = r * std::sin(beta);
    const double x = xe, y = ye * cos_eps - ze * sin_eps, z = ye * sin_eps + ze * cos_eps;
    return {x * cos_gast + y * sin_gast, -x * sin_gast + y * cos_gast, z};
  }
};

EarthFixedRotation earth_fixed_rotation(double T_tt, double T_ut) {
  double dpsi = 0, deps = 0;
  nutation(T_tt, dpsi, deps);
  const double eps = mean_obliquity(T_tt) + deps;
  const double gast = mean_sidereal_time(T_ut) + dpsi * std::cos(eps);
  return {dpsi, std::sin(eps), std::cos(eps), std::sin(gast), std::cos(gast)};
}

LocalAcceleration scaled(const LocalAcceleration& a, const TideFactors& f) {
  return {a.east * f.tilt, a.north * f.tilt, a.up * f.gravimetric};
}

TidalAcceleration not_a_number() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return {{nan, nan, nan}, {nan, nan, nan}, {nan, nan, nan}};
}

// Whether the site and the instant are ones a tide is computed for.
bool computable(const Observer& site, double jd_ut, double delta_t_s) {
  return std::isfinite(jd_ut) && std::isfinite(delta_t_s) && site.height >= tide_min_height_m &&
         site.height <= tide_max_height_m;
}

// The two bodies' tides at the site, scaled, and their sum.
TidalAcceleration tides(const TideBodies& bodies, const Observer& site, const TideFactors& factors) {
  const LocalAcceleration sun = scaled(point_mass_tide(gm_sun_m3_s2, bodies.sun, site), factors);
  const LocalAcceleration moon = scaled(point_mass_tide(gm_moon_m3_s2, bodies.moon, site), factors);
  return {sun, moon, {sun.east + moon.east, sun.north + moon.north, sun.up + moon.up}};
}

// The bodies from the series: the Sun from the terms' Earth slot, the Moon
// from its series, on the 1980 nutation and the mean sidereal time.
TideBodies series_bodies(const PlanetTerms& terms, const Instant& at) {
  const double T_ut = julian_centuries(at.jd_ut1());
  const double T_tt = julian_centuries(at.jd_tt());
  const EarthFixedRotation rot = earth_fixed_rotation(T_tt, T_ut);
  const SphericalCoord sun = sun_geocentric(terms, T_tt);  // radians, radians, AU
  const SphericalCoord moon = moon_place(T_tt).position;   // radians, radians, km
  return {rot.apply(sun.longitude, sun.latitude, sun.radius * km_per_au * m_per_km),
          rot.apply(moon.longitude, moon.latitude, moon.radius * m_per_km)};
}

// The bodies from a kernel, at TDB = TT.
TideBodies kernel_bodies(const Ephemeris& kernel, const Instant& at) {
  const double jd_ut = at.jd_ut1(), jd_tt = at.jd_tt();
  const PrecessionAngles pa = precession_angles_2006(jd_tt);
  const Nutation nut = nutation_2000b(jd_tt);
  const Matrix3 to_date = bias_precession_nutation_matrix(pa, nut);
  const double gast = apparent_sidereal_time_2006(jd_ut, jd_tt, pa, nut);
  const double c = std::cos(gast), s = std::sin(gast);
  // ICRF (km) to the true equator of date, then to the Earth-fixed frame (m).
  const auto earth_fixed = [&](int body) {
    const Vector3 v = rotate(to_date, kernel.position_km(body, naif::earth, jd_tt));
    return Vector3{(v[0] * c + v[1] * s) * m_per_km, (-v[0] * s + v[1] * c) * m_per_km, v[2] * m_per_km};
  };
  return {earth_fixed(naif::sun), earth_fixed(naif::moon)};
}

}  // namespace

TideBodies tide_bodies(const Sky& sky, const Instant& at) {
  switch (sky.source(body_moon)) {
    case PlaceSource::kernel:
      return kernel_bodies(*sky.kernel(), at);
    case PlaceSource::series:
      return series_bodies(*sky.terms(), at);
    case PlaceSource::none:
      break;
  }
  sky.require_covered(body_moon, at);  // throws: the Moon missing
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return {{nan, nan, nan}, {nan, nan, nan}};
}

LocalAcceleration point_mass_tide(double gm_m3_s2, const Vector3& body, const Observer& site) {
  const Vector3 r = observer_position_m(site);
  const Vector3 d{body[0] - r[0], body[1] - r[1], body[2] - r[2]};
  const double R = std::sqrt(dot(body, body)), D = std::sqrt(dot(d, d));
  const double kd = gm_m3_s2 / (D * D * D), kR = gm_m3_s2 / (R * R * R);
  const Vector3 a{kd * d[0] - kR * body[0], kd * d[1] - kR * body[1], kd * d[2] - kR * body[2]};
  const LocalAxes axes = local_axes(site);
  return {dot(a, axes.east), dot(a, axes.north), dot(a, axes.up)};
}

TidalAcceleration tidal_acceleration(const Sky& sky, const Observer& site, const Instant& at,
                                     const TideFactors& factors) {
  if (!computable(site, at.jd_ut1(), at.delta_t_s())) return not_a_number();
  return tides(tide_bodies(sky, at), site, factors);
}

}  // namespace syzygy
