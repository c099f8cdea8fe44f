#pragma once
// The Moon's phases, the equinoxes and solstices and the eclipses over a range
// of instants in UT, from the published per-event routines (moon_phase,
// equinox_solstice, solar_eclipse, lunar_eclipse), in time order; and the
// magnitude of a central solar eclipse.
//
// Each event carries its instant in TT (JDE) as the routine gives it and in
// UT1: jd_ut = jde - delta_t / 86400 s, delta_t by the source of the range's
// first instant (a fixed Delta-T, or the library's delta_t read at jde). The
// ranges select on jd_ut, between the UT1 instants of from and to.
// Accuracy is that of the routines: the phases within a minute or two of
// the true instants over 1900-2100, the seasons within a minute over
// 1951-2050, the eclipses' greatest instants within minutes.

#include <limits>
#include <vector>

#include "syzygy/observe/sky.hpp"
#include "syzygy/time/instant.hpp"

namespace syzygy {

/// A principal phase: 0 new moon, 1 first quarter, 2 full moon, 3 last quarter.
struct PhaseEvent {
  int phase;
  double jde, jd_ut;
};

/// The phases with from <= jd_ut < to. An empty, reversed or non-finite range
/// gives none; the range is capped at 10000 years. From the published routine
/// unless sky places the Moon from a kernel (below).
std::vector<PhaseEvent> moon_phases_between(const Sky& sky, const Instant& from, const Instant& to);

/// An equinox or solstice: 0 March equinox, 1 June solstice, 2 September
/// equinox, 3 December solstice.
struct SeasonEvent {
  int season;
  double jde, jd_ut;
};

/// The equinoxes and solstices with from <= jd_ut < to, as moon_phases_between
/// (a kernel refines them when sky places the Sun from one).
std::vector<SeasonEvent> seasons_between(const Sky& sky, const Instant& from, const Instant& to);

/// An eclipse at its greatest: solar or lunar, its kind (EclipseKind) and
/// magnitude: a partial solar eclipse's from solar_eclipse, a central one's
/// from central_solar_magnitude, NaN for a non-central total or annular one;
/// a lunar eclipse's umbral magnitude (penumbral for a penumbral eclipse).
/// A lunar eclipse's semidurations (days) from lunar_eclipse's shadow
/// geometry with the standard shadow: of its partial phase (its penumbral
/// phase for a penumbral eclipse) and of totality (NaN unless total); both NaN
/// for a solar eclipse. A kernel's refinement moves the instants only.
struct EclipseEvent {
  bool solar;
  int kind;
  double magnitude;
  double jde, jd_ut;
  double semiduration_partial = std::numeric_limits<double>::quiet_NaN();
  double semiduration_total = std::numeric_limits<double>::quiet_NaN();
};

/// The name of an eclipse kind (EclipseKind) as the programs print it:
/// "total" (central or not), "annular" (central or not), "hybrid" (central
/// annular-total), "partial", "penumbral"; "unknown" for another code.
const char* eclipse_kind_text(int kind);

/// The eclipses with from <= jd_ut < to, as moon_phases_between.
std::vector<EclipseEvent> eclipses_between(const Sky& sky, const Instant& from, const Instant& to);

/// Magnitude of a central solar eclipse at its greatest (jde, TT): the Moon's
/// apparent diameter over the Sun's from the point of the shadow axis on the
/// Earth's surface, sqrt(1 - gamma^2) Earth radii nearer the Moon than the
/// centre. Within 0.003 of published values (1.0306 for 2017 August 21,
/// 1.0566 for 2024 April 8). NaN when the axis misses the Earth (gamma >= 1).
double central_solar_magnitude(double jde);

/// On a sky that places the Moon (phases, eclipses) or the Sun (seasons) from
/// a JPL kernel, the searches are refined on the kernel's apparent places
/// (apparent_place). Each event the series find is moved to the kernel's
/// instant: a phase to where the Moon's apparent ecliptic longitude less the
/// Sun's is 0, 90, 180 or 270 degrees; an equinox or solstice to where the
/// Sun's apparent longitude is a multiple of 90 degrees (both of date, to
/// 0.01 s); an eclipse's greatest instant to the least geocentric angle
/// between the Moon and the Sun (solar) or the Moon and the point opposite
/// the Sun (lunar), to 0.1 s, its kind and magnitude kept from the series.
/// Throws EphemerisError when the kernel does not cover an instant it needs
/// (the range and a day either side). Any sky serves the published routines,
/// one without sources too (Sky()).

}  // namespace syzygy
