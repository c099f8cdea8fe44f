/*
 * Finds the twilight crossings by running the shared horizon search for the Sun once for each
 * twilight kind, at that kind's altitude in radians, and dropping its transits. The events path
 * merges the rises and sets of all three kinds into one list in time order. The days path files
 * each kind's crossings into rows for the given day spans and fills the matching TwilightTimes of
 * each TwilightDay. Both paths check the site before any search, and the public functions only
 * turn Instants or a time zone into UT1 ranges and day spans.
 */
#include "syzygy/events/twilight.hpp"

#include <algorithm>
#include <cmath>

#include "syzygy/core/units.hpp"
#include "syzygy/events/internal/horizon_search.hpp"

namespace syzygy {

namespace {

// Sets the order in which the kinds are searched and appended; the stable sort below keeps this
// order for equal instants.
constexpr TwilightKind kinds[] = {TwilightKind::civil, TwilightKind::nautical, TwilightKind::astronomical};

// Latitude is compared in radians; a NaN latitude fails the comparison and is refused, like a
// non-finite longitude.
bool searchable(const Observer& site) {
  return std::fabs(site.latitude) <= half_pi && std::isfinite(site.longitude);
}

internal::HorizonSearch crossings(const Sky& sky, const Observer& site, TwilightKind kind, double from, double to,
                                  const Ut1Source& delta_t_s) {
  return internal::horizon_search(sky, body_sun, site, from, to, delta_t_s, twilight_altitude_deg(kind) * rad_per_deg);
}

std::vector<TwilightEvent> events(const Sky& sky, const Observer& site, double from_jd_ut, double to_jd_ut,
                                  const Ut1Source& delta_t_s) {
  std::vector<TwilightEvent> out;
  if (!searchable(site)) return out;
  // A search rise becomes a beginning and a set an end; transits have no twilight meaning and are
  // skipped.
  for (const TwilightKind kind : kinds)
    for (const RiseSetEvent& e : crossings(sky, site, kind, from_jd_ut, to_jd_ut, delta_t_s).events)
      if (e.kind != RiseSetKind::transit) out.push_back({kind, e.kind == RiseSetKind::rise, e.jd_ut});
  // Stable, so crossings at the same instant stay civil, nautical, astronomical, the order in
  // which they were appended.
  std::stable_sort(out.begin(), out.end(),
                   [](const TwilightEvent& a, const TwilightEvent& b) { return a.jd_ut < b.jd_ut; });
  return out;
}

std::vector<TwilightDay> days_of(const Sky& sky, const Observer& site, const std::vector<LocalDay>& days,
                                 const Ut1Source& delta_t_s) {
  std::vector<TwilightDay> out;
  // Only the leading run of days that internal::usable_days accepts is used; when it accepts none,
  // the result is empty.
  const std::size_t n = internal::usable_days(days);
  if (n == 0 || !searchable(site)) return out;
  const std::vector<LocalDay> spans(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(n));
  out.resize(n);
  for (std::size_t i = 0; i < n; ++i) out[i].begin_jd_ut = spans[i].begin_jd_ut, out[i].end_jd_ut = spans[i].end_jd_ut;
  for (const TwilightKind kind : kinds) {
    // One search per kind covers the first usable day's begin to the last one's end, and
    // sort_into_days splits it by the copied spans.
    const std::vector<RiseSetDay> rows = internal::sort_into_days(
        crossings(sky, site, kind, spans.front().begin_jd_ut, spans.back().end_jd_ut, delta_t_s), spans);
    for (std::size_t i = 0; i < n && i < rows.size(); ++i) {
      TwilightTimes& t = kind == TwilightKind::civil      ? out[i].civil
                         : kind == TwilightKind::nautical ? out[i].nautical
                                                          : out[i].astronomical;
      t = {rows[i].rise, rows[i].set, rows[i].state};
    }
  }
  return out;
}

}  // namespace

std::vector<TwilightEvent> twilight_events(const Sky& sky, const Observer& site, const Instant& from,
                                           const Instant& to) {
  // from's Delta-T source serves the whole range.
  return events(sky, site, from.jd_ut1(), to.jd_ut1(), from.source());
}

std::vector<TwilightDay> twilight_days(const Sky& sky, const Observer& site, const std::vector<LocalDay>& days,
                                       const Ut1Source& delta_t_s) {
  return days_of(sky, site, days, delta_t_s);
}

std::vector<TwilightDay> twilight_days(const Sky& sky, const Observer& site, const TimeZone& zone, int year, int month,
                                       int day, long count, const Ut1Source& delta_t_s) {
  // local_days supplies the UT1 spans of count local days, which then go through the same day
  // path.
  return days_of(sky, site, local_days(zone, year, month, day, count), delta_t_s);
}

}  // namespace syzygy
