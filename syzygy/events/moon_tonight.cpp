#include "syzygy/events/moon_tonight.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/math.hpp"
#include "syzygy/core/types.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/ephem/moon.hpp"
#include "syzygy/ephem/sun.hpp"
#include "syzygy/events/phases.hpp"
#include "syzygy/events/range_search.hpp"
#include "syzygy/observe/place.hpp"
#include "syzygy/reduce/aberration.hpp"
#include "syzygy/reduce/nutation.hpp"
#include "syzygy/time/centuries.hpp"

namespace syzygy {

namespace {


struct Principal {
  double jde;
  MoonPhaseName name;
  double jd_ut;
};

// The Moon's elongation, phase angle (radians) and distance (km).
struct MoonGeometry {
  double elongation, phase_angle, distance_km;
};

// The angle between two directions given by longitude and latitude, radians.
double angle_between(double lon1, double lat1, double lon2, double lat2) {
  return std::acos(std::clamp(
      std::sin(lat1) * std::sin(lat2) + std::cos(lat1) * std::cos(lat2) * std::cos(lon1 - lon2), -1.0, 1.0));
}

// Instants served: some 2.7 million years either side of the present, far
// beyond the theories but within exact whole lunation numbers.
constexpr double max_abs_jd = 1e9;

double nan() { return std::numeric_limits<double>::quiet_NaN(); }

MoonTonight nothing() {
  return {MoonPhaseName::new_moon, nan(), nan(), nan(), nan(), nan(), nan(), nan(), MoonPhaseName::new_moon, nan()};
}

// The series' source: the principal phases as the lunar series gives them,
// the places from the series of terms and the lunar series.
class SeriesSource {
 public:
  explicit SeriesSource(const PlanetTerms& terms) : terms_(terms) {}

  // A principal phase at the series' instant (jde, TT): the instant kept.
  double refine(const Principal& e) const { return e.jde; }

  // Apparent geocentric places of date: nutation in longitude for both, the
  // Sun's aberration; the Moon's light time (about 1.3 s) is left out.
  MoonGeometry geometry(double jde, const Instant& /*at*/) const {
    const double T = julian_centuries(jde);
    double dpsi = 0, deps = 0;
    nutation(T, dpsi, deps);
    const SphericalCoord sun = sun_geocentric(terms_, T);
    const SphericalCoord moon = moon_place(T).position;
    double true_lon = 0, e = 0;
    sun_true_longitude(T, true_lon, e);
    // The Sun's aberration: the constant times a (1 - e^2) / R, a = 1 AU.
    const double sun_lon = sun.longitude - aberration_constant * (1 - e * e) / sun.radius + dpsi;
    const double moon_lon = moon.longitude + dpsi;
    MoonGeometry g;
    g.elongation = angle_between(moon_lon, moon.latitude, sun_lon, sun.latitude);
    // The phase angle from the geometric places (the Sun without aberration):
    // the angle at the Moon between the Sun and the Earth.
    const double psi = angle_between(moon.longitude, moon.latitude, sun.longitude, sun.latitude);
    const double sun_km = sun.radius * km_per_au;
    g.phase_angle = std::atan2(sun_km * std::sin(psi), moon.radius - sun_km * std::cos(psi));
    g.distance_km = moon.radius;
    return g;
  }

 private:
  const PlanetTerms& terms_;
};

// A kernel's source: each principal phase moved to where the kernel's
// apparent longitudes of the Moon and the Sun differ by its multiple of 90
// degrees, the places the kernel's apparent and geometric ones.
class KernelSource {
 public:
  KernelSource(const Sky& sky, const Instant& at) : sky_(sky), at_(at) {}

  // The kernel's instant (jde, TT) of the principal phase the series put at
  // e.jde (jd_ut its UT); NaN when the kernel finds none within a day of it.
  double refine(const Principal& e) const {
    for (const PhaseEvent& k : moon_phases_between(sky_, at_.at_ut1(e.jd_ut - 0.5), at_.at_ut1(e.jd_ut + 0.5)))
      if (k.phase == phase_index(e.name)) return k.jde;
    return nan();
  }

  MoonGeometry geometry(double /*jde*/, const Instant& at) const {
    const ApparentPlace moon = apparent_place(sky_, body_moon, at);
    const ApparentPlace sun = apparent_place(sky_, body_sun, at);
    MoonGeometry g;
    g.elongation = angle_between(moon.longitude, moon.latitude, moon.sun_longitude, moon.sun_latitude);
    // The phase angle from the geometric places, mean ecliptic of date (km).
    RectCoord m{}, s{};
    spherical_to_rect(moon.geometric, m);
    SphericalCoord sun_km = sun.geometric;
    sun_km.radius *= km_per_au;
    spherical_to_rect(sun_km, s);
    const double to_sun[3] = {s.x - m.x, s.y - m.y, s.z - m.z};
    const double to_earth[3] = {-m.x, -m.y, -m.z};
    const double cross[3] = {to_sun[1] * to_earth[2] - to_sun[2] * to_earth[1],
                             to_sun[2] * to_earth[0] - to_sun[0] * to_earth[2],
                             to_sun[0] * to_earth[1] - to_sun[1] * to_earth[0]};
    const double dot = to_sun[0] * to_earth[0] + to_sun[1] * to_earth[1] + to_sun[2] * to_earth[2];
    g.phase_angle = std::atan2(std::hypot(cross[0], cross[1], cross[2]), dot);
    g.distance_km = moon.geometric.radius;
    return g;
  }

 private:
  static int phase_index(MoonPhaseName name) {
    switch (name) {
      case MoonPhaseName::first_quarter: return phase_first_quarter;
      case MoonPhaseName::full_moon: return phase_full_moon;
      case MoonPhaseName::last_quarter: return phase_last_quarter;
      default: return phase_new_moon;
    }
  }

  const Sky& sky_;
  Instant at_;
};

template <class Source>
MoonTonight tonight(const Source& source, const Instant& instant) {
  const double jd_ut = instant.jd_ut1();
  if (!(std::fabs(jd_ut) < max_abs_jd)) return nothing();
  const Ut1Source& dt = instant.source();
  const auto delta_t_days = [&](double jde) {
    return (dt.kind() == Ut1Source::Kind::fixed_delta_t ? dt.fixed_delta_t_s() : delta_t(julian_centuries(jde))) /
           seconds_per_day;
  };
  const double jde = jd_ut + delta_t_days(jd_ut);
  if (!(std::fabs(jde) < max_abs_jd)) return nothing();

  // The principal phases about the instant: lunations k0 - 2 .. k0 + 1, each
  // with its quarters, its full moon and the new moon that closes it.
  const double k0 = std::floor((jde - mean_new_moon_epoch_jde) / synodic_month_days);
  std::array<Principal, 16> events{};
  std::size_t n = 0;
  for (double k = k0 - 2; k <= k0 + 1; k += 1) {
    const double anchor = mean_new_moon_epoch_jde + synodic_month_days * k + 0.5;  // inside lunation k
    events[n++] = {moon_phase(anchor, phase_first_quarter), MoonPhaseName::first_quarter, 0};
    events[n++] = {moon_phase(anchor, phase_full_moon), MoonPhaseName::full_moon, 0};
    events[n++] = {moon_phase(anchor, phase_last_quarter), MoonPhaseName::last_quarter, 0};
    events[n++] = {moon_phase(anchor, phase_new_moon), MoonPhaseName::new_moon, 0};
  }
  if (!std::all_of(events.begin(), events.end(), [](const Principal& e) { return std::isfinite(e.jde); }))
    return nothing();
  std::sort(events.begin(), events.end(), [](const Principal& a, const Principal& b) { return a.jde < b.jde; });
  for (Principal& e : events) e.jd_ut = e.jde - delta_t_days(e.jde);

  // The source's instants, taken only for the events the answer needs (a
  // kernel's only where it must cover): the next event after jde, the one
  // before it and the last new moon. Sources differ by minutes at most, so
  // the next event may move across jde by one place.
  std::array<double, 16> moved{};
  std::array<bool, 16> done{};
  const auto at = [&](std::ptrdiff_t i) {
    const auto k = static_cast<std::size_t>(i);
    if (!done[k]) {
      moved[k] = source.refine(events[k]);
      done[k] = true;
    }
    return moved[k];
  };
  std::ptrdiff_t next = std::upper_bound(events.begin(), events.end(), jde,
                                         [](double t, const Principal& e) { return t < e.jde; }) -
                        events.begin();
  const auto size = static_cast<std::ptrdiff_t>(events.size());
  // The first events lie a lunation or more before jde and the last after it;
  // a new moon among the four events before it.
  if (next < 5 || next >= size - 1) return nothing();
  if (!(at(next - 1) <= jde)) --next;
  else if (!(at(next) > jde)) ++next;
  const double after_jde = at(next), before_jde = at(next - 1);
  if (!(before_jde <= jde && after_jde > jde)) return nothing();
  std::ptrdiff_t last_new = next - 1;
  while (events[static_cast<std::size_t>(last_new)].name != MoonPhaseName::new_moon) --last_new;
  const double last_new_jde = at(last_new);
  if (!std::isfinite(last_new_jde)) return nothing();
  const Principal& after = events[static_cast<std::size_t>(next)];
  const Principal& before = events[static_cast<std::size_t>(next - 1)];

  MoonPhaseName name = static_cast<MoonPhaseName>(static_cast<int>(before.name) + 1);  // crescent or gibbous
  if (jde - before_jde <= principal_phase_half_window_days)
    name = before.name;
  else if (after_jde - jde < principal_phase_half_window_days)
    name = after.name;

  const MoonGeometry g = source.geometry(jde, instant);
  MoonTonight m{};
  m.phase = name;
  m.illuminated = (1 + std::cos(g.phase_angle)) / 2;
  m.age_days = jde - last_new_jde;
  m.elongation = g.elongation;
  m.phase_angle = g.phase_angle;
  m.distance_km = g.distance_km;
  m.apparent_diameter = 2 * std::asin(moon_mean_radius_km / g.distance_km);
  m.previous_new_moon_jd_ut = last_new_jde - delta_t_days(last_new_jde);
  m.next_principal = after.name;
  m.next_principal_jd_ut = after_jde - delta_t_days(after_jde);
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

MoonTonight moon_tonight(const Sky& sky, const Instant& at) {
  switch (sky.source(body_moon)) {
    case PlaceSource::kernel:
      return tonight(KernelSource(sky, at), at);
    case PlaceSource::series:
      // The Sun from the terms: a sky that places the Moon from the series
      // places the Sun from them too.
      return tonight(SeriesSource(*sky.terms()), at);
    case PlaceSource::none:
      break;
  }
  if (std::isfinite(at.jd_ut1())) sky.require_covered(body_moon, at);  // throws: the Moon missing
  return nothing();
}

}  // namespace syzygy
