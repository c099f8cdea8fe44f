// almanac eclipses: solar and lunar eclipses in [FROM, TO), at greatest eclipse.

#include <cmath>
#include <cstdio>

#include "app/almanac/almanac.hpp"
#include "app/almanac/ephemeris.hpp"
#include "syzygy/events/eclipses.hpp"
#include "syzygy/events/range_search.hpp"

namespace almanac {

namespace {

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

}  // namespace

int cmd_eclipses(const Options& opt) {
  expect_args(opt, 2, 2);
  double from, to;
  parse_range(opt, 0, from, to);
  const std::optional<syzygy::Ephemeris> kernel = load_kernel(opt);
  const double dt = opt.delta_t_s ? *opt.delta_t_s : NAN;
  if (kernel) check_kernel_covers(*kernel, opt, moon_body, from, to, 2, "FROM or TO");
  const std::vector<syzygy::EclipseEvent> events =
      kernel ? syzygy::eclipses_between(*kernel, from, to, dt) : syzygy::eclipses_between(from, to, dt);
  if (!opt.json) print_event_header(opt, "Eclipse        Kind       Magnitude");
  for (const syzygy::EclipseEvent& e : events) {
    const Instant t = instant_from_tt(opt, e.jde);
    const char* event = e.solar ? "solar eclipse" : "lunar eclipse";
    if (opt.json) {
      JsonLine().str("event", event).str("kind", kind_name(e.kind)).num("magnitude", e.magnitude, 4).instant(t).print();
      continue;
    }
    char text[64], mag[16] = "";
    if (std::isfinite(e.magnitude)) std::snprintf(mag, sizeof mag, "%9.4f", e.magnitude);
    std::snprintf(text, sizeof text, "%-13s  %-9s  %9s", event, kind_name(e.kind), mag);
    print_event_row(opt, t, text);
  }
  return exit_ok;
}

}  // namespace almanac
