// almanac satellites: places of Io, Europa, Ganymede and Callisto on Jupiter's
// disk at one instant.

#include <cmath>
#include <cstdio>

#include "app/almanac/almanac.hpp"
#include "app/almanac/ephemeris.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/physical/galilean.hpp"
#include "syzygy/time/centuries.hpp"

namespace almanac {

namespace {
constexpr const char* satellite_names[] = {"io", "europa", "ganymede", "callisto"};
}  // namespace

int cmd_satellites(const Options& opt) {
  expect_args(opt, 1, 1);
  const Instant t = instant_from_ut(opt, parse_time(opt.args[0], "TIME"));
  const syzygy::Sky sky = make_sky(opt);
  require_covered(sky, opt, syzygy::body_jupiter, t.jd_ut1(), t.jd_ut1(), 0, "TIME");
  // Jupiter as seen (light-time corrected); the satellites at the
  // time the light left them.
  const Place j = apparent_place(sky, syzygy::body_jupiter, t, std::optional<Site>());
  const syzygy::SphericalCoord seen = j.geo;  // ecliptic of date, light time included
  const double T = syzygy::julian_centuries(t.jd_tt()) - syzygy::light_days_per_au * j.distance_au / 36525;
  syzygy::RectCoord axis, pole;
  syzygy::galilean_rectangular(syzygy::galilean_pole, T, axis);
  syzygy::galilean_apparent(syzygy::galilean_pole, axis, seen, axis, /*flattened=*/0, pole);
  if (!opt.json) {
    print_time_scale_note(opt);
    std::printf(
        "# %s (TT %s): X west along Jupiter's equator, Y north, Z away from the Earth;\n"
        "# Jupiter equatorial radii\n",
        iso_time(t.jd_ut1(), "Z").c_str(), iso_time(t.jd_tt(), "TT").c_str());
    std::printf("%-9s  %8s  %8s  %8s\n", "Satellite", "X", "Y", "Z");
  }
  for (int s = syzygy::galilean_io; s <= syzygy::galilean_callisto; ++s) {
    syzygy::RectCoord sat, out;
    syzygy::galilean_rectangular(s, T, sat);
    syzygy::galilean_apparent(s, sat, seen, pole, /*flattened=*/0, out);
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
