// almanac tide: the Sun's and the Moon's tide-generating acceleration at the
// site, at FROM, FROM + STEP, ... before TO.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/almanac/almanac.hpp"
#include "app/almanac/ephemeris.hpp"
#include "syzygy/syzygy.hpp"

namespace almanac {

namespace {

constexpr long long max_steps = 10'000'000;
constexpr int decimals = 3;  // nm/s^2: the theories are good to about 0.1
constexpr double min_step_s = 0.1;  // the instants are written to 0.1 s

// STEP: a decimal number (digits with at most one point and an optional
// exponent, as 1h, 30m, 0.5d, 1e3s) followed by s, m, h or d and nothing
// else; returned in days. A step shorter than the 0.1 s to which the table
// and the JSON write the instants is refused: rows would repeat an instant.
double parse_step(const std::string& text) {
  const auto bad = [&](const char* why) { return UsageError("STEP '" + text + "': " + why); };
  if (text.size() < 2) throw bad("expects a number and one of s, m, h, d (as 1h, 30m)");
  double unit = 0, unit_s = 0;
  switch (text.back()) {
    case 's': unit = 1.0 / syzygy::seconds_per_day; unit_s = 1; break;
    case 'm': unit = 1.0 / 1440; unit_s = 60; break;
    case 'h': unit = 1.0 / 24; unit_s = 3600; break;
    case 'd': unit = 1; unit_s = syzygy::seconds_per_day; break;
    default: throw bad("expects a number and one of s, m, h, d (as 1h, 30m)");
  }
  const std::optional<double> v = syzygy::front_end::decimal_word(std::string_view(text).substr(0, text.size() - 1));
  if (!v) throw bad("not a number (a decimal number and one of s, m, h, d, as 1h, 30m, 0.5d)");
  if (!(*v > 0)) throw bad("not positive");
  if (*v * unit_s < min_step_s) throw bad("shorter than 0.1 s, the resolution of the times written");
  return *v * unit;
}

}  // namespace

int cmd_tide(const Options& opt) {
  expect_args(opt, 2, 3);
  if (!opt.site) throw UsageError("tide: needs --site LAT,LON[,HEIGHT_M]");
  double from, to;
  parse_range(opt, 0, from, to);
  const double step = parse_step(opt.args.size() > 2 ? opt.args[2] : "1h");
  const double steps = std::ceil((to - from) / step);
  if (!(steps <= static_cast<double>(max_steps)))
    throw UsageError("STEP '" + (opt.args.size() > 2 ? opt.args[2] : std::string("1h")) +
                     "': more than 10 million steps from FROM to TO");
  const long long n = static_cast<long long>(steps);
  const syzygy::Sky sky = make_sky(opt);
  // The first and the last instant of the table.
  long long last = n;
  while (last > 0 && !(from + step * static_cast<double>(last) < to)) --last;
  require_covered(sky, opt, moon_body, from, from + step * static_cast<double>(last), 0, "FROM or TO");
  const syzygy::Observer site =
      syzygy::observer_from_degrees(opt.site->latitude_deg, opt.site->longitude_deg, opt.site->height_m);
  const syzygy::TideFactors factors{opt.gravimetric_factor, opt.tilt_factor};
  const bool rigid = factors.gravimetric == 1 && factors.tilt == 1;
  if (!opt.json) {
    print_time_scale_note(opt);
    std::printf("# Tide-generating acceleration at %s %.0f m, nm/s^2, up positive away from the Earth;\n",
                site_text(*opt.site).c_str(), opt.site->height_m);
    if (rigid)
      std::printf("# rigid Earth\n");
    else
      std::printf("# up times gravimetric factor %g, north and east times tilt factor %g\n", factors.gravimetric,
                  factors.tilt);
    std::printf("%s  %s  %10s  %10s  %10s  %10s  %10s\n", col("UT", 23).c_str(), col("TT", 24).c_str(), "Up",
                "North", "East", "Sun up", "Moon up");
  }
  for (long long k = 0; k <= n; ++k) {  // n + 1: rounding may leave the last step just short of TO
    const double jd = from + step * static_cast<double>(k);
    if (!(jd < to)) break;
    const Instant t = instant_from_ut(opt, jd);
    const syzygy::TidalAcceleration a = syzygy::tidal_acceleration(sky, site, t, factors);
    constexpr double s = syzygy::nm_s2_per_m_s2;
    if (opt.json) {
      JsonLine()
          .instant(t, local_zone(opt))
          .num("up_nm_s2", a.total.up * s, decimals)
          .num("north_nm_s2", a.total.north * s, decimals)
          .num("east_nm_s2", a.total.east * s, decimals)
          .num("sun_up_nm_s2", a.sun.up * s, decimals)
          .num("moon_up_nm_s2", a.moon.up * s, decimals)
          .print();
      continue;
    }
    std::printf("%s  %s  %10.*f  %10.*f  %10.*f  %10.*f  %10.*f\n", col(iso_time(t.jd_ut1(), "Z"), 23).c_str(),
                col(iso_time(t.jd_tt(), "TT"), 24).c_str(), decimals, a.total.up * s, decimals, a.total.north * s,
                decimals, a.total.east * s, decimals, a.sun.up * s, decimals, a.moon.up * s);
  }
  return exit_ok;
}

}  // namespace almanac
