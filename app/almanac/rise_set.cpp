// almanac rise-set: rising, transit and setting of a body at the site, one row
// per local day, as the library's search over the days returns them.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/almanac/almanac.hpp"
#include "app/almanac/ephemeris.hpp"
#include "syzygy/syzygy.hpp"

namespace almanac {

namespace {

constexpr long max_days = 36525;  // a century of rows

const char* state_text(syzygy::DayState state) {
  switch (state) {
    case syzygy::DayState::up_all_day: return "up all day";
    case syzygy::DayState::down_all_day: return "down all day";
    case syzygy::DayState::rises_or_sets: break;
  }
  return nullptr;
}

}  // namespace

int cmd_rise_set(const Options& opt) {
  expect_args(opt, 2, 3);
  const int body = body_from_name(opt.args[0], "BODY");
  if (!opt.site) throw UsageError("rise-set: needs --site LAT,LON[,HEIGHT_M]");
  const double from = parse_time(opt.args[1], "FROM");
  const double to = opt.args.size() > 2 ? parse_time(opt.args[2], "TO") : NAN;
  if (opt.args.size() > 2 && !(from < to))
    throw UsageError("TO '" + opt.args[2] + "': not after FROM '" + opt.args[1] + "'");
  check_body_time(body, from - 1, "FROM", opt.args[1]);
  // The searches read the body a day either side of the rows.
  if (opt.args.size() > 2)
    check_body_time(body, to + 1, "TO", opt.args[2]);
  else
    check_body_time(body, from + 2, "FROM", opt.args[1]);
  const double zone = opt.tz_hours / 24;
  // The dates of FROM and TO name local days: rows from FROM's day up to,
  // not including, TO's (one row without TO). start: FROM's local midnight (UT).
  const double start = std::floor(from - 0.5) + 0.5 - zone;
  const long days = std::isnan(to) ? 1 : std::max(1L, static_cast<long>(std::ceil(to - zone - start)));
  if (days > max_days)
    throw UsageError("TO '" + opt.args[2] + "': more than 36525 days after FROM");
  const syzygy::PlanetTerms terms = load_terms(opt);
  const syzygy::Observer site =
      syzygy::observer_from_degrees(opt.site->latitude_deg, opt.site->longitude_deg, opt.site->height_m);
  const std::optional<syzygy::Ephemeris> kernel = load_kernel(opt);
  const double dt = opt.delta_t_s ? *opt.delta_t_s : NAN;
  if (kernel) check_kernel_covers(*kernel, opt, body, start, start + static_cast<double>(days), 2, "FROM or TO");
  const std::vector<syzygy::RiseSetDay> rows = kernel ? syzygy::rise_set_days(*kernel, body, site, start, days, dt)
                                                      : syzygy::rise_set_days(terms, body, site, start, days, dt);
  if (!opt.json) {
    print_time_scale_note(opt);
    std::printf("# %s at %.4f°N %.4f°E; times %s, to the minute; -- none that day\n",
                body_name(body), opt.site->latitude_deg, opt.site->longitude_deg,
                opt.has_tz ? "local" : "UT");
    std::printf("%-11s  %-5s  %-7s  %-5s\n", "Date", "Rise", "Transit", "Set");
  }
  for (const syzygy::RiseSetDay& row : rows) {
    const std::string date = iso_date(row.start_jd_ut + zone + 0.25);  // the local date of the row
    const char* state = state_text(row.state);
    if (opt.json) {
      JsonLine j;
      j.str("body", body_name(body)).str("date", date);
      for (const auto& [key, x] : {std::pair{"rise", row.rise}, std::pair{"transit", row.transit}, std::pair{"set", row.set}})
        if (std::isfinite(x)) j.str(key, iso_time(x, "Z")); else j.null(key);
      if (state) j.str("state", state); else j.null("state");
      j.print();
      continue;
    }
    std::string line = col(date, 11) + "  " + col(hh_mm(row.rise + zone), 5) + "  " +
                       col(hh_mm(row.transit + zone), 7) + "  " + col(hh_mm(row.set + zone), 5);
    if (state) line += std::string("  ") + state;
    std::printf("%s\n", line.c_str());
  }
  return exit_ok;
}

}  // namespace almanac
