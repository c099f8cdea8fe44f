// almanac phenomena: conjunctions and oppositions of a planet with the Sun,
// and the greatest elongations of Mercury and Venus, in [FROM, TO).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/almanac/almanac.hpp"
#include "app/almanac/ephemeris.hpp"
#include "syzygy/events/planet_events.hpp"
#include "syzygy/time/julian.hpp"

namespace almanac {

namespace {

struct Phenomenon {
  double jde;
  const char* event;
  double elongation_deg;  // greatest elongations only, else NaN
};

}  // namespace

int cmd_phenomena(const Options& opt) {
  expect_args(opt, 3, 3);
  const int planet = body_from_name(opt.args[0], "PLANET");
  if (planet < syzygy::body_mercury || planet > syzygy::body_neptune)
    throw UsageError("PLANET '" + opt.args[0] + "': not one of mercury venus mars jupiter saturn uranus neptune");
  double from, to;
  parse_range(opt, 1, from, to);
  const bool inner = planet <= syzygy::body_venus;
  const double from_tt = instant_from_ut(opt, from).jde() - 1;
  const double to_tt = instant_from_ut(opt, to).jde() + 1;
  syzygy::DateTime start;
  syzygy::calendar_from_jd(from_tt, start);

  std::vector<Phenomenon> found;
  for (const int kind : {syzygy::phenomenon_inferior_conjunction, syzygy::phenomenon_superior_conjunction}) {
    const bool first = kind == syzygy::phenomenon_inferior_conjunction;  // opposition for outer planets
    const char* name = inner ? (first ? "inferior conjunction" : "superior conjunction")
                             : (first ? "opposition" : "conjunction");
    // From the last mean event before the start of the previous year; each
    // event number k is one synodic period on, so the walk ends past TO.
    int k = syzygy::phenomenon_number(start.year - 1, planet, kind);
    for (;; ++k) {
      const double jde = syzygy::conjunction_opposition(planet, kind, k);
      if (!std::isfinite(jde) || jde >= to_tt + 200) break;
      found.push_back({jde, name, NAN});
      if (inner && first)
        for (const int side : {syzygy::elongation_eastern, syzygy::elongation_western}) {
          double elongation = NAN;
          const double ge = syzygy::greatest_elongation(planet, side, k, elongation);
          if (std::isfinite(ge))
            found.push_back({ge, side == syzygy::elongation_eastern ? "greatest eastern elongation" : "greatest western elongation",
                             elongation});
        }
      if (k == 2147483647) break;
    }
  }
  std::sort(found.begin(), found.end(),
            [](const Phenomenon& a, const Phenomenon& b) { return a.jde < b.jde; });
  if (!opt.json) print_event_header(opt, col("Planet", 8) + "  " + col("Event", 28) + "  Elong °");
  for (const Phenomenon& p : found) {
    const Instant t = instant_from_tt(opt, p.jde);
    if (!(t.jd_ut >= from && t.jd_ut < to)) continue;
    if (opt.json) {
      JsonLine j;
      j.str("event", p.event).str("body", body_name(planet)).instant(t);
      if (std::isfinite(p.elongation_deg)) j.num("elongation_deg", p.elongation_deg, 2);
      j.print();
      continue;
    }
    char elong[16] = "";
    if (std::isfinite(p.elongation_deg)) std::snprintf(elong, sizeof elong, "%7.2f", p.elongation_deg);
    print_event_row(opt, t, col(body_name(planet), 8) + "  " + col(p.event, 28) + "  " + elong);
  }
  return exit_ok;
}

}  // namespace almanac
