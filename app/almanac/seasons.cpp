// almanac seasons: the equinoxes and solstices of a span of years.

#include <cmath>
#include <optional>
#include <vector>

#include "app/almanac/almanac.hpp"
#include "app/almanac/ephemeris.hpp"
#include "syzygy/events/range_search.hpp"
#include "syzygy/time/julian.hpp"
#include "syzygy/events/seasons.hpp"

namespace almanac {

namespace {
// Indexed by e.season, so this order must follow the library's numbering of the seasons.
constexpr const char* season_names[] = {"march equinox", "june solstice", "september equinox",
                                        "december solstice"};
}  // namespace

// Takes one or two years, and TO_YEAR defaults to FROM_YEAR. The search runs from 1 January of the
// first year to 1 January of the year after the last. For example, 2024 2025 searches from
// 2024-01-01 to 2026-01-01, so both years are complete.
int cmd_seasons(const Options& opt) {
  expect_args(opt, 1, 2);
  const int first = parse_year(opt.args[0], "FROM_YEAR");
  const int last = opt.args.size() > 1 ? parse_year(opt.args[1], "TO_YEAR") : first;
  if (last < first)
    throw UsageError("TO_YEAR '" + opt.args[1] + "': before FROM_YEAR '" + opt.args[0] + "'");
  // The seasons of the years (their instants in UT), refined on a kernel's Sun.
  const syzygy::Sky sky = make_sky(opt, Needs::events);
  const double from = syzygy::julian_day({first, 1, 1.0}), to = syzygy::julian_day({last + 1, 1, 1.0});
  // Coverage is checked over the whole span, with a margin of 2 on either side.
  require_covered(sky, opt, syzygy::body_sun, from, to, 2, "FROM_YEAR or TO_YEAR");
  const std::vector<syzygy::SeasonEvent> events =
      syzygy::seasons_between(sky, instant_from_ut(opt, from), instant_from_ut(opt, to));
  if (!opt.json) print_event_header(opt, col("Season", 17));
  for (const syzygy::SeasonEvent& e : events) {
    // Each event's instant is a JDE in TT, so it is read with instant_from_tt, unlike the UT
    // bounds given to the search.
    const Instant t = instant_from_tt(opt, e.jde);
    if (opt.json)
      JsonLine().str("event", season_names[e.season]).instant(t, local_zone(opt)).print();
    else
      print_event_row(opt, t, col(season_names[e.season], 17));
  }
  return exit_ok;
}

}  // namespace almanac
