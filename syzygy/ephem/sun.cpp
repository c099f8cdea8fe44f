/*
 * Finds the Sun's geocentric place by turning the Earth's heliocentric spherical position around.
 * The Earth's position comes from the cached term slots, from a PlanetTerms value, or from files
 * loaded into the process-wide cache and freed again. The file route calls init_terms_cache, which
 * empties every slot loaded before. sun_rectangular turns the place into rectangular equatorial
 * form, and sun_low_precision gives a place from mean elements without any terms.
 */
#include "syzygy/ephem/sun.hpp"

#include <cmath>

#include "syzygy/core/math.hpp"
#include "syzygy/ephem/planets.hpp"
#include "syzygy/ephem/terms.hpp"

namespace syzygy {

namespace {
constexpr double pi = 3.14159265358979323846;
constexpr double rad_per_deg = 0.017453292519943295;
constexpr int earth_slot = 3;

// The Sun seen from the Earth's centre, from the Earth's heliocentric position.
SphericalCoord reversed(const SphericalCoord& earth) {
  // Adding pi points the direction the other way and negating the latitude mirrors it; the
  // distance is unchanged. Earth at 100° gives the Sun at 280°.
  return {reduce_2pi(earth.longitude + pi), -earth.latitude, earth.radius};
}
}  // namespace

void sun_geocentric(double T, int body, SphericalCoord& result) {
  SphericalCoord earth;
  terms_heliocentric(body, T, earth);
  result = reversed(earth);
}

SphericalCoord sun_geocentric(const PlanetTerms& terms, double T) {
  return reversed(terms.heliocentric(earth_slot, T));
}

SphericalCoord earth_heliocentric_from_files(const char* terms_directory, double T) {
  init_terms_cache(terms_directory);
  load_body_terms(earth_slot);
  SphericalCoord earth;
  terms_heliocentric(earth_slot, T, earth);
  // Every slot is emptied, not only the Earth's, so the cache is left with nothing loaded.
  free_all_body_terms();
  return earth;
}

SphericalCoord sun_geocentric_from_files(const char* terms_directory, double T) {
  return reversed(earth_heliocentric_from_files(terms_directory, T));
}

void sun_rectangular(double T, int mode, double eps, RectCoord& result) {
  SphericalCoord sun;
  sun_geocentric(T, mode, sun);
  const double cb = std::cos(sun.latitude);
  const double x = sun.radius * cb * std::cos(sun.longitude);
  const double y = sun.radius * cb * std::sin(sun.longitude);
  const double z = sun.radius * std::sin(sun.latitude);
  // The mode is also the slot read above, so mode 0 means the J2000.0 series.
  if (mode == 0) {
    // Dynamical ecliptic and equinox of J2000.0 to the FK5 equator of J2000.0.
    result = {x + 4.4036e-7 * y - 1.90919e-7 * z,
              -4.79966e-7 * x + 0.917482137087 * y - 0.397776982902 * z,
              0.397776982902 * y + 0.917482137087 * z};
  } else {
    const double ce = std::cos(eps), se = std::sin(eps);
    // A rotation about the x axis by eps carries the ecliptic of date onto the equator of date.
    result = {x, y * ce - z * se, y * se + z * ce};
  }
}

void sun_low_precision(double T, double eps, SphericalCoord& result) {
  const double L0 = (280.46646 + 36000.76983 * T + 0.0003032 * T * T) * rad_per_deg;
  const double M = (357.5291 + 35999.05028 * T - 0.0001561 * T * T) * rad_per_deg;
  const double e = 0.016708617 - 0.00004204 * T - 1.236e-7 * T * T;
  const double e2 = e * e;
  // The equation of centre as a series in e up to e³, added to the mean longitude to give the true
  // longitude theta.
  const double c = (2.0 - 0.25 * e2) * e * std::sin(M) + 1.25 * e2 * std::sin(2.0 * M) +
                   1.0833333333 * e2 * e * std::sin(3.0 * M);
  const double theta = L0 + c;
  const double st = std::sin(theta);
  // With the latitude taken as zero, atan2 gives the right ascension in (-pi, pi]. The distance is
  // a(1 − e²)/(1 + e cos v), with a = 1.0000002 AU and true anomaly v = M + c.
  result = {std::atan2(std::cos(eps) * st, std::cos(theta)), std::asin(std::sin(eps) * st),
            1.0000002 * (1.0 - e2) / (1.0 + e * std::cos(M + c))};
}

}  // namespace syzygy
