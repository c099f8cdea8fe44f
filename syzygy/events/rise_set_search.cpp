#include "syzygy/events/rise_set_search.hpp"

#include <algorithm>
#include <cmath>

#include "syzygy/core/math.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/events/internal/horizon_search.hpp"
#include "syzygy/events/internal/root_find.hpp"
#include "syzygy/events/rise_set.hpp"
#include "syzygy/observe/internal/place.hpp"
#include "syzygy/time/centuries.hpp"
#include "syzygy/time/julian.hpp"
#include "syzygy/time/sidereal.hpp"

namespace syzygy {

namespace {

constexpr double sun_altitude = -0.8333 * rad_per_deg;     // semidiameter and refraction
constexpr double planet_altitude = -0.5667 * rad_per_deg;  // refraction
constexpr double time_tolerance = 1e-6;                    // days (0.086 s)
constexpr double max_range = 146100;                       // days, 400 years
constexpr int max_steps = 100;                             // of a refinement

// A culmination that comes within this of the standard altitude (radians) may
// not be the altitude's extremum: the body's motion in declination moves the
// extremum off the meridian, by minutes of time and well under this in altitude.
constexpr double graze_margin = 1.0 * rad_per_deg;
// Half-width (days) of the window around a culmination where the extremum is
// sought: the shift is under 20 minutes for the Moon up to latitude 80 degrees.
constexpr double extremum_window = 0.03;

// Bracketing step (days). The hour angle grows by about 60 degrees in 4 hours
// for the Sun, the planets and Pluto (their right ascensions move by at most
// 2.5 degrees a day) and by about 44 degrees in 3 hours for the Moon (13
// degrees a day): well under 180 degrees a step, so the hour angle unwraps
// without doubt and each culmination falls in a step of its own. Risings and
// settings are bracketed between culminations, where the altitude is monotonic.
double bracket_step(BodyId body) { return body == body_moon ? 3.0 / 24 : 4.0 / 24; }

// Node spacing (days) of the tabulated places. Four-point interpolation errs
// by about h^4/40 times the fourth derivative: for the Moon (terms of 6
// degrees with periods near 27 days) under 0.001 arc-second at 6 hours; for
// Mercury near inferior conjunction, the fastest-turning of the others, as
// little at half a day.
double node_step(BodyId body) { return body == body_moon ? 0.25 : 0.5; }

// The body's geocentric hour angle ((-pi, pi]) and its altitude above the
// standard altitude, or above the given altitude when that is finite
// (radians), at UT instants, from apparent places tabulated over
// [t_first, t_last] (days, UT1) and interpolated, from the sky's places at
// instants of the given source of Delta-T.
class Horizon {
 public:
  Horizon(const Sky& sky, BodyId body, const Observer& site, const Ut1Source& delta_t_s, double t_first, double t_last,
          double altitude)
      : step_(node_step(body)),
        t0_(t_first - step_),
        longitude_(site.longitude),
        sin_lat_(std::sin(site.latitude)),
        cos_lat_(std::cos(site.latitude)) {
    const long n = static_cast<long>(std::ceil((t_last - t0_) / step_)) + 3;
    nodes_.reserve(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
      const double t = t0_ + static_cast<double>(i) * step_;
      const ApparentPlace p = internal::geocentric_place(sky, body, Instant::from_ut1(JulianDate{t, 0}, delta_t_s));
      Node node;
      node.ra = nodes_.empty() ? p.ra : nodes_.back().ra + reduce_pm_pi(p.ra - nodes_.back().ra);
      node.dec = p.dec;
      node.h0 = std::isfinite(altitude) ? altitude
                : body == body_sun ? sun_altitude : body == body_moon ? moon_standard_altitude(p.parallax) : planet_altitude;
      node.equation_of_equinoxes = reduce_pm_pi(p.sidereal_time - mean_sidereal_time(julian_centuries(t)));
      nodes_.push_back(node);
    }
  }

  struct Value {
    double hour_angle, height;
  };

  Value at(double jd_ut) const {
    const double x = (jd_ut - t0_) / step_;
    const long last = static_cast<long>(nodes_.size()) - 4;
    const long i = std::clamp(static_cast<long>(std::floor(x)) - 1, 0L, last);
    const double u = x - static_cast<double>(i);
    const Node* n = &nodes_[static_cast<std::size_t>(i)];
    const double w[4] = {-(u - 1) * (u - 2) * (u - 3) / 6, u * (u - 2) * (u - 3) / 2,
                         -u * (u - 1) * (u - 3) / 2, u * (u - 1) * (u - 2) / 6};
    Node v{0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
      v.ra += w[k] * n[k].ra;
      v.dec += w[k] * n[k].dec;
      v.h0 += w[k] * n[k].h0;
      v.equation_of_equinoxes += w[k] * n[k].equation_of_equinoxes;
    }
    const double gast = mean_sidereal_time(julian_centuries(jd_ut)) + v.equation_of_equinoxes;
    const double H = reduce_pm_pi(gast + longitude_ - v.ra);
    const double alt = std::asin(std::clamp(sin_lat_ * std::sin(v.dec) + cos_lat_ * std::cos(v.dec) * std::cos(H), -1.0, 1.0));
    return {H, alt - v.h0};
  }

 private:
  struct Node {
    double ra;  // unwrapped from node to node
    double dec, h0, equation_of_equinoxes;
  };
  double step_, t0_, longitude_, sin_lat_, cos_lat_;
  std::vector<Node> nodes_;
};

// A root of g in [a, b] to time_tolerance.
template <class G>
double find_root(const G& g, double a, double b, double ga, double gb) {
  return internal::find_root(g, a, b, ga, gb, time_tolerance, max_steps);
}

// The instant of the extremum of h in [a, b] (a maximum when highest), by
// golden-section search to time_tolerance; writes its value to best.
template <class H>
double find_extremum(const H& h, double a, double b, bool highest, double& best) {
  const double sign = highest ? 1 : -1;
  const double t = internal::find_maximum([&](double x) { return sign * h(x); }, a, b, time_tolerance, best);
  best *= sign;
  return t;
}

struct Culmination {
  double t;      // meridian crossing, days (UT)
  bool upper;    // hour angle 0 (else pi)
  double bound;  // the altitude's extremum nearby, days (UT)
  double height; // above the standard altitude there, radians
};

// The culminations of the body in [t0, t1], in time order.
std::vector<Culmination> culminations(const Horizon& horizon, double t0, double t1, double step) {
  std::vector<Culmination> out;
  const long n = static_cast<long>(std::ceil((t1 - t0) / step));
  double a = t0;
  Horizon::Value va = horizon.at(a);
  // The hour angle unwrapped within a step, from the value at its start.
  for (long i = 1; i <= n; ++i) {
    const double b = t0 + static_cast<double>(i) * step;
    const Horizon::Value vb = horizon.at(b);
    const double Ha = va.hour_angle;
    const double Hb = Ha + reduce_pm_pi(vb.hour_angle - Ha);
    // Multiples of pi in (Ha, Hb]: 0 (upper) and +-pi (lower), at most one a step.
    for (const double k : {-pi, 0.0, pi, two_pi}) {
      if (!(Ha < k && k <= Hb)) continue;
      const auto g = [&](double t) { return Ha + reduce_pm_pi(horizon.at(t).hour_angle - Ha) - k; };
      const double t = find_root(g, a, b, Ha - k, Hb - k);
      const bool upper = std::fabs(reduce_pm_pi(k)) < 1;
      const double height = horizon.at(t).height;
      out.push_back({t, upper, t, height});
    }
    a = b;
    va = vb;
  }
  return out;
}

using Search = internal::HorizonSearch;

bool searchable(BodyId body, const Observer& site) {
  return std::fabs(site.latitude) <= half_pi && std::isfinite(site.longitude) && body >= body_sun &&
         body <= body_moon && body != body_earth;
}

Search search(const Sky& sky, BodyId body, const Observer& site, double from, double to, const Ut1Source& delta_t_s,
              double altitude) {
  Search s;
  if (!searchable(body, site) || !std::isfinite(from) || !std::isfinite(to) || !(from < to)) return s;
  if (!std::isnan(altitude) && !(std::fabs(altitude) < half_pi)) return s;
  to = std::min(to, from + max_range);
  // A culmination before from and one after to: they come twice a day or
  // more often (every 12.4 hours for the Moon).
  const double margin = 0.6;
  const Horizon horizon(sky, body, site, delta_t_s, from - margin - extremum_window, to + margin + extremum_window,
                        altitude);
  s.up_at_start = horizon.at(from).height > 0;
  const double step = bracket_step(body);
  std::vector<Culmination> cs = culminations(horizon, from - margin, to + margin, step);
  for (Culmination& c : cs) {
    if (std::fabs(c.height) >= graze_margin) continue;
    const auto h = [&](double t) { return horizon.at(t).height; };
    double best;
    const double t = find_extremum(h, c.t - extremum_window, c.t + extremum_window, c.upper, best);
    if ((c.upper && best > c.height) || (!c.upper && best < c.height)) {
      c.bound = t;
      c.height = best;
    }
  }
  for (std::size_t i = 0; i < cs.size(); ++i) {
    const Culmination& c = cs[i];
    if (c.upper && c.t >= from && c.t < to) s.events.push_back({RiseSetKind::transit, c.t});
    if (i + 1 == cs.size()) break;
    const Culmination& d = cs[i + 1];
    if ((c.height > 0) == (d.height > 0) || !(c.bound < d.bound)) continue;
    const auto f = [&](double t) { return horizon.at(t).height; };
    const double t = find_root(f, c.bound, d.bound, c.height, d.height);
    if (t >= from && t < to) s.events.push_back({d.height > 0 ? RiseSetKind::rise : RiseSetKind::set, t});
  }
  std::stable_sort(s.events.begin(), s.events.end(),
                   [](const RiseSetEvent& x, const RiseSetEvent& y) { return x.jd_ut < y.jd_ut; });
  return s;
}

}  // namespace

namespace internal {

HorizonSearch horizon_search(const Sky& sky, BodyId body, const Observer& site, double from, double to,
                             const Ut1Source& delta_t_s, double altitude) {
  return search(sky, body, site, from, to, delta_t_s, altitude);
}

std::vector<RiseSetDay> sort_into_days(const HorizonSearch& s, const std::vector<LocalDay>& days) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<RiseSetDay> out;
  out.reserve(days.size());
  bool up = s.up_at_start;
  std::size_t next = 0;
  for (const LocalDay& d : days) {
    // Crossings between the previous day and this one set the state only.
    for (; next < s.events.size() && s.events[next].jd_ut < d.begin_jd_ut; ++next)
      if (s.events[next].kind != RiseSetKind::transit) up = s.events[next].kind == RiseSetKind::rise;
    RiseSetDay day{d.begin_jd_ut, nan, nan, nan, up ? DayState::up_all_day : DayState::down_all_day};
    for (; next < s.events.size() && s.events[next].jd_ut < d.end_jd_ut; ++next) {
      const RiseSetEvent& e = s.events[next];
      double& slot = e.kind == RiseSetKind::rise ? day.rise : e.kind == RiseSetKind::set ? day.set : day.transit;
      if (std::isnan(slot)) slot = e.jd_ut;
      if (e.kind != RiseSetKind::transit) {
        day.state = DayState::rises_or_sets;
        up = e.kind == RiseSetKind::rise;
      }
    }
    out.push_back(day);
  }
  return out;
}

std::size_t usable_days(const std::vector<LocalDay>& days) {
  std::size_t n = 0;
  for (; n < days.size(); ++n) {
    const LocalDay& d = days[n];
    if (!std::isfinite(d.begin_jd_ut) || !std::isfinite(d.end_jd_ut) || !(d.begin_jd_ut < d.end_jd_ut)) break;
    if (n > 0 && d.begin_jd_ut < days[n - 1].end_jd_ut) break;
    if (d.end_jd_ut > days[0].begin_jd_ut + max_range) break;
  }
  return n;
}

}  // namespace internal

namespace {

constexpr double no_altitude = std::numeric_limits<double>::quiet_NaN();  // the standard ones

// rise_set_days over days whole UT1 days from first_start_jd_ut.
std::vector<RiseSetDay> whole_days(const Sky& sky, BodyId body, const Observer& site, double first_start_jd_ut,
                                   long days, const Ut1Source& delta_t_s) {
  if (days <= 0 || !std::isfinite(first_start_jd_ut) || !searchable(body, site)) return {};
  days = std::min(days, static_cast<long>(max_range));
  std::vector<LocalDay> spans(static_cast<std::size_t>(days));
  for (long k = 0; k < days; ++k) {
    const double start = first_start_jd_ut + static_cast<double>(k);
    spans[static_cast<std::size_t>(k)] = {start, start + 1};
  }
  const double end = first_start_jd_ut + static_cast<double>(days);
  return internal::sort_into_days(search(sky, body, site, first_start_jd_ut, end, delta_t_s, no_altitude), spans);
}

// rise_set_days over the usable ones of days.
std::vector<RiseSetDay> listed_days(const Sky& sky, BodyId body, const Observer& site,
                                    const std::vector<LocalDay>& days, const Ut1Source& delta_t_s) {
  const std::size_t n = internal::usable_days(days);
  if (n == 0 || !searchable(body, site)) return {};
  const std::vector<LocalDay> spans(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(n));
  return internal::sort_into_days(
      search(sky, body, site, spans.front().begin_jd_ut, spans.back().end_jd_ut, delta_t_s, no_altitude), spans);
}

}  // namespace

std::vector<RiseSetEvent> rise_set_events(const Sky& sky, BodyId body, const Observer& site, const Instant& from,
                                          const Instant& to) {
  return search(sky, body, site, from.jd_ut1(), to.jd_ut1(), from.source(), no_altitude).events;
}

std::vector<RiseSetDay> rise_set_days(const Sky& sky, BodyId body, const Observer& site, const Instant& first_start,
                                      long days) {
  return whole_days(sky, body, site, first_start.jd_ut1(), days, first_start.source());
}

std::vector<RiseSetDay> rise_set_days(const Sky& sky, BodyId body, const Observer& site,
                                      const std::vector<LocalDay>& days, const Ut1Source& delta_t_s) {
  return listed_days(sky, body, site, days, delta_t_s);
}

std::vector<LocalDay> local_days(const TimeZone& zone, int year, int month, int day, long count) {
  std::vector<LocalDay> out;
  if (count <= 0) return out;
  count = std::min(count, static_cast<long>(max_range));
  const double noon = julian_day(CalendarDate{year, month, static_cast<double>(day)}) + 0.5;
  out.reserve(static_cast<std::size_t>(count));
  for (long k = 0; k < count; ++k) {
    DateTime date{};
    calendar_from_jd(noon + static_cast<double>(k), date);
    const LocalDay d = k == 0 ? zone.day(year, month, day)
                              : zone.day(date.year, date.month, static_cast<int>(std::floor(date.day)));
    if (!std::isfinite(d.begin_jd_ut) || !std::isfinite(d.end_jd_ut) || d.end_jd_ut < d.begin_jd_ut) break;
    if (d.begin_jd_ut < d.end_jd_ut) out.push_back(d);  // else a date the zone skipped
  }
  return out;
}

}  // namespace syzygy
