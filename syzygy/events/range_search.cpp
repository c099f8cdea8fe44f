#include "syzygy/events/range_search.hpp"

#include <algorithm>
#include <cmath>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/ephem/moon.hpp"
#include "syzygy/ephem/sun.hpp"
#include "syzygy/core/math.hpp"
#include "syzygy/observe/internal/place.hpp"
#include "syzygy/events/eclipses.hpp"
#include "syzygy/events/internal/root_find.hpp"
#include "syzygy/events/phases.hpp"
#include "syzygy/events/seasons.hpp"
#include "syzygy/reduce/nutation.hpp"
#include "syzygy/time/centuries.hpp"

namespace syzygy {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double max_range = 3652500;  // days, 10000 years
constexpr double moon_radius = moon_radius_earth_radii;
constexpr double sun_semidiameter_1au = sun_semidiameter_1au_arcsec * rad_per_arcsec;  // radians

// TT - UT1 (days) at an instant (either scale: it changes by well under a
// second a day), by the source's fixed Delta-T or the model.
double delta_t_days(double jd, const Ut1Source& source) {
  return (source.kind() == Ut1Source::Kind::fixed_delta_t ? source.fixed_delta_t_s() : delta_t(julian_centuries(jd))) /
         seconds_per_day;
}

bool valid_range(double from, double& to) {
  if (!std::isfinite(from) || !std::isfinite(to) || !(from < to)) return false;
  to = std::min(to, from + max_range);
  return true;
}

std::vector<PhaseEvent> series_phases(double from, double to, const Ut1Source& delta_t_s) {
  std::vector<PhaseEvent> out;
  if (!valid_range(from, to)) return out;
  // Lunation k runs from its mean new moon; moon_phase gives its quarters, its
  // full moon and the new moon that closes it. Start one lunation early so the
  // first phase at or after from is not missed.
  const double epoch = mean_new_moon_epoch_jde, month = synodic_month_days;
  const long first = static_cast<long>(std::floor((from - epoch) / month)) - 1;
  const long last = static_cast<long>(std::floor((to - epoch) / month)) + 1;
  for (long k = first; k <= last; ++k) {
    // Half a day after the mean new moon: inside lunation k by the routine's rule.
    const double anchor = epoch + month * static_cast<double>(k) + 0.5;
    for (const int phase : {phase_first_quarter, phase_full_moon, phase_last_quarter, phase_new_moon}) {
      const double jde = moon_phase(anchor, phase);
      const double jd_ut = jde - delta_t_days(jde, delta_t_s);
      if (jd_ut >= from && jd_ut < to) out.push_back({phase, jde, jd_ut});
    }
  }
  return out;
}

std::vector<SeasonEvent> series_seasons(double from, double to, const Ut1Source& delta_t_s) {
  std::vector<SeasonEvent> out;
  if (!valid_range(from, to)) return out;
  // Years by the mean tropical year from J2000.0, one either side.
  const long first = static_cast<long>(std::floor(2000 + (from - 2451545.0) / 365.2422)) - 1;
  const long last = static_cast<long>(std::floor(2000 + (to - 2451545.0) / 365.2422)) + 1;
  for (long year = first; year <= last; ++year)
    for (int season = season_march_equinox; season <= season_december_solstice; ++season) {
      const double jde = equinox_solstice(static_cast<int>(year), season);
      const double jd_ut = jde - delta_t_days(jde, delta_t_s);
      if (jd_ut >= from && jd_ut < to) out.push_back({season, jde, jd_ut});
    }
  return out;
}

}  // namespace

double central_solar_magnitude(double jde) {
  double at, u, gamma, m_prime;
  eclipse_quantities(std::round((jde - mean_new_moon_epoch_jde) / synodic_month_days), at, u, gamma, m_prime);
  if (!(gamma < 1)) return nan;
  const double T = julian_centuries(jde);
  SphericalCoord moon, sun;
  moon_position(T, moon);
  sun_low_precision(T, mean_obliquity(T), sun);
  const double moon_distance = moon.radius / earth_equatorial_radius_km - std::sqrt(1 - gamma * gamma);
  const double moon_semidiameter = std::asin(moon_radius / moon_distance);
  const double sun_semidiameter =
      std::asin(std::sin(sun_semidiameter_1au) * km_per_au / (sun.radius * km_per_au - earth_equatorial_radius_km));
  return moon_semidiameter / sun_semidiameter;
}

const char* eclipse_kind_text(int kind) {
  switch (kind) {
    case eclipse_total:
    case eclipse_noncentral_total: return "total";
    case eclipse_annular:
    case eclipse_noncentral_annular: return "annular";
    case eclipse_annular_total: return "hybrid";
    case eclipse_partial: return "partial";
    case eclipse_penumbral: return "penumbral";
    default: return "unknown";
  }
}

namespace {

std::vector<EclipseEvent> series_eclipses(double from, double to, const Ut1Source& delta_t_s) {
  std::vector<EclipseEvent> found;
  if (!valid_range(from, to)) return found;
  // Each routine returns the next eclipse after the instant it is given: the
  // span is walked in TT, a day wider, from a lunation before it, so the
  // first one in it is not skipped. A search that fails or does not move
  // forward ends the walk.
  const double from_tt = from + delta_t_days(from, delta_t_s);
  const double to_tt = to + delta_t_days(to, delta_t_s) + 1;
  constexpr double lead_days = 40;
  for (double jd = from_tt - lead_days;;) {
    double magnitude = nan;
    int kind = -1;
    const double next = solar_eclipse(jd, magnitude, kind);
    if (!(next > jd) || next >= to_tt) break;
    jd = next;
    if (next < from_tt - 1) continue;
    const double m = kind == eclipse_partial ? magnitude : kind <= eclipse_annular_total ? central_solar_magnitude(next) : nan;
    found.push_back({true, kind, m, next, nan, nan, nan});
  }
  for (double jd = from_tt - lead_days;;) {
    double magnitude = nan, partial = nan, total = nan;
    int kind = -1;
    const double next = lunar_eclipse(jd, shadow_standard, magnitude, partial, total, kind);
    if (!(next > jd) || next >= to_tt) break;
    jd = next;
    if (next >= from_tt - 1) found.push_back({false, kind, magnitude, next, nan, partial, total});
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const EclipseEvent& a, const EclipseEvent& b) { return a.jde < b.jde; });
  std::vector<EclipseEvent> out;
  for (EclipseEvent e : found) {
    e.jd_ut = e.jde - delta_t_days(e.jde, delta_t_s);
    if (e.jd_ut >= from && e.jd_ut < to) out.push_back(e);
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// The searches refined on a kernel.

namespace {

constexpr double refine_window = 0.25;  // days either side of the series' instant
constexpr double root_tolerance = 1e-7;  // days (0.009 s)
constexpr double extremum_tolerance = 1e-6;  // days (0.09 s)

// The instant (UT) near guess where angle(t) (radians, reduced to (-pi, pi])
// crosses zero, angle increasing with time; NaN when no crossing lies within
// the window.
template <class F>
double refine_crossing(const F& angle, double guess) {
  const double a = guess - refine_window, b = guess + refine_window;
  const double ga = angle(a), gb = angle(b);
  if (!(ga <= 0 && gb >= 0)) return nan;
  return internal::find_root(angle, a, b, ga, gb, root_tolerance, 100);
}

double apparent_longitude(const Sky& sky, BodyId body, const Instant& at) {
  return internal::geocentric_place(sky, body, at).longitude;
}

// The events of a series search over a range a day wider, each moved to the
// kernel's instant by refine (UT, or NaN to drop it), kept when in [from, to).
template <class Event, class Refine>
std::vector<Event> refined(const std::vector<Event>& series, double from, double to, const Ut1Source& delta_t_s,
                           const Refine& refine) {
  std::vector<Event> out;
  for (Event e : series) {
    const double jd_ut = refine(e);
    if (!(jd_ut >= from && jd_ut < to)) continue;
    e.jd_ut = jd_ut;
    e.jde = jd_ut + delta_t_days(jd_ut, delta_t_s);
    out.push_back(e);
  }
  std::stable_sort(out.begin(), out.end(), [](const Event& x, const Event& y) { return x.jd_ut < y.jd_ut; });
  return out;
}

}  // namespace

std::vector<PhaseEvent> moon_phases_between(const Sky& sky, const Instant& from_instant, const Instant& to_instant) {
  double from = from_instant.jd_ut1(), to = to_instant.jd_ut1();
  const Ut1Source& delta_t_s = from_instant.source();
  if (!valid_range(from, to)) return {};
  if (sky.source(body_moon) != PlaceSource::kernel) return series_phases(from, to, delta_t_s);
  return refined(series_phases(from - 1, to + 1, delta_t_s), from, to, delta_t_s, [&](const PhaseEvent& e) {
    const auto angle = [&](double t) {
      const Instant at = from_instant.at_ut1(t);
      const ApparentPlace moon = internal::geocentric_place(sky, body_moon, at);
      const double sun = apparent_longitude(sky, body_sun, at);
      return reduce_pm_pi(moon.longitude - sun - e.phase * half_pi);
    };
    return refine_crossing(angle, e.jd_ut);
  });
}

std::vector<SeasonEvent> seasons_between(const Sky& sky, const Instant& from_instant, const Instant& to_instant) {
  double from = from_instant.jd_ut1(), to = to_instant.jd_ut1();
  const Ut1Source& delta_t_s = from_instant.source();
  if (!valid_range(from, to)) return {};
  if (sky.source(body_sun) != PlaceSource::kernel) return series_seasons(from, to, delta_t_s);
  return refined(series_seasons(from - 1, to + 1, delta_t_s), from, to, delta_t_s, [&](const SeasonEvent& e) {
    const auto angle = [&](double t) {
      return reduce_pm_pi(apparent_longitude(sky, body_sun, from_instant.at_ut1(t)) - e.season * half_pi);
    };
    return refine_crossing(angle, e.jd_ut);
  });
}

std::vector<EclipseEvent> eclipses_between(const Sky& sky, const Instant& from_instant, const Instant& to_instant) {
  double from = from_instant.jd_ut1(), to = to_instant.jd_ut1();
  const Ut1Source& delta_t_s = from_instant.source();
  if (!valid_range(from, to)) return {};
  if (sky.source(body_moon) != PlaceSource::kernel || sky.source(body_sun) != PlaceSource::kernel)
    return series_eclipses(from, to, delta_t_s);
  const Ephemeris& kernel = *sky.kernel();
  return refined(series_eclipses(from - 1, to + 1, delta_t_s), from, to, delta_t_s, [&](const EclipseEvent& e) {
    // The cosine of the angle at the Earth's centre between the Moon and the
    // Sun (solar: both where their light left them) or between the Moon and
    // the shadow's axis (lunar: the Moon at the instant, opposite the Sun
    // where its light left it), largest at the greatest eclipse. TDB is taken
    // as TT here: 1.7 ms moves the instant by as much.
    const auto closeness = [&](double t) {
      const double tt = delta_t_days(t, delta_t_s);
      const Vector3 earth = kernel.position_km(naif::earth, naif::solar_system_barycenter, t, tt);
      const auto from_earth = [&](int body, bool retarded) {
        Vector3 v = kernel.position_km(body, naif::earth, t, tt);
        if (retarded) {
          const double tau = std::hypot(v[0], v[1], v[2]) / speed_of_light_km_s / seconds_per_day;
          const Vector3 b = kernel.position_km(body, naif::solar_system_barycenter, t, tt - tau);
          for (int i = 0; i < 3; ++i) v[i] = b[i] - earth[i];
        }
        const double r = std::hypot(v[0], v[1], v[2]);
        return Vector3{v[0] / r, v[1] / r, v[2] / r};
      };
      const Vector3 moon = from_earth(naif::moon, e.solar), sun = from_earth(naif::sun, true);
      const double c = moon[0] * sun[0] + moon[1] * sun[1] + moon[2] * sun[2];
      return e.solar ? c : -c;
    };
    double best;
    return internal::find_maximum(closeness, e.jd_ut - refine_window, e.jd_ut + refine_window, extremum_tolerance,
                                  best);
  });
}

}  // namespace syzygy
