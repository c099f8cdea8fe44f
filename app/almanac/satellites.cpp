// almanac satellites: places of Io, Europa, Ganymede and Callisto on Jupiter's
// disk at one instant.

#include <array>
#include <cstddef>
#include <cstdio>

#include "app/almanac/almanac.hpp"
#include "app/almanac/ephemeris.hpp"
#include "syzygy/physical/disk_at.hpp"
#include "syzygy/physical/galilean.hpp"

namespace almanac {

namespace {
// Indexed by the same loop variable as places, so this order must follow the library's numbering
// of the satellites.
constexpr const char* satellite_names[] = {"io", "europa", "ganymede", "callisto"};
}  // namespace

// Takes one TIME argument and checks only Jupiter's coverage at that instant. It then writes one
// table row or JSON line per satellite, in units of Jupiter's equatorial radius.
int cmd_satellites(const Options& opt) {
  expect_args(opt, 1, 1);
  const Instant t = instant_from_ut(opt, parse_time(opt.args[0], "TIME"));
  const syzygy::Sky sky = make_sky(opt);
  require_covered(sky, opt, syzygy::body_jupiter, t.jd_ut1(), t.jd_ut1(), 0, "TIME");
  const std::array<syzygy::RectCoord, 4> places = syzygy::galilean_on_disk(sky, t);
  if (!opt.json) {
    print_time_scale_note(opt);
    std::printf(
        "# %s (TT %s): X west along Jupiter's equator, Y north, Z away from the Earth;\n"
        "# Jupiter equatorial radii\n",
        iso_time(t.jd_ut1(), "Z").c_str(), iso_time(t.jd_tt(), "TT").c_str());
    std::printf("%-9s  %8s  %8s  %8s\n", "Satellite", "X", "Y", "Z");
  }
  // Runs from io to callisto. The same s indexes both the four-element places array and the names.
  for (int s = syzygy::galilean_io; s <= syzygy::galilean_callisto; ++s) {
    const syzygy::RectCoord& out = places[static_cast<std::size_t>(s)];
    if (opt.json)
      JsonLine()
          .str("body", satellite_names[s])
          .instant(t, local_zone(opt))
          .num("x", out.x, 4)
          .num("y", out.y, 4)
          .num("z", out.z, 4)
          .print();
    else
      std::printf("%-9s  %8.4f  %8.4f  %8.4f\n", satellite_names[s], out.x, out.y, out.z);
  }
  return exit_ok;
}

}  // namespace almanac
