#pragma once
// The phenomena of a planet over a range of instants (UT1), found on the
// library's apparent places (apparent_place): conjunctions with the Sun and
// oppositions, greatest elongations of Mercury and Venus, and the stations,
// where the apparent longitude turns.
//
// Definitions, all geocentric, ecliptic and true equinox of date: a
// conjunction when the planet's apparent longitude equals the Sun's (inferior
// when the planet is the nearer), an opposition when they differ by 180
// degrees, a greatest elongation at a largest angular distance from the Sun
// (eastern when the planet's longitude is the greater), a station when the
// planet's apparent longitude stops moving (retrograde motion begins or ends).
//
// Accuracy: each instant is refined to 0.1 s of the instant the places give.
// Against JPL DE405 places (light time, aberration without light deflection,
// IAU 2006/2000A precession-nutation) with an independent search, 1990-2030:
// conjunctions and oppositions within 0.73 minute (Mercury's and Venus's
// within 0.01), greatest elongations within 0.11 minute, stations within 2.6
// minutes (the longitude stands still there, so a tenth of an arc-second in
// the series moves the instant by minutes).

#include <vector>

#include "syzygy/core/types.hpp"
#include "syzygy/observe/sky.hpp"
#include "syzygy/time/instant.hpp"

namespace syzygy {

enum class PhenomenonEvent {
  conjunction,           // of Mars to Neptune
  inferior_conjunction,  // of Mercury and Venus
  superior_conjunction,  // of Mercury and Venus
  opposition,
  greatest_eastern_elongation,  // evening
  greatest_western_elongation,  // morning
  retrograde_station,           // the longitude starts decreasing
  direct_station,               // the longitude starts increasing again
};

/// One phenomenon: what it is, its instant (Julian Day, UT1) and, for the
/// greatest elongations, the elongation (radians; NaN for the others).
struct PlanetPhenomenon {
  PhenomenonEvent event;
  double jd_ut;
  double elongation;
};

/// The longest range searched (days): 20,000 years, the calendar's -9999 to
/// 9999. The search's memory does not grow with the range; its time does
/// (Mercury, the slowest: some 30 s of one core for 1000 years).
inline constexpr double phenomena_max_range_days = 7'305'000;

/// The phenomena of planet (1 Mercury, 2 Venus, 4..8 Mars to Neptune) from
/// from up to, not including, to (their UT1), in time order, over the whole
/// range, on sky's apparent places at instants of from's source of Delta-T.
/// Another body, an empty, reversed or non-finite range, or one longer than
/// phenomena_max_range_days gives none. Reentrant: one sky may be shared by
/// any number of threads.
///
/// On a JPL kernel's places (light time, the Sun's deflection, aberration,
/// IAU 2006/2000B frame of date), on DE405 against the same DE405 reference,
/// 1990-2030: conjunctions, oppositions and greatest elongations within 0.34
/// s, stations within 0.39 minute (the deflection and the IAU 2000B nutation,
/// which the reference leaves out, move them). Throws EphemerisError when the
/// kernel does not cover the range and phenomena_margin_days either side.
std::vector<PlanetPhenomenon> planet_phenomena(const Sky& sky, BodyId planet, const Instant& from, const Instant& to);

/// Days beyond either end of the range at which the search samples the
/// planet's places (Neptune's widest; Mercury's 7.01): where a kernel must
/// cover.
inline constexpr double phenomena_margin_days = 28.01;

}  // namespace syzygy
