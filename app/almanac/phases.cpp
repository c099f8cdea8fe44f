// almanac phases: the principal phases of the Moon in [FROM, TO).

#include <cmath>

#include "app/almanac/almanac.hpp"
#include "app/almanac/ephemeris.hpp"
#include "syzygy/events/range_search.hpp"

namespace almanac {

namespace {
// Indexed directly by PhaseEvent::phase, so the entries follow the library's phase codes 0 to 3.
constexpr const char* phase_names[] = {"new moon", "first quarter", "full moon", "last quarter"};
}  // namespace

int cmd_phases(const Options& opt) {
  expect_args(opt, 2, 2);
  double from, to;
  parse_range(opt, 0, from, to);
  const syzygy::Sky sky = make_sky(opt, Needs::events);
  // Requires coverage from two days before FROM to two days after TO. A sky without sources
  // returns at once.
  require_covered(sky, opt, moon_body, from, to, 2, "FROM or TO");
  const std::vector<syzygy::PhaseEvent> events =
      syzygy::moon_phases_between(sky, instant_from_ut(opt, from), instant_from_ut(opt, to));
  if (!opt.json) print_event_header(opt, col("Phase", 13));
  for (const syzygy::PhaseEvent& e : events) {
    // Phase events are placed by their TT Julian Ephemeris Day, unlike the phenomena, which come
    // with a UT Julian Day.
    const Instant t = instant_from_tt(opt, e.jde);
    if (opt.json)
      JsonLine().str("event", phase_names[e.phase]).instant(t, local_zone(opt)).print();
    else
      print_event_row(opt, t, col(phase_names[e.phase], 13));
  }
  return exit_ok;
}

}  // namespace almanac
