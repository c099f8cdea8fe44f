// almanac seasons: the equinoxes and solstices of a span of years.

#include "app/almanac/almanac.hpp"
#include "syzygy/events/seasons.hpp"

namespace almanac {

namespace {
constexpr const char* season_names[] = {"march equinox", "june solstice", "september equinox",
                                        "december solstice"};
}  // namespace

int cmd_seasons(const Options& opt) {
  expect_args(opt, 1, 2);
  const int first = parse_year(opt.args[0], "FROM_YEAR");
  const int last = opt.args.size() > 1 ? parse_year(opt.args[1], "TO_YEAR") : first;
  if (last < first)
    throw UsageError("TO_YEAR '" + opt.args[1] + "': before FROM_YEAR '" + opt.args[0] + "'");
  if (!opt.json) print_event_header(opt, col("Season", 17));
  for (int year = first; year <= last; ++year)
    for (int season = syzygy::season_march_equinox; season <= syzygy::season_december_solstice; ++season) {
      const Instant t = instant_from_tt(opt, syzygy::equinox_solstice(year, season));
      if (opt.json)
        JsonLine().str("event", season_names[season]).instant(t).print();
      else
        print_event_row(opt, t, col(season_names[season], 17));
    }
  return exit_ok;
}

}  // namespace almanac
