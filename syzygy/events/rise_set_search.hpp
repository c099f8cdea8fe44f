#pragma once
// Rising, transit and setting of the Sun, the Moon, a planet or Pluto at a
// site over a range of instants, and the days on which the body stays above
// or below the horizon throughout. Instants and days in UT1 (Julian Days).
//
// Convention: the geocentric apparent place (apparent_place) against the
// standard altitudes of the centre, -0.8333 degrees for the Sun (semidiameter
// and refraction), 0.7275 parallax - 0.5667 degrees for the Moon
// (moon_standard_altitude), -0.5667 degrees for the planets and Pluto
// (refraction); the transit at the geocentric hour angle 0 (upper culmination).
//
// Accuracy: each event is refined to 0.1 s of the instant the places give
// (places tabulated over the range and interpolated, to 0.001 arc-second).
// Against ERFA's places (eraEpv00 with aberration, eraMoon98, IAU 2006/2000A
// precession-nutation and sidereal time) with an independent root finder, over
// 2024 at 19 sites between latitudes -60 and +61 and all longitudes, and at
// +-70: the Sun within 0.21 s, the Moon within 0.57 s, no event missing or
// extra, the same up-all-day and down-all-day days.

#include <vector>

#include "syzygy/core/types.hpp"
#include "syzygy/observe/observer.hpp"
#include "syzygy/observe/sky.hpp"
#include "syzygy/time/instant.hpp"
#include "syzygy/time/time_zone.hpp"

namespace syzygy {

enum class RiseSetKind { rise, transit, set };

/// One event: its kind and its instant (Julian Day, UT1).
struct RiseSetEvent {
  RiseSetKind kind;
  double jd_ut;
};

/// Every rising, transit and setting of body (0 the Sun, 1, 2, 4..8 the
/// planets, 9 Pluto, body_moon) at site from from up to, not including, to
/// (their UT1), in time order, on sky's places at instants of from's source
/// of Delta-T. An empty, reversed or non-finite range, a body outside the
/// table or a site with a latitude beyond +-90 degrees gives no events. The
/// range is capped at 400 years (a longer one is searched over its first 400
/// years). Reentrant: one sky may be shared by any number of threads.
///
/// On a kernel's places (the IAU 2006/2000B frame of date, the kernel's light
/// time, deflection and aberration) the events agree with the series' within
/// the series' errors (seconds for the Sun, up to half a minute for the Moon).
/// Throws EphemerisError when the kernel does not cover the range and a day
/// beyond either end, CoverageError for a body the sky lacks.
std::vector<RiseSetEvent> rise_set_events(const Sky& sky, BodyId body, const Observer& site, const Instant& from,
                                          const Instant& to);

/// The body's state over a day: rising or setting within it, or neither with
/// the body above (up_all_day) or below (down_all_day) its standard altitude
/// throughout.
enum class DayState { rises_or_sets, up_all_day, down_all_day };

/// One day of rise_set_days: its start (Julian Day, UT1), the first rising,
/// transit and setting within it (Julian Days, UT1; NaN for none) and its state.
struct RiseSetDay {
  double start_jd_ut;
  double rise, transit, set;
  DayState state;
};

/// The days [first_start + k, first_start + k + 1) (UT1) for k from 0 to days
/// minus 1 (a day may start at any instant: local midnight for local days),
/// from one search over them all. Arguments as for rise_set_events; days at
/// most 146100 (400 years), fewer or none for a count outside 0..146100.
std::vector<RiseSetDay> rise_set_days(const Sky& sky, BodyId body, const Observer& site, const Instant& first_start,
                                      long days);

/// One row per day of days: UT1 intervals [begin, end) of any length (a
/// TimeZone's local days of 23, 24 or 25 hours, from local_days), in time order
/// and not overlapping; an event belongs to the day it falls in. Rows stop at
/// the first day that is empty, not finite, begins before the previous one
/// ends, or ends more than 400 years after the first begins. Other arguments as
/// for rise_set_events, the places at instants of the source delta_t_s; a
/// gap between days is searched for the state only.
std::vector<RiseSetDay> rise_set_days(const Sky& sky, BodyId body, const Observer& site,
                                      const std::vector<LocalDay>& days, const Ut1Source& delta_t_s = {});

/// The local days of zone for count dates from year-month-day (the library's
/// calendar) on, as UT intervals; at most 146100, fewer where a date leaves
/// the zone's range (years -9999..9999, Julian Day 0 on) and none for a date
/// the zone skipped (Pacific/Apia's 2011-12-30).
std::vector<LocalDay> local_days(const TimeZone& zone, int year, int month, int day, long count);

}  // namespace syzygy
