// almanac eclipses: solar and lunar eclipses in [FROM, TO), at greatest eclipse.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/almanac/almanac.hpp"
#include "syzygy/core/constants.hpp"
#include "app/almanac/ephemeris.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/ephem/moon.hpp"
#include "syzygy/ephem/sun.hpp"
#include "syzygy/events/eclipses.hpp"
#include "syzygy/reduce/nutation.hpp"
#include "syzygy/time/centuries.hpp"

namespace almanac {

namespace {

struct Eclipse {
  double jde;
  bool solar;
  const char* kind;
  double magnitude;  // NaN where none is known (non-central total or annular)
};

constexpr double synodic_month = syzygy::synodic_month_days;
constexpr double mean_new_moon_epoch = syzygy::mean_new_moon_epoch_jde;
constexpr double moon_radius = 0.2725076;               // Earth equatorial radii
constexpr double sun_semidiameter_1au = 959.63 * syzygy::rad_per_arcsec;  // radians

// Magnitude of a central solar eclipse at greatest eclipse: the Moon's apparent
// diameter over the Sun's, seen from the point of the shadow axis on the Earth's
// surface, about sqrt(1 - gamma^2) Earth radii nearer the Moon than the centre.
double central_magnitude(double jde) {
  double at, u, gamma, m_prime;
  syzygy::eclipse_quantities(std::round((jde - mean_new_moon_epoch) / synodic_month), at, u, gamma,
                             m_prime);
  if (!(gamma < 1)) return NAN;
  const double T = syzygy::julian_centuries(jde);
  syzygy::SphericalCoord moon, sun;
  syzygy::moon_position(T, moon);
  syzygy::sun_low_precision(T, syzygy::mean_obliquity(T), sun);
  using syzygy::earth_equatorial_radius_km, syzygy::km_per_au;
  const double moon_distance = moon.radius / earth_equatorial_radius_km - std::sqrt(1 - gamma * gamma);
  const double moon_semidiameter = std::asin(moon_radius / moon_distance);
  const double sun_semidiameter =
      std::asin(std::sin(sun_semidiameter_1au) * km_per_au / (sun.radius * km_per_au - earth_equatorial_radius_km));
  return moon_semidiameter / sun_semidiameter;
}

const char* kind_name(int kind) {
  switch (kind) {
    case syzygy::eclipse_total:
    case syzygy::eclipse_noncentral_total: return "total";
    case syzygy::eclipse_annular:
    case syzygy::eclipse_noncentral_annular: return "annular";
    case syzygy::eclipse_annular_total: return "hybrid";
    case syzygy::eclipse_partial: return "partial";
    case syzygy::eclipse_penumbral: return "penumbral";
    default: return "unknown";
  }
}

// Each search returns the next eclipse after the instant it is given; the span
// is walked from a lunation before FROM so the first one in it is not skipped.
// A search that fails or does not move forward ends the walk.
constexpr double lead_days = 40;

void solar_eclipses(double from_tt, double to_tt, std::vector<Eclipse>& out) {
  for (double jd = from_tt - lead_days;;) {
    double magnitude = NAN;
    int kind = -1;
    const double next = syzygy::solar_eclipse(jd, magnitude, kind);
    if (!(next > jd) || next >= to_tt) return;
    jd = next;
    if (next >= from_tt - 1)
      out.push_back({next, true, kind_name(kind),
                     kind == syzygy::eclipse_partial ? magnitude
                     : kind <= syzygy::eclipse_annular_total ? central_magnitude(next)
                                                              : NAN});
  }
}

void lunar_eclipses(double from_tt, double to_tt, std::vector<Eclipse>& out) {
  for (double jd = from_tt - lead_days;;) {
    double magnitude = NAN, partial = NAN, total = NAN;
    int kind = -1;
    const double next = syzygy::lunar_eclipse(jd, syzygy::shadow_standard, magnitude, partial, total, kind);
    if (!(next > jd) || next >= to_tt) return;
    jd = next;
    if (next >= from_tt - 1) out.push_back({next, false, kind_name(kind), magnitude});
  }
}

}  // namespace

int cmd_eclipses(const Options& opt) {
  expect_args(opt, 2, 2);
  double from, to;
  parse_range(opt, 0, from, to);
  // Search in TT a day wider than the span; select exactly in UT below.
  const double from_tt = instant_from_ut(opt, from).jde(), to_tt = instant_from_ut(opt, to).jde() + 1;
  std::vector<Eclipse> found;
  solar_eclipses(from_tt, to_tt, found);
  lunar_eclipses(from_tt, to_tt, found);
  std::sort(found.begin(), found.end(), [](const Eclipse& a, const Eclipse& b) { return a.jde < b.jde; });
  if (!opt.json) print_event_header(opt, "Eclipse        Kind       Magnitude");
  for (const Eclipse& e : found) {
    const Instant t = instant_from_tt(opt, e.jde);
    if (!(t.jd_ut >= from && t.jd_ut < to)) continue;
    const char* event = e.solar ? "solar eclipse" : "lunar eclipse";
    if (opt.json) {
      JsonLine().str("event", event).str("kind", e.kind).num("magnitude", e.magnitude, 4).instant(t).print();
      continue;
    }
    char text[64], mag[16] = "";
    if (std::isfinite(e.magnitude)) std::snprintf(mag, sizeof mag, "%9.4f", e.magnitude);
    std::snprintf(text, sizeof text, "%-13s  %-9s  %9s", event, e.kind, mag);
    print_event_row(opt, t, text);
  }
  return exit_ok;
}

}  // namespace almanac
