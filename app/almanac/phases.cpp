// almanac phases: the principal phases of the Moon in [FROM, TO).

#include <cmath>

#include "app/almanac/almanac.hpp"
#include "syzygy/events/range_search.hpp"

namespace almanac {

namespace {
constexpr const char* phase_names[] = {"new moon", "first quarter", "full moon", "last quarter"};
}  // namespace

int cmd_phases(const Options& opt) {
  expect_args(opt, 2, 2);
  double from, to;
  parse_range(opt, 0, from, to);
  if (!opt.json) print_event_header(opt, col("Phase", 13));
  for (const syzygy::PhaseEvent& e : syzygy::moon_phases_between(from, to, opt.delta_t_s ? *opt.delta_t_s : NAN)) {
    const Instant t = instant_from_tt(opt, e.jde);
    if (opt.json)
      JsonLine().str("event", phase_names[e.phase]).instant(t).print();
    else
      print_event_row(opt, t, col(phase_names[e.phase], 13));
  }
  return exit_ok;
}

}  // namespace almanac
