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
  // The dates of FROM and TO name local days: rows from FROM's day up to,
  // not including, TO's (one row without TO).
  const std::vector<syzygy::LocalDay> days = row_days(opt, 1, max_days);
  // The searches read the body a day either side of the rows.
  check_body_time(body, days.front().begin_jd_ut - 1, "FROM", opt.args[1]);
  check_body_time(body, days.back().end_jd_ut + 1, opt.args.size() > 2 ? "TO" : "FROM", opt.args.back());
  const syzygy::Sky sky = make_sky(opt);
  const syzygy::Observer site =
      syzygy::observer_from_degrees(opt.site->latitude_deg, opt.site->longitude_deg, opt.site->height_m);
  require_covered(sky, opt, body, days.front().begin_jd_ut, days.back().end_jd_ut, 2, "FROM or TO");
  const std::vector<syzygy::RiseSetDay> rows = syzygy::rise_set_days(sky, body, site, days, time_source(opt));
  const syzygy::TimeZone& tz = zone(opt);
  // Column width: a time and, for a zone name, its abbreviation.
  int width = 5;
  for (const syzygy::RiseSetDay& row : rows)
    for (const double x : {row.rise, row.transit, row.set})
      width = std::max(width, static_cast<int>(local_hh_mm(opt, x).size()));
  if (!opt.json) {
    print_time_scale_note(opt);
    std::printf("# %s at %s; times %s, to the minute; -- none that day\n", body_name(body),
                site_text(*opt.site).c_str(),
                opt.has_tz ? "local" : "UT");
    std::printf("%-11s  %s  %s  Set\n", "Date", col("Rise", width).c_str(), col("Transit", std::max(width, 7)).c_str());
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const syzygy::RiseSetDay& row = rows[i];
    const double begin = days[i].begin_jd_ut;
    const std::string date = iso_date(begin + tz.offset_s(begin) / syzygy::seconds_per_day + 0.25);  // the local date of the row
    const char* state = state_text(row.state);
    const std::pair<const char*, double> events[] = {{"rise", row.rise}, {"transit", row.transit}, {"set", row.set}};
    if (opt.json) {
      JsonLine j, local;
      j.str("body", body_name(body)).str("date", date);
      for (const auto& [key, x] : events) {
        if (std::isfinite(x)) {
          j.str(key, iso_time(x, "Z"));
          local.str(key, tz.iso_local(x));
        } else {
          j.null(key);
          local.null(key);
        }
      }
      if (state) j.str("state", state); else j.null("state");
      if (opt.has_tz) j.object("local", local);
      j.print();
      continue;
    }
    std::string line = col(date, 11) + "  " + col(local_hh_mm(opt, row.rise), width) + "  " +
                       col(local_hh_mm(opt, row.transit), std::max(width, 7)) + "  " +
                       col(local_hh_mm(opt, row.set), width);
    if (state) line += std::string("  ") + state;
    std::printf("%s\n", line.substr(0, line.find_last_not_of(' ') + 1).c_str());
  }
  return exit_ok;
}

}  // namespace almanac
