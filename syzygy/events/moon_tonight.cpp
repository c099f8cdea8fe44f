#include "syzygy/events/moon_tonight.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/types.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/ephem/moon.hpp"
#include "syzygy/ephem/sun.hpp"
#include "syzygy/events/phases.hpp"
#include "syzygy/reduce/aberration.hpp"
#include "syzygy/reduce/nutation.hpp"
#include "syzygy/time/centuries.hpp"

namespace syzygy {

namespace {

constexpr double seconds_per_day = 86400;
constexpr double moon_mean_radius_km = 1737.4;          // IAU mean radius

struct PhaseEvent {
  double jde;
  MoonPhaseName name;
};

// Instants served: some 2.7 million years either side of the present, far
// beyond the theories but within exact whole lunation numbers.
constexpr double max_abs_jd = 1e9;

double nan() { return std::numeric_limits<double>::quiet_NaN(); }

MoonTonight nothing() {
  return {MoonPhaseName::new_moon, nan(), nan(), nan(), nan(), nan(), nan(), nan(), MoonPhaseName::new_moon, nan()};
}

MoonTonight tonight(const PlanetTerms& terms, double jd_ut, const double* fixed_delta_t_s) {
  if (!(std::fabs(jd_ut) < max_abs_jd)) return nothing();
  const auto delta_t_days = [&](double jde) {
    return (fixed_delta_t_s ? *fixed_delta_t_s : delta_t(julian_centuries(jde))) / seconds_per_day;
  };
  const double jde = jd_ut + delta_t_days(jd_ut);
  if (!(std::fabs(jde) < max_abs_jd)) return nothing();

  // The principal phases about the instant: lunations k0 - 2 .. k0 + 1, each
  // with its quarters, its full moon and the new moon that closes it.
  const double k0 = std::floor((jde - mean_new_moon_epoch_jde) / synodic_month_days);
  std::array<PhaseEvent, 16> events{};
  std::size_t n = 0;
  for (double k = k0 - 2; k <= k0 + 1; k += 1) {
    const double anchor = mean_new_moon_epoch_jde + synodic_month_days * k + 0.5;  // inside lunation k
    events[n++] = {moon_phase(anchor, phase_first_quarter), MoonPhaseName::first_quarter};
    events[n++] = {moon_phase(anchor, phase_full_moon), MoonPhaseName::full_moon};
    events[n++] = {moon_phase(anchor, phase_last_quarter), MoonPhaseName::last_quarter};
    events[n++] = {moon_phase(anchor, phase_new_moon), MoonPhaseName::new_moon};
  }
  if (!std::all_of(events.begin(), events.end(), [](const PhaseEvent& e) { return std::isfinite(e.jde); }))
    return nothing();
  std::sort(events.begin(), events.end(), [](const PhaseEvent& a, const PhaseEvent& b) { return a.jde < b.jde; });
  const auto next = std::upper_bound(events.begin(), events.end(), jde,
                                     [](double t, const PhaseEvent& e) { return t < e.jde; });
  // The first events lie a lunation or more before jde and the last after it;
  // a new moon among the four events before it.
  if (next - events.begin() < 4 || next == events.end()) return nothing();
  const PhaseEvent& after = *next;
  const PhaseEvent& before = next[-1];
  auto last_new = next - 1;
  while (last_new->name != MoonPhaseName::new_moon) --last_new;

  MoonPhaseName name = static_cast<MoonPhaseName>(static_cast<int>(before.name) + 1);  // crescent or gibbous
  if (jde - before.jde <= principal_phase_half_window_days)
    name = before.name;
  else if (after.jde - jde < principal_phase_half_window_days)
    name = after.name;

  // Apparent geocentric places of date: nutation in longitude for both, the
  // Sun's aberration; the Moon's light time (about 1.3 s) is left out.
  const double T = julian_centuries(jde);
  double dpsi = 0, deps = 0;
  nutation(T, dpsi, deps);
  const SphericalCoord sun = sun_geocentric(terms, T);
  const SphericalCoord moon = moon_place(T).position;
  double true_lon = 0, e = 0;
  sun_true_longitude(T, true_lon, e);
  // The Sun's aberration: the constant times a (1 - e^2) / R, a = 1 AU.
  const double sun_lon = sun.longitude - aberration_constant * (1 - e * e) / sun.radius + dpsi;
  const double moon_lon = moon.longitude + dpsi;
  const double cos_elongation =
      std::sin(moon.latitude) * std::sin(sun.latitude) +
      std::cos(moon.latitude) * std::cos(sun.latitude) * std::cos(moon_lon - sun_lon);
  const double elongation = std::acos(std::clamp(cos_elongation, -1.0, 1.0));
  // The phase angle from the geometric places (the Sun without aberration):
  // the angle at the Moon between the Sun and the Earth.
  const double cos_geometric =
      std::sin(moon.latitude) * std::sin(sun.latitude) +
      std::cos(moon.latitude) * std::cos(sun.latitude) * std::cos(moon.longitude - sun.longitude);
  const double psi = std::acos(std::clamp(cos_geometric, -1.0, 1.0));
  const double sun_km = sun.radius * km_per_au;
  const double phase_angle = std::atan2(sun_km * std::sin(psi), moon.radius - sun_km * std::cos(psi));

  MoonTonight m{};
  m.phase = name;
  m.illuminated = (1 + std::cos(phase_angle)) / 2;
  m.age_days = jde - last_new->jde;
  m.elongation = elongation;
  m.phase_angle = phase_angle;
  m.distance_km = moon.radius;
  m.apparent_diameter = 2 * std::asin(moon_mean_radius_km / moon.radius);
  m.previous_new_moon_jd_ut = last_new->jde - delta_t_days(last_new->jde);
  m.next_principal = after.name;
  m.next_principal_jd_ut = after.jde - delta_t_days(after.jde);
  return m;
}

}  // namespace

const char* moon_phase_text(MoonPhaseName name) {
  switch (name) {
    case MoonPhaseName::new_moon: return "new moon";
    case MoonPhaseName::waxing_crescent: return "waxing crescent";
    case MoonPhaseName::first_quarter: return "first quarter";
    case MoonPhaseName::waxing_gibbous: return "waxing gibbous";
    case MoonPhaseName::full_moon: return "full moon";
    case MoonPhaseName::waning_gibbous: return "waning gibbous";
    case MoonPhaseName::last_quarter: return "last quarter";
    case MoonPhaseName::waning_crescent: return "waning crescent";
  }
  return "?";
}

MoonTonight moon_tonight(const PlanetTerms& terms, double jd_ut) { return tonight(terms, jd_ut, nullptr); }

MoonTonight moon_tonight(const PlanetTerms& terms, double jd_ut, double delta_t_s) {
  return tonight(terms, jd_ut, &delta_t_s);
}

}  // namespace syzygy
