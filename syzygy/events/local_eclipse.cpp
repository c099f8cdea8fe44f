#include "syzygy/events/local_eclipse.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/events/eclipses.hpp"
#include "syzygy/events/internal/root_find.hpp"
#include "syzygy/observe/internal/place.hpp"
#include "syzygy/observe/place.hpp"
#include "syzygy/reduce/parallax.hpp"

namespace syzygy {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double moon_radius = moon_radius_earth_radii;
constexpr double sun_semidiameter_1au = sun_semidiameter_1au_arcsec * rad_per_arcsec;  // radians
constexpr double sun_standard_altitude = -0.8333 * rad_per_deg;    // radians
constexpr double search_half_width = 0.25;                         // days either side of the greatest instant
constexpr double grid_step = 10.0 / 1440;                          // days
constexpr double tolerance = 0.01 / seconds_per_day;               // days
constexpr int max_steps = 200;
constexpr double au_per_earth_radius = earth_equatorial_radius_km / km_per_au;

// Geometry of the two discs seen from the site at one instant: separation of
// the centres and the apparent radii (radians).
struct Discs {
  double separation, sun, moon;
  double outer() const { return separation - (sun + moon); }
  double inner() const { return separation - std::abs(moon - sun); }
};

// Topocentric vector (AU, true equator and equinox of date) of a geocentric
// place, the site at rc, rs (Earth radii) and local sidereal time theta.
RectCoord topocentric(const ApparentPlace& p, double theta, double rc, double rs) {
  const double c = std::cos(p.dec) * p.distance;
  return {c * std::cos(p.ra) - rc * au_per_earth_radius * std::cos(theta),
          c * std::sin(p.ra) - rc * au_per_earth_radius * std::sin(theta),
          std::sin(p.dec) * p.distance - rs * au_per_earth_radius};
}

double norm(const RectCoord& v) { return std::hypot(v.x, v.y, v.z); }

// The discs and the Sun's place at the site, from the sky's places at
// instants of the given source of Delta-T.
class SolarGeometry {
 public:
  SolarGeometry(const Sky& sky, const Observer& site, const Ut1Source& delta_t_s)
      : sky_(sky), site_(site), delta_t_s_(delta_t_s) {
    observer_geocentric(site.latitude, site.height, rc_, rs_);
  }

  Discs at(double jd_ut) const {
    const Instant at = Instant::from_ut1(JulianDate{jd_ut, 0}, delta_t_s_);
    const ApparentPlace sun = internal::geocentric_place(sky_, body_sun, at);
    const ApparentPlace moon = internal::geocentric_place(sky_, body_moon, at);
    const double theta = sun.sidereal_time + site_.longitude;
    const RectCoord s = topocentric(sun, theta, rc_, rs_), m = topocentric(moon, theta, rc_, rs_);
    const double rs = norm(s), rm = norm(m);
    const RectCoord cross{s.y * m.z - s.z * m.y, s.z * m.x - s.x * m.z, s.x * m.y - s.y * m.x};
    const double dot = s.x * m.x + s.y * m.y + s.z * m.z;
    return {std::atan2(norm(cross), dot), std::asin(std::sin(sun_semidiameter_1au) / rs),
            std::asin(moon_radius * au_per_earth_radius / rm)};
  }

  HorizonInstant sun_at(double jd_ut) const {
    if (std::isnan(jd_ut)) return {nan, nan, nan};
    const ApparentPlace p = apparent_place(sky_, body_sun, Instant::from_ut1(JulianDate{jd_ut, 0}, delta_t_s_), site_);
    return {jd_ut, p.altitude, p.azimuth};
  }

 private:
  const Sky& sky_;
  Observer site_;
  Ut1Source delta_t_s_;
  double rc_, rs_;
};

// Fraction of the area of a disc of radius r_sun covered by a disc of radius
// r_moon whose centre is d away (any one angular unit).
double covered_fraction(double d, double r_sun, double r_moon) {
  if (d >= r_sun + r_moon) return 0;
  if (d <= std::abs(r_sun - r_moon)) return std::min(1.0, (r_moon / r_sun) * (r_moon / r_sun));
  const double a = std::acos(std::clamp((d * d + r_moon * r_moon - r_sun * r_sun) / (2 * d * r_moon), -1.0, 1.0));
  const double b = std::acos(std::clamp((d * d + r_sun * r_sun - r_moon * r_moon) / (2 * d * r_sun), -1.0, 1.0));
  const double lens = r_moon * r_moon * (a - std::sin(2 * a) / 2) + r_sun * r_sun * (b - std::sin(2 * b) / 2);
  return std::clamp(lens / (std::numbers::pi * r_sun * r_sun), 0.0, 1.0);
}

// A root of g between a and b (g(a) and g(b) of opposite signs), else NaN.
template <class G>
double crossing(const G& g, double a, double b) {
  const double ga = g(a), gb = g(b);
  if (!((ga <= 0) != (gb <= 0))) return nan;
  return internal::find_root(g, a, b, ga, gb, tolerance, max_steps);
}

// Visibility from the largest and the least altitude (above the standard
// altitude h0 or not) over the eclipse.
EclipseVisibility visibility_of(double least, double largest, double h0) {
  if (!(largest > h0)) return EclipseVisibility::not_visible;
  return least > h0 ? EclipseVisibility::whole : EclipseVisibility::partly;
}

bool usable(const EclipseEvent& e, const Observer& site) {
  return std::isfinite(e.jd_ut) && std::abs(site.latitude) <= std::numbers::pi / 2 &&
         std::isfinite(site.longitude) && std::isfinite(site.height);
}

}  // namespace

const char* local_eclipse_kind_text(LocalEclipseKind kind) {
  switch (kind) {
    case LocalEclipseKind::partial: return "partial";
    case LocalEclipseKind::annular: return "annular";
    case LocalEclipseKind::total: return "total";
    case LocalEclipseKind::none: break;
  }
  return "none";
}

const char* eclipse_visibility_text(EclipseVisibility visibility) {
  switch (visibility) {
    case EclipseVisibility::whole: return "visible";
    case EclipseVisibility::partly: return "partly visible";
    case EclipseVisibility::not_visible: return "not visible";
    case EclipseVisibility::no_eclipse: break;
  }
  return "no eclipse";
}

namespace {

LocalSolarEclipse solar(const Sky& sky, const EclipseEvent& eclipse, const Observer& site, const Ut1Source& delta_t_s) {
  const HorizonInstant none{nan, nan, nan};
  LocalSolarEclipse out{LocalEclipseKind::none, EclipseVisibility::no_eclipse, none, none, none, none, none,
                        nan, nan, nan};
  if (!eclipse.solar || !usable(eclipse, site)) return out;
  const SolarGeometry geometry(sky, site, delta_t_s);
  const double begin = eclipse.jd_ut - search_half_width, end = eclipse.jd_ut + search_half_width;

  // The separation falls and then rises over the window (the Moon overtakes
  // the Sun faster than the site's motion can undo): the least sample
  // brackets the least separation.
  const int steps = static_cast<int>(std::ceil((end - begin) / grid_step));
  int best = 0;
  double best_separation = INFINITY;
  for (int i = 0; i <= steps; ++i) {
    const double s = geometry.at(begin + i * grid_step).separation;
    if (s < best_separation) best_separation = s, best = i;
  }
  double least = 0;
  const double lo = begin + std::max(best - 1, 0) * grid_step, hi = begin + std::min(best + 1, steps) * grid_step;
  const double t_max = internal::find_maximum([&](double t) { return -geometry.at(t).separation; }, lo, hi,
                                              tolerance, least);
  const Discs at_max = geometry.at(t_max);
  if (!(at_max.outer() < 0)) return out;

  const auto outer = [&](double t) { return geometry.at(t).outer(); };
  const auto inner = [&](double t) { return geometry.at(t).inner(); };
  const double c1 = crossing(outer, begin, t_max), c4 = crossing(outer, t_max, end);
  double c2 = nan, c3 = nan;
  if (at_max.inner() < 0) {
    out.kind = at_max.moon > at_max.sun ? LocalEclipseKind::total : LocalEclipseKind::annular;
    c2 = crossing(inner, std::isnan(c1) ? begin : c1, t_max);
    c3 = crossing(inner, t_max, std::isnan(c4) ? end : c4);
  } else {
    out.kind = LocalEclipseKind::partial;
  }
  out.c1 = geometry.sun_at(c1);
  out.c2 = geometry.sun_at(c2);
  out.maximum = geometry.sun_at(t_max);
  out.c3 = geometry.sun_at(c3);
  out.c4 = geometry.sun_at(c4);
  out.magnitude = (at_max.sun + at_max.moon - at_max.separation) / (2 * at_max.sun);
  out.obscuration = covered_fraction(at_max.separation, at_max.sun, at_max.moon);
  out.diameter_ratio = at_max.moon / at_max.sun;

  // The Sun's altitude over the eclipse, sampled every ten minutes between
  // the contacts: it may rise and set again within it near the poles.
  const double from = std::isnan(c1) ? begin : c1, to = std::isnan(c4) ? end : c4;
  double low = INFINITY, high = -INFINITY;
  for (double t = from;; t = std::min(t + grid_step, to)) {
    const double h = geometry.sun_at(t).altitude;
    low = std::min(low, h);
    high = std::max(high, h);
    if (t >= to) break;
  }
  out.visibility = visibility_of(low, high, sun_standard_altitude);
  return out;
}

LocalLunarEclipse lunar(const Sky& sky, const EclipseEvent& eclipse, const Observer& site, const Ut1Source& delta_t_s) {
  const HorizonInstant none{nan, nan, nan};
  LocalLunarEclipse out{EclipseVisibility::no_eclipse, none, none, none, none, none, none, none};
  if (eclipse.solar || !usable(eclipse, site) || !std::isfinite(eclipse.jde)) return out;

  // The shadow geometry of lunar_eclipse's full moon, with its standard
  // shadow radii (Earth radii at the Moon): penumbra, umbra, totality.
  constexpr double H0 = 1.5573, P0 = 1.0128, T0 = 0.4678;
  const double k = std::round((eclipse.jde - mean_new_moon_epoch_jde) / synodic_month_days - 0.5) + 0.5;
  double jde, u, gamma, m_prime;
  eclipse_quantities(k, jde, u, gamma, m_prime);
  const double n = 24 * (0.5458 + 0.04 * std::cos(m_prime));  // per day
  const auto semiduration = [&](double radius) {
    return gamma < radius ? std::sqrt(radius * radius - gamma * gamma) / n : nan;
  };
  const double penumbral = semiduration(H0 + u), partial = semiduration(P0 - u), total = semiduration(T0 - u);

  const auto moon_at = [&](double jd_ut) -> HorizonInstant {
    if (std::isnan(jd_ut)) return none;
    const ApparentPlace p = apparent_place(sky, body_moon, Instant::from_ut1(JulianDate{jd_ut, 0}, delta_t_s), site);
    return {jd_ut, p.altitude, p.azimuth};
  };
  const double g = eclipse.jd_ut;
  out.p1 = moon_at(g - penumbral);
  out.u1 = moon_at(g - partial);
  out.u2 = moon_at(g - total);
  out.greatest = moon_at(g);
  out.u3 = moon_at(g + total);
  out.u4 = moon_at(g + partial);
  out.p4 = moon_at(g + penumbral);

  const double from = std::isnan(penumbral) ? g : g - penumbral, to = std::isnan(penumbral) ? g : g + penumbral;
  double low = INFINITY, high = -INFINITY;
  for (double t = from;; t = std::min(t + grid_step, to)) {
    const ApparentPlace p = apparent_place(sky, body_moon, Instant::from_ut1(JulianDate{t, 0}, delta_t_s), site);
    // The upper limb at the horizon with 34' of refraction.
    const double h = p.altitude + 0.5667 * rad_per_deg + moon_radius * p.parallax;
    low = std::min(low, h);
    high = std::max(high, h);
    if (t >= to) break;
  }
  out.visibility = visibility_of(low, high, 0);
  return out;
}

}  // namespace

LocalSolarEclipse local_solar_eclipse(const Sky& sky, const EclipseEvent& eclipse, const Observer& site,
                                      const Ut1Source& delta_t_s) {
  return solar(sky, eclipse, site, delta_t_s);
}

LocalLunarEclipse local_lunar_eclipse(const Sky& sky, const EclipseEvent& eclipse, const Observer& site,
                                      const Ut1Source& delta_t_s) {
  return lunar(sky, eclipse, site, delta_t_s);
}

}  // namespace syzygy
