#include "syzygy/events/range_search.hpp"

#include <algorithm>
#include <cmath>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/ephem/moon.hpp"
#include "syzygy/ephem/sun.hpp"
#include "syzygy/events/eclipses.hpp"
#include "syzygy/events/phases.hpp"
#include "syzygy/events/seasons.hpp"
#include "syzygy/reduce/nutation.hpp"
#include "syzygy/time/centuries.hpp"

namespace syzygy {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double seconds_per_day = 86400;
constexpr double max_range = 3652500;  // days, 10000 years
constexpr double moon_radius = 0.2725076;                            // Earth equatorial radii
constexpr double sun_semidiameter_1au = 959.63 * rad_per_arcsec;    // radians

// TT - UT (days) at an instant (either scale: it changes by well under a
// second a day).
double delta_t_days(double jd, double delta_t_s) {
  return (std::isnan(delta_t_s) ? delta_t(julian_centuries(jd)) : delta_t_s) / seconds_per_day;
}

bool valid_range(double from, double& to) {
  if (!std::isfinite(from) || !std::isfinite(to) || !(from < to)) return false;
  to = std::min(to, from + max_range);
  return true;
}

}  // namespace

std::vector<PhaseEvent> moon_phases_between(double from, double to, double delta_t_s) {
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

std::vector<SeasonEvent> seasons_between(double from, double to, double delta_t_s) {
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

std::vector<EclipseEvent> eclipses_between(double from, double to, double delta_t_s) {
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
    found.push_back({true, kind, m, next, nan});
  }
  for (double jd = from_tt - lead_days;;) {
    double magnitude = nan, partial = nan, total = nan;
    int kind = -1;
    const double next = lunar_eclipse(jd, shadow_standard, magnitude, partial, total, kind);
    if (!(next > jd) || next >= to_tt) break;
    jd = next;
    if (next >= from_tt - 1) found.push_back({false, kind, magnitude, next, nan});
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

}  // namespace syzygy
