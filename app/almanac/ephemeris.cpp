// almanac: apparent places from the library's theories, and the loading of
// the planetary terms, kept in load_terms alone.

#include "app/almanac/ephemeris.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "syzygy/syzygy.hpp"

namespace almanac {

namespace {

using syzygy::km_per_au;
using syzygy::rad_per_arcsec;
using syzygy::rad_per_deg;

constexpr double aberration_constant = 20.49552 * rad_per_arcsec;
constexpr double sun_parallax_1au = 8.794148 * rad_per_arcsec;  // equatorial horizontal parallax at 1 AU

constexpr const char* names[] = {"sun",    "mercury", "venus",   "earth",   "mars", "jupiter",
                                 "saturn", "uranus",  "neptune", "pluto",   "moon"};

// Aberration in ecliptic longitude and latitude (radians) of a place (lon, lat) at T.
void ecliptic_aberration(double T, double& lon, double& lat) {
  double sun_lon, e;
  syzygy::sun_true_longitude(T, sun_lon, e);
  const double perihelion = (102.93735 + (1.71946 + 0.00046 * T) * T) * rad_per_deg;
  const double dlon = (-aberration_constant * std::cos(sun_lon - lon) +
                       e * aberration_constant * std::cos(perihelion - lon)) / std::cos(lat);
  const double dlat = -aberration_constant * std::sin(lat) *
                      (std::sin(sun_lon - lon) - e * std::sin(perihelion - lon));
  lon += dlon;
  lat += dlat;
}

// Heliocentric place of a planet (1..9) at T and its geocentric place from the
// Earth at T, corrected for light time; ecliptic and mean equinox of date.
void planet_geometry(const syzygy::PlanetTerms& terms, int body, double T, syzygy::SphericalCoord& helio,
                     syzygy::SphericalCoord& geo, syzygy::SphericalCoord& earth) {
  const bool pluto = body == syzygy::body_pluto;
  const syzygy::SphericalCoord e =
      terms.heliocentric(pluto ? syzygy::slot_earth_j2000 : syzygy::slot_earth, T);
  earth = terms.heliocentric(syzygy::slot_earth, T);
  double tau = 0;  // light time, days
  for (int pass = 0; pass < 3; ++pass) {
    if (pluto)
      syzygy::pluto_heliocentric(T - tau / 36525, helio);
    else
      helio = terms.heliocentric(body, T - tau / 36525);
    syzygy::geocentric_from_heliocentric(helio, e, geo);
    tau = syzygy::light_days_per_au * geo.radius;
  }
  if (pluto) {  // J2000.0 ecliptic to the ecliptic of date, through the equator
    const double eps2000 = syzygy::mean_obliquity(0), eps = syzygy::mean_obliquity(T);
    for (syzygy::SphericalCoord* c : {&helio, &geo}) {
      double ra, dec;
      syzygy::ecliptic_to_equatorial(c->longitude, c->latitude, eps2000, ra, dec);
      syzygy::precess_fk5(0, T, ra, dec);
      syzygy::ecliptic_to_equatorial(ra, dec, -eps, c->longitude, c->latitude);
    }
  }
}

}  // namespace

int body_from_name(const std::string& name, const std::string& what) {
  for (int b = 0; b <= moon_body; ++b)
    if (b != syzygy::body_earth && name == names[b]) return b;
  throw UsageError(what + " '" + name +
                   "': not a body (sun moon mercury venus mars jupiter saturn uranus neptune pluto)");
}

void check_body_time(int body, double jd_ut, const std::string& what, const std::string& text) {
  if (body == syzygy::body_pluto && !(jd_ut >= syzygy::pluto_first_jd && jd_ut < syzygy::pluto_end_jd))
    throw UsageError(what + " '" + text + "': Pluto's series serve 1885-2099 only");
}

const char* body_name(int body) { return body >= 0 && body <= moon_body ? names[body] : "?"; }

syzygy::PlanetTerms load_terms(const Options& opt) {
  const syzygy::TermsLookup lookup = syzygy::locate_terms(opt.terms_dir);
  if (!lookup.found)
    throw std::runtime_error("the planetary terms PLANETS.NDX and PLANETS.DAT are in none of " +
                             syzygy::list_folders(lookup.tried) + " (--terms DIR names their folder)");
  return syzygy::PlanetTerms::load(*lookup.found);
}

Obliquity obliquity_at(double T) {
  Obliquity o;
  syzygy::nutation(T, o.dpsi, o.deps);
  o.eps0 = syzygy::mean_obliquity(T);
  o.eps = o.eps0 + o.deps;
  return o;
}

void sidereal_times(const Instant& t, double& gmst, double& gast) {
  const Obliquity o = obliquity_at(t.T_tt());
  gmst = syzygy::mean_sidereal_time(t.T_ut());
  gast = syzygy::reduce_2pi(gmst + o.dpsi * std::cos(o.eps));
}

Place apparent_place(const syzygy::PlanetTerms& terms, int body, const Instant& t,
                     const std::optional<Site>& site) {
  const double T = t.T_tt();
  const Obliquity o = obliquity_at(T);
  Place p{};
  p.r_au = p.elongation = p.illuminated = p.magnitude = p.alt = p.az = NAN;

  const syzygy::SphericalCoord sun = syzygy::sun_geocentric(terms, T);
  p.R_au = sun.radius;
  const double sun_lon = sun.longitude - 20.4898 * rad_per_arcsec / sun.radius + o.dpsi;
  const double sun_lat = sun.latitude;
  double sin_parallax;

  if (body == syzygy::body_sun) {
    p.geo = sun;
    p.earth = terms.heliocentric(syzygy::slot_earth, T);
    p.lon = sun_lon;
    p.lat = sun_lat;
    p.distance_au = sun.radius;
    sin_parallax = std::sin(sun_parallax_1au / sun.radius);
  } else if (body == moon_body) {
    syzygy::moon_position(T, p.geo);
    p.lon = p.geo.longitude + o.dpsi;
    p.lat = p.geo.latitude;
    p.distance_au = p.geo.radius / km_per_au;
    sin_parallax = syzygy::earth_equatorial_radius_km / p.geo.radius;
  } else {
    planet_geometry(terms, body, T, p.helio, p.geo, p.earth);
    p.lon = p.geo.longitude;
    p.lat = p.geo.latitude;
    ecliptic_aberration(T, p.lon, p.lat);
    p.lon += o.dpsi;
    p.distance_au = p.geo.radius;
    p.r_au = p.helio.radius;
    sin_parallax = std::sin(sun_parallax_1au / p.geo.radius);
  }
  p.lon = syzygy::reduce_2pi(p.lon);
  syzygy::ecliptic_to_equatorial(p.lon, p.lat, o.eps, p.ra, p.dec);

  if (body != syzygy::body_sun) {
    p.elongation = std::acos(std::clamp(std::sin(p.lat) * std::sin(sun_lat) +
                                            std::cos(p.lat) * std::cos(sun_lat) *
                                                std::cos(p.lon - sun_lon),
                                        -1.0, 1.0));
    if (body == moon_body) {
      // Phase angle from the elongation and the two distances.
      const double R = sun.radius * km_per_au;
      const double i = std::atan2(R * std::sin(p.elongation), p.geo.radius - R * std::cos(p.elongation));
      p.illuminated = (1 + std::cos(i)) / 2;
    } else {
      const double i = syzygy::phase_angle(p.r_au, p.R_au, p.distance_au);
      p.illuminated = syzygy::illuminated_fraction(p.r_au, p.R_au, p.distance_au);
      double delta_u = 0, b = 0;
      if (body == syzygy::body_saturn) {
        syzygy::SphericalCoord h = p.helio, g = p.geo;
        syzygy::SaturnRings rings;
        syzygy::saturn_rings(T, h, g, o.eps0, o.dpsi, o.deps, rings);
        delta_u = rings.delta_u;
        b = rings.b_earth;
      }
      p.magnitude = syzygy::planet_magnitude(body, p.r_au, p.distance_au, i, delta_u, b);
    }
  }

  if (site) {
    double gmst, gast;
    sidereal_times(t, gmst, gast);
    const double phi = site->latitude_deg * rad_per_deg;
    const double theta = gast + site->longitude_deg * rad_per_deg;  // local sidereal time
    double rc, rs;
    syzygy::observer_geocentric(phi, site->height_m, rc, rs);
    double ra = p.ra, dec = p.dec, az;
    syzygy::topocentric_equatorial(sin_parallax, theta, rc, rs, ra, dec);
    syzygy::equatorial_to_horizontal(ra, dec, theta, phi, az, p.alt);
    p.az = syzygy::reduce_2pi(az + syzygy::pi);  // from the south westward to from the north eastward
  }
  return p;
}

}  // namespace almanac
