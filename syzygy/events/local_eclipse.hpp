#pragma once
// An eclipse seen from a site: the contacts of a solar eclipse, its maximum,
// magnitude and obscuration, and where the Sun stands at each; the contacts of
// a lunar eclipse and where the Moon stands at each, from a sky's places.
// Instants are Julian Days in UT1, the places taken at instants of the given
// source of Delta-T (the library's model by default).
//
// Solar contacts are the instants at which the topocentric separation of the
// centres of the Sun's and the Moon's apparent places (apparent_place at the
// site, distances reduced to the site) equals the sum (C1, C4) or the
// difference (C2, C3) of their apparent radii:
//   the Sun:  asin(sin 959.63" / r), r its distance from the site in AU;
//   the Moon: asin(0.2725076 * 6378.14 km / d), d its distance from the site.
// 0.2725076 is the Moon's mean radius in Earth equatorial radii. Tables that
// take the smaller 0.272281 for the second and third contacts (the Moon's
// valleys rather than its mean limb) give a totality a few seconds shorter.
// The maximum is the instant of the least separation of the centres.
//
// Accuracy: for the eclipses of 2017-08-21, 2023-10-14 and 2024-04-08 at ten
// sites on their paths and beside them, the contacts and maxima agree with
// the same quantities found on JPL DE405 places within 9 s (first and last
// contacts 8.7 s, second and third 8.3 s) and the magnitudes within 0.0007.
// The Moon gains on the Sun about 0.5" a second, so 9 s is some 4" in the
// Moon's place, within the error of its series: the rest of the reduction
// (aberration, nutation, the site; no diurnal aberration or polar motion)
// adds well under a second.

#include "syzygy/events/range_search.hpp"
#include "syzygy/observe/observer.hpp"

namespace syzygy {

/// What the site sees at the maximum of a solar eclipse: nothing, a partial
/// eclipse, the Moon inside the Sun's disc (annular), or the Sun covered
/// (total).
enum class LocalEclipseKind { none, partial, annular, total };

/// Whether the eclipsed body stands above the horizon between the first and
/// the last contact: throughout (whole), for part of the time (partly: it
/// rises or sets during the eclipse), or never (not_visible). "Above" means a
/// geometric altitude of the centre above the standard altitude of rising and
/// setting: -0.8333 degrees for the Sun; for the Moon, -0.5667 degrees less
/// its topocentric semidiameter (0.2725 times its horizontal parallax).
/// no_eclipse: the site sees no eclipse at all.
enum class EclipseVisibility { no_eclipse, whole, partly, not_visible };

/// The names the programs print: "none", "partial", "annular", "total";
/// "no eclipse", "visible", "partly visible", "not visible".
const char* local_eclipse_kind_text(LocalEclipseKind kind);
const char* eclipse_visibility_text(EclipseVisibility visibility);

/// An instant (Julian Day, UT1) and where the body stands then at the site:
/// geometric altitude of its centre (radians, no refraction) and azimuth
/// (radians from the north through the east, [0, 2pi)). All NaN when the
/// event does not happen.
struct HorizonInstant {
  double jd_ut, altitude, azimuth;
};

/// A solar eclipse seen from a site. c1: the partial phase begins; c2, c3:
/// the total or annular phase begins and ends (NaN unless kind is total or
/// annular); c4: the partial phase ends; maximum: least separation of the
/// centres. Altitude and azimuth are the Sun's. The contacts and the maximum
/// are given whether or not the Sun is up at them (a negative altitude says
/// it is down).
struct LocalSolarEclipse {
  LocalEclipseKind kind;
  EclipseVisibility visibility;
  HorizonInstant c1, c2, maximum, c3, c4;
  /// At the maximum: the fraction of the Sun's diameter covered by the Moon
  /// (above 1 for a total eclipse), the fraction of the Sun's disc's area
  /// covered ([0, 1]) and the ratio of the Moon's apparent diameter to the
  /// Sun's. NaN when kind is none.
  double magnitude, obscuration, diameter_ratio;
};

/// The local circumstances of the solar eclipse eclipse (from
/// eclipses_between; its jd_ut within an hour of the true greatest instant)
/// at site. The contacts are sought within 6 hours of eclipse.jd_ut, to 0.01 s.
/// A lunar eclipse, a non-finite instant or a site with a latitude beyond
/// +-pi/2 gives kind none, visibility no_eclipse and NaN throughout.
LocalSolarEclipse local_solar_eclipse(const Sky& sky, const EclipseEvent& eclipse, const Observer& site,
                                      const Ut1Source& delta_t_s = {});

/// A lunar eclipse seen from a site: its contacts, the same for every site,
/// from the shadow geometry of lunar_eclipse (greatest eclipse plus and minus
/// its semidurations): p1, p4 the Moon enters and leaves the penumbra; u1, u4
/// the umbra; u2, u3 totality begins and ends; greatest, the eclipse's
/// greatest instant. NaN for a phase the eclipse lacks (u1..u4 of a
/// penumbral eclipse, u2 and u3 of a partial one). Altitude and azimuth are
/// the Moon's, topocentric. Accuracy: that of the shadow geometry, a few
/// minutes (the seven contacts of the total eclipse of 2022-11-08 fall
/// within 1.5 minutes of the published ones).
struct LocalLunarEclipse {
  EclipseVisibility visibility;
  HorizonInstant p1, u1, u2, greatest, u3, u4, p4;
};

/// The lunar eclipse eclipse (from eclipses_between) seen from site. A solar
/// eclipse, a non-finite instant or a bad site gives visibility no_eclipse
/// and NaN throughout.
LocalLunarEclipse local_lunar_eclipse(const Sky& sky, const EclipseEvent& eclipse, const Observer& site,
                                      const Ut1Source& delta_t_s = {});

/// On a JPL kernel's apparent places (a sky placing the Sun and the Moon from
/// a kernel). The eclipse of 2024-04-08 on DE405, at ten sites on its path
/// and beside it: the contacts and the maximum agree within 0.04 s with the
/// same quantities found on DE405 through ERFA's reductions (magnitudes within
/// 0.000003), and with the series' within 8.3 s (the series' Moon errs by
/// some 4"). The lunar contacts are the series' instants (the shadow
/// geometry); the Moon's place at each is the series' within 0.7". Throws EphemerisError naming the
/// instant and the kernel's span when the kernel does not cover the 6 hours
/// either side of eclipse.jd_ut (solar) or the contacts (lunar).

}  // namespace syzygy
