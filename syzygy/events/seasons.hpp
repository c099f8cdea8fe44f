#pragma once
// Instants of the equinoxes and solstices.

namespace syzygy {

/// Seasons of equinox_solstice.
enum Season : int {
  season_march_equinox = 0,
  season_june_solstice = 1,
  season_september_equinox = 2,
  season_december_solstice = 3,
};

/// Instant of an equinox or solstice, Julian Ephemeris Day (TT).
/// year: astronomical year number (any int; below 1000 one mean polynomial,
/// from 1000 on another); season: 0 March equinox, 1 June solstice,
/// 2 September equinox, 3 December solstice. A season outside 0..3 gives NaN.
/// Against the Sun's apparent longitude from ERFA (eraEpv00, eraNut06a),
/// 1900-2100: within 56 s.
double equinox_solstice(int year, int season);

}  // namespace syzygy
