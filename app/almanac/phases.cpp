// almanac phases: the principal phases of the Moon in [FROM, TO).

#include <cmath>

#include "app/almanac/almanac.hpp"
#include "app/almanac/ephemeris.hpp"
#include "syzygy/events/range_search.hpp"

namespace almanac {

namespace {
constexpr const char* phase_names[] = {"new moon", "first quarter", "full moon", "last quarter"};
}  // namespace

int cmd_phases(const Options& opt) {
  expect_args(opt, 2, 2);
  double from, to;
  parse_range(opt, 0, from, to);
  const std::optional<syzygy::Ephemeris> kernel = load_kernel(opt);
  const double dt = opt.delta_t_s ? *opt.delta_t_s : NAN;
  if (kernel) check_kernel_covers(*kernel, opt, moon_body, from, to, 2, "FROM or TO");
  const std::vector<syzygy::PhaseEvent> events =
      kernel ? syzygy::moon_phases_between(*kernel, from, to, dt) : syzygy::moon_phases_between(from, to, dt);
  if (!opt.json) print_event_header(opt, col("Phase", 13));
  for (const syzygy::PhaseEvent& e : events) {
    const Instant t = instant_from_tt(opt, e.jde);
    if (opt.json)
      JsonLine().str("event", phase_names[e.phase]).instant(t).print();
    else
      print_event_row(opt, t, col(phase_names[e.phase], 13));
  }
  return exit_ok;
}

}  // namespace almanac
