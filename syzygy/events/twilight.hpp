#pragma once
// Civil, nautical and astronomical twilight at a site: the instants (UT1) at
// which the Sun's centre crosses -6, -12 and -18 degrees of altitude, over a
// range of instants or per day (UT1 days or a time zone's local days).
//
// Convention, as for rise_set_events: the Sun's geocentric apparent place
// (apparent_place) and the altitude of its centre, with no refraction and no
// parallax beyond the stated altitudes. A twilight begins when the rising Sun
// reaches its altitude (morning) and ends when the setting Sun falls to it
// (evening).
//
// Accuracy: each instant is refined to 0.1 s of the instant the places give.
// Against ERFA's places (eraEpv00 with aberration, IAU 2006/2000A
// precession-nutation and sidereal time) with an independent root finder, over
// 2024 at Oslo, Tromso and five sites from -78 to +52 degrees, on local days:
// within 0.26 s, no instant missing or extra, the same days without a crossing.

#include <vector>

#include "syzygy/events/rise_set_search.hpp"
#include "syzygy/observe/observer.hpp"
#include "syzygy/time/time_zone.hpp"

namespace syzygy {

enum class TwilightKind { civil, nautical, astronomical };

/// The altitude of the Sun's centre that bounds the twilight, in degrees:
/// -6 (civil), -12 (nautical), -18 (astronomical).
constexpr double twilight_altitude_deg(TwilightKind kind) {
  return kind == TwilightKind::civil ? -6.0 : kind == TwilightKind::nautical ? -12.0 : -18.0;
}

/// One crossing: the twilight, whether it begins (the Sun rising through the
/// altitude) or ends (setting through it), and its instant (Julian Day, UT1).
struct TwilightEvent {
  TwilightKind kind;
  bool begins;
  double jd_ut;
};

/// Every beginning and end of the three twilights at site from from up to,
/// not including, to (their UT1), in time order (at equal instants civil
/// before nautical before astronomical), on sky's places of the Sun at
/// instants of from's source of Delta-T. An empty, reversed or non-finite
/// range or a latitude beyond +-90 degrees gives none; a range over 400 years
/// is searched over its first 400. Reentrant: one sky may be shared by any
/// number of threads.
///
/// On a kernel's places of the Sun (its light time, deflection and
/// aberration, the IAU 2006/2000B frame of date): on DE405 over January 2024
/// at latitudes -34, 60 and 70 degrees the instants agree with the series'
/// within 0.01 s, and the days without a crossing are the same; at each
/// instant the kernel's Sun stands at the twilight's altitude within 0.5".
/// Throws EphemerisError naming the instant and the kernel's span when the
/// kernel does not cover the range and a day beyond either end.
std::vector<TwilightEvent> twilight_events(const Sky& sky, const Observer& site, const Instant& from,
                                           const Instant& to);

/// One twilight over a day: the first beginning and the first end within the
/// day (Julian Days, UT1; NaN for none), and the state: rises_or_sets when the
/// Sun crosses the altitude that day; otherwise up_all_day (the Sun never gets
/// that low: a white night for this twilight) or down_all_day (it never gets
/// that high).
struct TwilightTimes {
  double begin, end;
  DayState state;
};

/// One day: its UT1 interval [begin, end) and its three twilights.
struct TwilightDay {
  double begin_jd_ut, end_jd_ut;
  TwilightTimes civil, nautical, astronomical;
  const TwilightTimes& operator[](TwilightKind kind) const {
    return kind == TwilightKind::civil ? civil : kind == TwilightKind::nautical ? nautical : astronomical;
  }
};

/// The twilights of each of days: UT1 intervals [begin, end) in time order and
/// not overlapping (a TimeZone's local days from local_days, or UT1 days), an
/// instant belonging to the day it falls in; so a twilight that ends after
/// local midnight is counted in the next day. Rows stop as for rise_set_days
/// with days. Other arguments as for twilight_events, the places at instants
/// of the source delta_t_s; no rows at a latitude beyond +-90 degrees.
std::vector<TwilightDay> twilight_days(const Sky& sky, const Observer& site, const std::vector<LocalDay>& days,
                                       const Ut1Source& delta_t_s = {});

/// The same for count local days of zone from the date year-month-day on
/// (count at most 146100).
std::vector<TwilightDay> twilight_days(const Sky& sky, const Observer& site, const TimeZone& zone, int year, int month,
                                       int day, long count, const Ut1Source& delta_t_s = {});

}  // namespace syzygy
