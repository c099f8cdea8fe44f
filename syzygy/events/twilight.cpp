#include "syzygy/events/twilight.hpp"

#include <algorithm>
#include <cmath>

#include "syzygy/core/units.hpp"
#include "syzygy/events/internal/horizon_search.hpp"

namespace syzygy {

namespace {

constexpr TwilightKind kinds[] = {TwilightKind::civil, TwilightKind::nautical, TwilightKind::astronomical};

bool searchable(const Observer& site) {
  return std::fabs(site.latitude) <= half_pi && std::isfinite(site.longitude);
}

// source: the series' terms or a kernel.
template <class Source>
internal::HorizonSearch crossings(const Source& source, const Observer& site, TwilightKind kind, double from,
                                  double to, double delta_t_s) {
  return internal::horizon_search(source, body_sun, site, from, to, delta_t_s,
                                  twilight_altitude_deg(kind) * rad_per_deg);
}

template <class Source>
std::vector<TwilightEvent> events(const Source& source, const Observer& site, double from_jd_ut, double to_jd_ut,
                                  double delta_t_s) {
  std::vector<TwilightEvent> out;
  if (!searchable(site)) return out;
  for (const TwilightKind kind : kinds)
    for (const RiseSetEvent& e : crossings(source, site, kind, from_jd_ut, to_jd_ut, delta_t_s).events)
      if (e.kind != RiseSetKind::transit) out.push_back({kind, e.kind == RiseSetKind::rise, e.jd_ut});
  std::stable_sort(out.begin(), out.end(),
                   [](const TwilightEvent& a, const TwilightEvent& b) { return a.jd_ut < b.jd_ut; });
  return out;
}

template <class Source>
std::vector<TwilightDay> days_of(const Source& source, const Observer& site, const std::vector<LocalDay>& days,
                                 double delta_t_s) {
  std::vector<TwilightDay> out;
  const std::size_t n = internal::usable_days(days);
  if (n == 0 || !searchable(site)) return out;
  const std::vector<LocalDay> spans(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(n));
  out.resize(n);
  for (std::size_t i = 0; i < n; ++i) out[i].begin_jd_ut = spans[i].begin_jd_ut, out[i].end_jd_ut = spans[i].end_jd_ut;
  for (const TwilightKind kind : kinds) {
    const std::vector<RiseSetDay> rows = internal::sort_into_days(
        crossings(source, site, kind, spans.front().begin_jd_ut, spans.back().end_jd_ut, delta_t_s), spans);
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

std::vector<TwilightEvent> twilight_events(const PlanetTerms& terms, const Observer& site, double from_jd_ut,
                                           double to_jd_ut, double delta_t_s) {
  return events(terms, site, from_jd_ut, to_jd_ut, delta_t_s);
}

std::vector<TwilightDay> twilight_days(const PlanetTerms& terms, const Observer& site,
                                       const std::vector<LocalDay>& days, double delta_t_s) {
  return days_of(terms, site, days, delta_t_s);
}

std::vector<TwilightDay> twilight_days(const PlanetTerms& terms, const Observer& site, const TimeZone& zone,
                                       int year, int month, int day, long count, double delta_t_s) {
  return days_of(terms, site, local_days(zone, year, month, day, count), delta_t_s);
}

std::vector<TwilightEvent> twilight_events(const Ephemeris& kernel, const Observer& site, double from_jd_ut,
                                           double to_jd_ut, double delta_t_s) {
  return events(kernel, site, from_jd_ut, to_jd_ut, delta_t_s);
}

std::vector<TwilightDay> twilight_days(const Ephemeris& kernel, const Observer& site,
                                       const std::vector<LocalDay>& days, double delta_t_s) {
  return days_of(kernel, site, days, delta_t_s);
}

std::vector<TwilightDay> twilight_days(const Ephemeris& kernel, const Observer& site, const TimeZone& zone,
                                       int year, int month, int day, long count, double delta_t_s) {
  return days_of(kernel, site, local_days(zone, year, month, day, count), delta_t_s);
}

}  // namespace syzygy
