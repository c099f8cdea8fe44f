#pragma once
// The apparent place of the Sun, the Moon, a planet or Pluto at an instant,
// from a sky's source, geocentric or seen from a site: equatorial and
// ecliptic coordinates of date and, at a site, altitude, azimuth and hour
// angle. Sidereal time is read on UT1, the places on TT (TDB for a kernel).

#include <optional>

#include "syzygy/core/types.hpp"
#include "syzygy/observe/observer.hpp"
#include "syzygy/observe/sky.hpp"
#include "syzygy/time/instant.hpp"

namespace syzygy {

/// An apparent place. Angles in radians, distances in AU.
struct ApparentPlace {
  /// Geocentric apparent right ascension ([0, 2pi)) and declination, true
  /// equator and equinox of date; distance from the Earth's centre (for the
  /// planets and Pluto, at the time the light left them).
  double ra, dec, distance;
  /// Geocentric apparent ecliptic longitude ([0, 2pi)) and latitude, ecliptic
  /// and true equinox of date.
  double longitude, latitude;
  /// Greenwich apparent sidereal time ([0, 2pi)) and the true obliquity of the
  /// instant.
  double sidereal_time, obliquity;
  /// Equatorial horizontal parallax (radians): from the Earth's equatorial
  /// radius for the Moon, 8.794148" / distance for the others.
  double parallax;
  /// With a site: topocentric right ascension ([0, 2pi)) and declination,
  /// altitude (no refraction), azimuth from the north through the east ([0,
  /// 2pi)) and the local hour angle ((-pi, pi], west positive) of the
  /// topocentric place. NaN without a site.
  double topo_ra, topo_dec, altitude, azimuth, hour_angle;
  /// Geometric places, ecliptic and mean equinox of date, no aberration or
  /// nutation: the body from the Earth's centre (km for the Moon), the Earth
  /// from the Sun, and a planet's or Pluto's from the Sun at the time its light
  /// left (NaN for the Sun and the Moon).
  SphericalCoord geometric, earth, heliocentric;
  /// The Sun's geocentric apparent ecliptic longitude and latitude and its
  /// distance (AU) at the instant, of the elongations and phases.
  double sun_longitude, sun_latitude, sun_distance;
};

/// The apparent place of body (0 the Sun, 1, 2, 4..8 the planets, 9 Pluto,
/// body_moon) at the instant at, from the source sky gives the body (any
/// number of threads may share a sky). With site, the topocentric place,
/// altitude, azimuth and hour angle too. Errors: a body of the table the sky
/// lacks throws CoverageError naming it; an instant outside a kernel's span
/// throws EphemerisError naming the instant and the span; a code outside the
/// table, the Earth (3) or a NaN instant give NaN throughout.
///
/// From the series (ellipsoid of 6378.14 km, 1/298.257): the Sun and the
/// planets from the series of terms, light time iterated, the annual
/// aberration of the circular and eccentric terms with the constant
/// aberration_constant, nutation of the 1980 theory. The Moon: its truncated
/// series plus nutation. Pluto: its series on J2000.0, precessed to date,
/// valid 1885-2099 (values outside it are extrapolations). Measured against
/// ERFA (eraEpv00, eraMoon98, eraPlan94 with light time, eraAb and the IAU
/// 2006/2000A precession-nutation matrix), largest separation seen at
/// 1800-2200: the Sun 0.6" (3.8" at 1000-3000), the Moon 3.8", Mercury 1.4";
/// Venus 7.9", Mars 35", Jupiter 69", Saturn 92", Uranus 87", Neptune 14",
/// which are eraPlan94's own errors. The topocentric place and the horizon
/// agree with a vector reduction through ERFA to 0.01".
///
/// From a JPL kernel (an SPK file holding the Sun, the Earth, the Moon and
/// the planets against the solar system barycentre, such as DE405, DE421 or
/// DE440): the same fields with the same meanings, computed by the rigorous
/// vector reductions on the kernel's vectors at the instant's TDB (TDB - TT of
/// Instant, to some 30 us, 0.02 mas in the Moon's place). The body: a
/// planet's own centre where the kernel holds it (199, 299, 499, ...), else
/// its system's barycentre; Pluto is the Pluto system's barycentre.
/// The reduction, on the kernel's barycentric vectors (ICRF, km): light time
/// iterated from the Earth's centre (or from the site) to the body; the Sun's
/// gravitational deflection of the light, with the body at its own distance
/// (the body's direction from the Sun, not the star-at-infinity form); the
/// relativistic annual aberration from the observer's barycentric velocity;
/// then frame bias, precession (IAU 2006) and nutation (IAU 2000B) to the
/// true equator and equinox of date. Greenwich apparent sidereal time is the
/// IAU 2006 mean sidereal time from the Earth rotation angle plus the
/// equation of the equinoxes. With a site, the place is the topocentric one
/// from the start: light time, deflection and aberration are taken at the site
/// (its diurnal aberration included), the site on the WGS84 ellipsoid without
/// polar motion; altitude without refraction. The distance and the geometric
/// place: the Sun's and the Moon's at the instant, a planet's at the time its
/// light left it (as above). Ecliptic places: the apparent ones on the true
/// ecliptic of date (IAU 2006 mean obliquity plus the nutation in obliquity,
/// which obliquity gives), the geometric, earth and heliocentric ones on the
/// mean ecliptic and equinox of date. Distances in AU of 149 597 870.700 km
/// (the Moon's geometric radius in km). The Sun's fields come from the same
/// reduction of the Sun. Accuracy, measured against ERFA's reductions of the
/// same kernel vectors (eraApcg or eraApco, eraLd, eraAb, eraPfw06, eraNut00b,
/// eraFw2m, eraGst06) on DE405 over 1960-2050: largest separation 0.02 mas
/// geocentric for every body, 0.02 mas for the topocentric Moon; distances to
/// 1e-10 of their length; sidereal time to 0.05 mas. The IAU 2000B nutation
/// lies within 1 mas of the full IAU 2000A series from 1995 to 2050 (a few mas
/// at 1800-2200), which bounds this frame of date against the full model. A
/// site with a latitude beyond +-90 degrees or a coordinate that is NaN leaves
/// the topocentric fields NaN.
ApparentPlace apparent_place(const Sky& sky, BodyId body, const Instant& at,
                             const std::optional<Observer>& site = std::nullopt);

}  // namespace syzygy
