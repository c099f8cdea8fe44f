#pragma once
// Civil, nautical and astronomical twilight at a site: the instants (UT) at
// which the Sun's centre crosses -6, -12 and -18 degrees of altitude, over a
// range of instants or per day (UT days or a time zone's local days).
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

#include <limits>
#include <vector>

#include "syzygy/ephem/planet_terms.hpp"
#include "syzygy/ephem/spk.hpp"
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
/// altitude) or ends (setting through it), and its instant (Julian Day, UT).
struct TwilightEvent {
  TwilightKind kind;
  bool begins;
  double jd_ut;
};

/// Every beginning and end of the three twilights at site with from_jd_ut <=
/// instant < to_jd_ut (Julian Days, UT), in time order (at equal instants
/// civil before nautical before astronomical). TT = UT + delta_t_s seconds; NaN takes
/// the library's delta_t. An empty, reversed or non-finite range or a latitude
/// beyond +-90 degrees gives none; a range over 400 years is searched over its
/// first 400. Reentrant: terms may be shared by any number of threads.
std::vector<TwilightEvent> twilight_events(const PlanetTerms& terms, const Observer& site, double from_jd_ut,
                                           double to_jd_ut,
                                           double delta_t_s = std::numeric_limits<double>::quiet_NaN());

/// One twilight over a day: the first beginning and the first end within the
/// day (Julian Days, UT; NaN for none), and the state: rises_or_sets when the
/// Sun crosses the altitude that day; otherwise up_all_day (the Sun never gets
/// that low: a white night for this twilight) or down_all_day (it never gets
/// that high).
struct TwilightTimes {
  double begin, end;
  DayState state;
};

/// One day: its UT interval [begin, end) and its three twilights.
struct TwilightDay {
  double begin_jd_ut, end_jd_ut;
  TwilightTimes civil, nautical, astronomical;
  const TwilightTimes& operator[](TwilightKind kind) const {
    return kind == TwilightKind::civil ? civil : kind == TwilightKind::nautical ? nautical : astronomical;
  }
};

/// The twilights of each of days: UT intervals [begin, end) in time order and
/// not overlapping (a TimeZone's local days from local_days, or UT days), an
/// instant belonging to the day it falls in; so a twilight that ends after
/// local midnight is counted in the next day. Rows stop as for rise_set_days
/// with days. Other arguments as for twilight_events; no rows at a latitude
/// beyond +-90 degrees.
std::vector<TwilightDay> twilight_days(const PlanetTerms& terms, const Observer& site,
                                       const std::vector<LocalDay>& days,
                                       double delta_t_s = std::numeric_limits<double>::quiet_NaN());

/// The same for count local days of zone from the date year-month-day on
/// (count at most 146100).
std::vector<TwilightDay> twilight_days(const PlanetTerms& terms, const Observer& site, const TimeZone& zone,
                                       int year, int month, int day, long count,
                                       double delta_t_s = std::numeric_limits<double>::quiet_NaN());

/// The same on a JPL kernel's apparent places of the Sun (apparent_place with
/// an Ephemeris: the kernel's light time, deflection and aberration, the IAU
/// 2006/2000B frame of date). On DE405 over January 2024 at latitudes -34,
/// 60 and 70 degrees the instants agree with the series' within 0.01 s, and
/// the days without a crossing are the same; at each instant the kernel's
/// Sun stands at the twilight's altitude within 0.5". Throws EphemerisError naming the
/// instant and the kernel's span when the kernel does not cover the range and
/// a day beyond either end.
std::vector<TwilightEvent> twilight_events(const Ephemeris& kernel, const Observer& site, double from_jd_ut,
                                           double to_jd_ut,
                                           double delta_t_s = std::numeric_limits<double>::quiet_NaN());
std::vector<TwilightDay> twilight_days(const Ephemeris& kernel, const Observer& site,
                                       const std::vector<LocalDay>& days,
                                       double delta_t_s = std::numeric_limits<double>::quiet_NaN());
std::vector<TwilightDay> twilight_days(const Ephemeris& kernel, const Observer& site, const TimeZone& zone,
                                       int year, int month, int day, long count,
                                       double delta_t_s = std::numeric_limits<double>::quiet_NaN());

}  // namespace syzygy
