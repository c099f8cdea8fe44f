#pragma once
// The Moon as a person sees it at an instant: the name of its phase, the
// illuminated fraction of its disk, its age since new moon, its elongation
// from the Sun, its distance and its apparent diameter. Times in UT1 (Julian
// Day); geocentric, apparent places of date.

#include "syzygy/observe/sky.hpp"
#include "syzygy/time/instant.hpp"

namespace syzygy {

/// The eight names of the Moon's phase, in the order of a lunation.
///
/// How the names are cut: each principal phase (new moon, first quarter, full
/// moon, last quarter) is named for 12 hours either side of its instant, one
/// day in all, so that the day of a full moon is "full moon" wherever the
/// observer's midnight falls; between them the crescent and gibbous names, by
/// the last principal phase passed. The window is the same for all four: the
/// illuminated fraction changes by under 1% in 12 hours about new and full
/// moon (the eye sees no change), and by some 12% about the quarters, where
/// the half-lit disk still reads as a quarter.
enum class MoonPhaseName {
  new_moon,
  waxing_crescent,
  first_quarter,
  waxing_gibbous,
  full_moon,
  waning_gibbous,
  last_quarter,
  waning_crescent,
};

/// "new moon", "waxing crescent", "first quarter", "waxing gibbous", "full
/// moon", "waning gibbous", "last quarter", "waning crescent".
const char* moon_phase_text(MoonPhaseName name);

/// Half the width of the window in which a principal phase gives its name, days.
inline constexpr double principal_phase_half_window_days = 0.5;

/// The Moon at one instant.
struct MoonTonight {
  MoonPhaseName phase;
  double illuminated;            // fraction of the disk lit, 0..1
  double age_days;               // since the last new moon at or before the instant
  double elongation;             // from the Sun, radians, 0..pi (geocentric, apparent)
  double phase_angle;            // Sun-Moon-Earth angle, radians, 0..pi
  double distance_km;            // between the centres of the Earth and the Moon
  double apparent_diameter;      // radians, seen from the Earth's centre (mean radius 1737.4 km)
  double previous_new_moon_jd_ut;  // the new moon the age counts from
  MoonPhaseName next_principal;    // the next principal phase after the instant
  double next_principal_jd_ut;     // and its instant
};

/// The Moon at the instant at, from sky's places.
///
/// From the series: the Sun's place from the terms, the Moon's from the
/// library's lunar series (some 10 arc-seconds). The phase instants of a
/// lunation of 2024 agree with the almanacs' to the printed minute; against
/// ERFA's Moon and Earth (Moon98, Epv00), every day of 2024, the elongation
/// within 0.0002 degree, the illuminated fraction within 0.000002 and the
/// distance within 0.03 km. The phase name is that of the lunar series'
/// phase instants, not of the elongation.
///
/// From a JPL kernel: the elongation from the kernel's apparent places of
/// the Moon and the Sun (apparent_place), the phase angle, illuminated
/// fraction, distance and diameter from its geometric places, and the
/// principal phases that name the phase, start the age and come next moved
/// to the kernel's instants (as moon_phases_between on a kernel, to 0.01 s).
/// Against the series on DE405, every six hours of the lunation of January
/// 2024, the largest differences seen are the series' own errors: phase
/// instants 0.1 minute, elongation and phase angle 0.002 degree, distance 5
/// km. Throws EphemerisError when the kernel does not cover the instant, the
/// last new moon or the next principal phase (a quarter of a day either side
/// of each).
///
/// The instants of the result are UT1, by at's source of Delta-T. An instant
/// that is NaN or infinite, or beyond Julian Day 1e9 in size, gives NaN in
/// every number; a sky without the Moon throws CoverageError.
MoonTonight moon_tonight(const Sky& sky, const Instant& at);

}  // namespace syzygy
