#pragma once
// The Sun's apparent topocentric place for the instant and site held in the
// ephemeris state.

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

/// The same on the process-wide ephemeris state.
void sun_apparent_place();

}  // namespace syzygy
