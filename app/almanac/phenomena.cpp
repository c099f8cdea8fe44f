// almanac phenomena: conjunctions and oppositions of a planet with the Sun,
// the greatest elongations of Mercury and Venus and the stations, in [FROM,
// TO), as the library's search over the planet's apparent places finds them.

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/almanac/almanac.hpp"
#include "app/almanac/ephemeris.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/events/phenomena_search.hpp"

namespace almanac {

namespace {

// One text for each enumerator. The "?" after the switch is returned only for a value outside the
// named ones.
const char* event_name(syzygy::PhenomenonEvent e) {
  switch (e) {
    case syzygy::PhenomenonEvent::conjunction: return "conjunction";
    case syzygy::PhenomenonEvent::inferior_conjunction: return "inferior conjunction";
    case syzygy::PhenomenonEvent::superior_conjunction: return "superior conjunction";
    case syzygy::PhenomenonEvent::opposition: return "opposition";
    case syzygy::PhenomenonEvent::greatest_eastern_elongation: return "greatest eastern elongation";
    case syzygy::PhenomenonEvent::greatest_western_elongation: return "greatest western elongation";
    case syzygy::PhenomenonEvent::retrograde_station: return "retrograde station";
    case syzygy::PhenomenonEvent::direct_station: return "direct station";
  }
  return "?";
}

}  // namespace

int cmd_phenomena(const Options& opt) {
  expect_args(opt, 3, 3);
  // Unknown names have already thrown a UsageError listing the known bodies.
  const int planet = body_from_name(opt.args[0], "PLANET");
  // Relies on the body codes from Mercury to Neptune forming one numeric range, which keeps out
  // the Sun, the Moon and Pluto.
  if (planet < syzygy::body_mercury || planet > syzygy::body_neptune)
    throw UsageError("PLANET '" + opt.args[0] + "': not one of mercury venus mars jupiter saturn uranus neptune");
  double from, to;
  parse_range(opt, 1, from, to);
  const syzygy::Sky sky = make_sky(opt);
  // The range, and the weeks beyond it where the search samples the planet.
  require_covered(sky, opt, planet, from, to, 0, "FROM or TO");
  // Rounded up only for the message, so a margin such as 28.5 days is printed as "29 days".
  const double margin = syzygy::phenomena_margin_days;
  // The range is widened here, so the margin passed is 0; a separate message tells a failure in
  // the search's sampling weeks apart from one at FROM or TO.
  require_covered(sky, opt, planet, from - margin, to + margin, 0,
                  "the search, which samples " + std::to_string(static_cast<int>(std::ceil(margin))) +
                      " days beyond FROM and TO, needs");
  const std::vector<syzygy::PlanetPhenomenon> found =
      syzygy::planet_phenomena(sky, planet, instant_from_ut(opt, from), instant_from_ut(opt, to));
  if (!opt.json) print_event_header(opt, col("Planet", 8) + "  " + col("Event", 28) + "  Elong °");
  for (const syzygy::PlanetPhenomenon& p : found) {
    // Phenomena carry a UT Julian Day, so the instant is rebuilt from UT.
    const Instant t = instant_from_ut(opt, p.jd_ut);
    const double elongation_deg = p.elongation * syzygy::deg_per_rad;
    if (opt.json) {
      JsonLine j;
      j.str("event", event_name(p.event)).str("body", body_name(planet)).instant(t, local_zone(opt));
      // When the elongation is not finite, the JSON key is left out rather than written as null.
      if (std::isfinite(elongation_deg)) j.num("elongation_deg", elongation_deg, 2);
      j.print();
      continue;
    }
    // The buffer stays empty for a non-finite elongation, leaving the column blank. "%7.2f" of an
    // angle in degrees fits well within 16 bytes.
    char elong[16] = "";
    if (std::isfinite(elongation_deg)) std::snprintf(elong, sizeof elong, "%7.2f", elongation_deg);
    print_event_row(opt, t, col(body_name(planet), 8) + "  " + col(event_name(p.event), 28) + "  " + elong);
  }
  return exit_ok;
}

}  // namespace almanac
