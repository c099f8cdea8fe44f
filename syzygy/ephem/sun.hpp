#pragma once
// The Sun's geocentric position: from the Earth's periodic terms, in
// rectangular equatorial form, and a low-precision position from mean elements.
// Times: T in Julian centuries from J2000.0 of Terrestrial Time (TT).
//
// Times far outside the theories: any T returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in T may overflow to NaN or an infinity. A T that
// is NaN or infinite gives results that are not finite.

#include "syzygy/core/types.hpp"
#include "syzygy/ephem/planet_terms.hpp"

namespace syzygy {

/// Geometric geocentric ecliptic longitude (radians, [0, 2pi)), latitude
/// (radians) and distance (AU) of the Sun, FK5, by reversing the Earth's
/// heliocentric position from term slot body (3: ecliptic and equinox of date;
/// 0: of J2000.0), which the caller has loaded. T: Julian centuries from
/// J2000.0. An empty slot gives NaN in all three. Slot 3 against ERFA's Earth
/// (eraEpv00) turned to the mean ecliptic of date, 1900-2100: within 0.30" in
/// longitude, 0.06" in latitude and 4e-8 AU in distance.
void sun_geocentric(double T, int body, SphericalCoord& result);

/// The Sun's geometric geocentric ecliptic longitude (radians, [0, 2pi)),
/// latitude (radians) and distance (AU), FK5, ecliptic and equinox of date, from
/// the Earth's slot (3) of terms; bit for bit sun_geocentric(T, 3, ...) on the
/// same terms. T: Julian centuries from J2000.0. Thread-safe.
SphericalCoord sun_geocentric(const PlanetTerms& terms, double T);

/// The Earth's heliocentric position (as terms_heliocentric, slot 3, ecliptic
/// and equinox of date) through the process-wide term cache: the cache set to
/// terms_directory (as for init_terms_cache), the Earth loaded, evaluated and
/// every slot freed. A load that fails prints its messages (see
/// load_body_terms) and gives NaN in all three. Not thread-safe.
SphericalCoord earth_heliocentric_from_files(const char* terms_directory, double T);

/// The Sun's geocentric place of sun_geocentric from earth_heliocentric_from_files:
/// NaN in all three when the Earth's terms could not be read. Not thread-safe.
SphericalCoord sun_geocentric_from_files(const char* terms_directory, double T);

/// The Sun's geocentric place from the Earth's heliocentric position already computed (as
/// terms_heliocentric gives it: radians, radians, AU): reverses it, with the
/// same result as sun_geocentric(T, 3, ...) for the slot and instant it came from.
SphericalCoord sun_geocentric(const SphericalCoord& earth_helio);

/// The Sun's geometric geocentric rectangular equatorial coordinates (AU).
/// mode 0: from slot 0, FK5 equator and equinox of J2000.0, eps unused; any
/// other mode: from that slot, equator of date, eps the obliquity (radians)
/// used to turn the ecliptic of date onto it. Loads nothing; an empty slot gives NaN.
/// Mode 0 against ERFA's Earth (eraEpv00, ICRS axes), 1900-2100: within
/// 6.9e-7 AU (0.14" at 1 AU).
void sun_rectangular(double T, int mode, double eps, RectCoord& result);

/// Low-precision geometric position of the Sun from mean elements (about 0.01
/// degree), mean equinox of date: right ascension in (-pi, pi] (not reduced to
/// [0, 2pi)), declination (radians), distance (AU). T: Julian centuries from
/// J2000.0; eps: obliquity (radians). Reads no files.
/// Against the series of slot 3 (itself within 0.3" of ERFA), 2000-2001: within
/// 0.01 degree and 6.5e-5 AU.
void sun_low_precision(double T, double eps, SphericalCoord& result);

}  // namespace syzygy
