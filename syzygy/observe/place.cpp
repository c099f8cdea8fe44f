#include "syzygy/observe/place.hpp"

#include "syzygy/observe/internal/place.hpp"

#include <cmath>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/math.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/ephem/moon.hpp"
#include "syzygy/ephem/pluto.hpp"
#include "syzygy/ephem/sun.hpp"
#include "syzygy/reduce/aberration.hpp"
#include "syzygy/reduce/nutation.hpp"
#include "syzygy/reduce/parallax.hpp"
#include "syzygy/reduce/precession.hpp"
#include "syzygy/reduce/transform.hpp"
#include "syzygy/time/centuries.hpp"
#include "syzygy/time/sidereal.hpp"

namespace syzygy {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double seconds_per_day = 86400;
constexpr double sun_parallax_1au = 8.794148 * rad_per_arcsec;  // equatorial horizontal parallax at 1 AU

// Annual aberration added to an ecliptic place (lon, lat; radians) at T (Julian
// centuries, TT), with the terms in the eccentricity of the Earth's orbit.
void ecliptic_aberration(double T, double& lon, double& lat) {
  double sun_lon, e;
  sun_true_longitude(T, sun_lon, e);
  const double perihelion = (102.93735 + (1.71946 + 0.00046 * T) * T) * rad_per_deg;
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
ApparentPlace geocentric(const PlanetTerms& terms, BodyId body, double jd_ut, double delta_t_s, bool with_sun) {
  ApparentPlace p;
  p.ra = p.dec = p.distance = p.longitude = p.latitude = p.sidereal_time = p.obliquity = p.parallax = nan;
  p.topo_ra = p.topo_dec = p.altitude = p.azimuth = p.hour_angle = nan;
  p.geometric = p.earth = p.heliocentric = {nan, nan, nan};
  p.sun_longitude = p.sun_latitude = p.sun_distance = nan;
  if (body < body_sun || body > body_moon || body == body_earth) return p;

  const double T_ut = julian_centuries(jd_ut);
  if (std::isnan(delta_t_s)) delta_t_s = delta_t(T_ut);
  const double T = julian_centuries(jd_ut + delta_t_s / seconds_per_day);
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
    p.parallax = sun_parallax_1au / p.distance;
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
    p.parallax = sun_parallax_1au / p.geometric.radius;
  }
  p.longitude = reduce_2pi(p.longitude);
  ecliptic_to_equatorial(p.longitude, p.latitude, p.obliquity, p.ra, p.dec);
  p.sidereal_time = reduce_2pi(mean_sidereal_time(T_ut) + dpsi * std::cos(p.obliquity));
  return p;
}

}  // namespace

ApparentPlace geocentric_place(const PlanetTerms& terms, BodyId body, double jd_ut, double delta_t_s) {
  return geocentric(terms, body, jd_ut, delta_t_s, false);
}

ApparentPlace apparent_place(const PlanetTerms& terms, BodyId body, double jd_ut,
                             const std::optional<Observer>& site, double delta_t_s) {
  ApparentPlace p = geocentric(terms, body, jd_ut, delta_t_s, true);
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

}  // namespace syzygy
