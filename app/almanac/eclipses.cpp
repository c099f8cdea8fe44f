// almanac eclipses: solar and lunar eclipses in [FROM, TO), at greatest eclipse.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/almanac/almanac.hpp"
#include "syzygy/events/eclipses.hpp"

namespace almanac {

namespace {

struct Eclipse {
  double jde;
  bool solar;
  const char* kind;
  double magnitude;  // NaN where the search gives none (central solar eclipses)
};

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
      out.push_back({next, true, kind_name(kind), kind == syzygy::eclipse_partial ? magnitude : NAN});
  }
}

void lunar_eclipses(double from_tt, double to_tt, std::vector<Eclipse>& out) {
  for (double jd = from_tt - lead_days;;) {
    double magnitude = NAN, partial = NAN, total = NAN;
    int kind = -1;
    const double next = syzygy::lunar_eclipse(jd, 0, magnitude, partial, total, kind);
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
