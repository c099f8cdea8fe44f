#pragma once
// The Sun's apparent topocentric place for the instant and site held in the
// ephemeris state.
//
// Times far outside the theories: any T returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in T may overflow to NaN or an infinity. A T that
// is NaN or infinite gives results that are not finite.

#include "syzygy/core/types.hpp"

namespace syzygy {

struct EphemerisState;

/// The Sun's apparent topocentric right ascension and declination (true equator
/// and equinox of date, with nutation, annual aberration and parallax) and its
/// azimuth (from the south, positive westward) and altitude, all radians, for
/// state.calendar (local date and hour) at the site. Universal Time is the local
/// time minus state.time_zone; every quantity uses that one instant, with no
/// Delta-T and no light time. Reads calendar, time_zone, latitude, longitude,
/// height; writes t_ut, eps_mean, delta_psi, delta_eps, local_sidereal,
/// rho_cos_phi, rho_sin_phi, sun_helio, earth_helio, sun_from_earth,
/// right_ascension, declination, azimuth, altitude. Reads the Earth's terms
/// (slot 3) from PLANETS.NDX / PLANETS.DAT in the working directory and releases
/// them before returning; when they cannot be read, the Sun's place is NaN.
/// Not reentrant: uses the process-wide term cache.
void sun_apparent_place(EphemerisState& state);

/// The same with the terms files read from terms_directory: a prefix put in
/// front of their names, as for init_terms_cache (nullptr: the working directory).
void sun_apparent_place(EphemerisState& state, const char* terms_directory);

/// The same when the instant's quantities are already in the state, as the
/// pipeline above computes them for the instant of state.calendar: t_ut,
/// eps_mean, delta_psi, delta_eps, local_sidereal, rho_cos_phi and rho_sin_phi
/// are read, not computed, and earth_helio is the Earth's heliocentric position
/// from slot 3 at t_ut (radians, radians, AU). Writes sun_helio, earth_helio,
/// sun_from_earth, right_ascension, declination, azimuth, altitude, with the
/// results of the pipeline above for the same instant. Reads no files and uses
/// no shared state: reentrant on distinct states.
void sun_apparent_place(EphemerisState& state, const SphericalCoord& earth_helio);

/// The same on the process-wide ephemeris state.
void sun_apparent_place();

}  // namespace syzygy
