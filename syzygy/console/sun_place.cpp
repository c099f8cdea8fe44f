/*
 * Computes the Sun's apparent topocentric equatorial and horizontal place for the local instant
 * and site held in an ephemeris state, writing every intermediate quantity back into that state.
 * Both the no-argument and one-argument overloads end in the two-argument form, which runs one
 * fixed chain: time, Earth orientation, observer, Sun's geocentric place, aberration, parallax,
 * horizon.
 */
#include "syzygy/console/sun_place.hpp"

#include <cmath>

#include "syzygy/console/ephemeris_state.hpp"
#include "syzygy/core/math.hpp"
#include "syzygy/ephem/sun.hpp"
#include "syzygy/reduce/aberration.hpp"
#include "syzygy/reduce/nutation.hpp"
#include "syzygy/reduce/parallax.hpp"
#include "syzygy/reduce/transform.hpp"
#include "syzygy/time/centuries.hpp"
#include "syzygy/time/julian.hpp"
#include "syzygy/time/sidereal.hpp"

namespace syzygy {

namespace {
constexpr double solar_parallax = 4.26345151167726e-05;  // 8.794" at 1 AU, radians
constexpr int aberration_with_eccentricity = 2;
}  // namespace

void sun_apparent_place(EphemerisState& s) { sun_apparent_place(s, nullptr); }

void sun_apparent_place(EphemerisState& s, const char* terms_directory) {
  // Universal Time: the local time minus the zone (days, east positive).
  s.t_ut = julian_centuries(julian_day(s.calendar) - s.time_zone);
  s.eps_mean = mean_obliquity(s.t_ut);
  // Nutation has to come first: the sidereal time below adds the equation of the equinoxes,
  // delta_psi cos(eps).
  nutation(s.t_ut, s.delta_psi, s.delta_eps);
  // Apparent sidereal time at Greenwich, then the west-positive longitude.
  s.local_sidereal = mean_sidereal_time(s.t_ut) + s.delta_psi * std::cos(s.eps_mean) - s.longitude;
  observer_geocentric(s.latitude, s.height, s.rho_cos_phi, s.rho_sin_phi);

  // With the Sun placed at the heliocentric origin, the Sun seen from the Earth is the Earth's
  // heliocentric vector reversed.
  s.sun_helio = SphericalCoord{0, 0, 0};
  // If the terms files cannot be read, NaN runs through every step below, while the obliquity and
  // sidereal time found above stay finite.
  s.earth_helio = earth_heliocentric_from_files(terms_directory, s.t_ut);
  geocentric_from_heliocentric(s.sun_helio, s.earth_helio, s.sun_from_earth);

  // Apparent place on the true equator and equinox of date.
  ecliptic_to_equatorial(s.sun_from_earth.longitude + s.delta_psi, s.sun_from_earth.latitude,
                         s.eps_mean + s.delta_eps, s.right_ascension, s.declination);
  annual_aberration(s.t_ut, s.eps_mean, aberration_with_eccentricity, s.right_ascension,
                    s.declination);
  // The horizontal parallax shrinks with distance: at 0.983 AU it is 8.794"/0.983, about 8.95".
  parallax_small(solar_parallax / s.sun_from_earth.radius, s.local_sidereal, s.rho_cos_phi,
                 s.rho_sin_phi, s.right_ascension, s.declination);
  equatorial_to_horizontal(s.right_ascension, s.declination, s.local_sidereal, s.latitude,
                           s.azimuth, s.altitude);
}

void sun_apparent_place() { sun_apparent_place(ephemeris_state()); }

}  // namespace syzygy
