// almanac twilight: the beginning and end of civil, nautical and astronomical
// twilight at the site, one row per local day, as the library returns them.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/almanac/almanac.hpp"
#include "app/almanac/ephemeris.hpp"
#include "syzygy/syzygy.hpp"

namespace almanac {

namespace {

constexpr long max_days = 36525;  // a century of rows

using syzygy::DayState;

// The day's state: null when the Sun crosses all three altitudes; a white
// night when it stays above one of them all day (the deeper twilights do not
// end), a polar night when it stays below one, twilight all day for both.
const char* state_text(const syzygy::TwilightDay& d) {
  bool above = false, below = false;
  for (const syzygy::TwilightTimes* t : {&d.civil, &d.nautical, &d.astronomical}) {
    above = above || t->state == DayState::up_all_day;
    below = below || t->state == DayState::down_all_day;
  }
  if (above && below) return "twilight all day";
  if (above) return "white night";
  if (below) return "polar night";
  return nullptr;
}

}  // namespace

int cmd_twilight(const Options& opt) {
  expect_args(opt, 1, 2);
  if (!opt.site) throw UsageError("twilight: needs --site LAT,LON[,HEIGHT_M]");
  const std::vector<syzygy::LocalDay> days = row_days(opt, 0, max_days);
  check_body_time(syzygy::body_sun, days.front().begin_jd_ut - 1, "FROM", opt.args[0]);
  check_body_time(syzygy::body_sun, days.back().end_jd_ut + 1, opt.args.size() > 1 ? "TO" : "FROM",
                  opt.args.back());
  const syzygy::Sky sky = make_sky(opt);
  const syzygy::Observer site =
      syzygy::observer_from_degrees(opt.site->latitude_deg, opt.site->longitude_deg, opt.site->height_m);
  require_covered(sky, opt, syzygy::body_sun, days.front().begin_jd_ut, days.back().end_jd_ut, 2, "FROM or TO");
  const std::vector<syzygy::TwilightDay> rows = syzygy::twilight_days(sky, site, days, time_source(opt));
  const syzygy::TimeZone& tz = zone(opt);
  // In the order of the day: the morning's beginnings, deepest first, then the evening's ends.
  struct Column {
    const char* key;
    double syzygy::TwilightTimes::*field;
    syzygy::TwilightKind kind;
  };
  using K = syzygy::TwilightKind;
  const Column columns[] = {
      {"astronomical_begin", &syzygy::TwilightTimes::begin, K::astronomical},
      {"nautical_begin", &syzygy::TwilightTimes::begin, K::nautical},
      {"civil_begin", &syzygy::TwilightTimes::begin, K::civil},
      {"civil_end", &syzygy::TwilightTimes::end, K::civil},
      {"nautical_end", &syzygy::TwilightTimes::end, K::nautical},
      {"astronomical_end", &syzygy::TwilightTimes::end, K::astronomical},
  };
  int width = 5;
  for (const syzygy::TwilightDay& row : rows)
    for (const Column& c : columns)
      width = std::max(width, static_cast<int>(local_hh_mm(opt, row[c.kind].*c.field).size()));
  width = std::max(width, 8);  // "nautical"
  if (!opt.json) {
    print_time_scale_note(opt);
    std::printf("# Twilight at %s: the Sun's centre at -18° (astronomical), -12° (nautical),\n"
                "# -6° (civil); times %s, to the minute; -- none that day\n",
                site_text(*opt.site).c_str(), opt.has_tz ? "local" : "UT");
    const std::string morning = "begins (morning)", evening = "ends (evening)";
    const int span = 3 * width + 4;
    std::printf("%s  %s  %s\n", col("", 11).c_str(), col(morning, span).c_str(), evening.c_str());
    std::printf("%s  %s  %s  %s  %s  %s  %s\n", col("Date", 11).c_str(), col("astron.", width).c_str(),
                col("nautical", width).c_str(), col("civil", width).c_str(), col("civil", width).c_str(),
                col("nautical", width).c_str(), "astron.");
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const syzygy::TwilightDay& row = rows[i];
    const std::string date = iso_date(row.begin_jd_ut + tz.offset_s(row.begin_jd_ut) / syzygy::seconds_per_day + 0.25);
    const char* state = state_text(row);
    if (opt.json) {
      JsonLine j, local;
      j.str("date", date);
      // The keys in the order civil, nautical, astronomical, each begin then end.
      for (const int k : {2, 3, 1, 4, 0, 5}) {
        const double x = row[columns[k].kind].*columns[k].field;
        if (std::isfinite(x)) {
          j.str(columns[k].key, iso_time(x, "Z"));
          local.str(columns[k].key, tz.iso_local(x));
        } else {
          j.null(columns[k].key);
          local.null(columns[k].key);
        }
      }
      if (state) j.str("state", state); else j.null("state");
      if (opt.has_tz) j.object("local", local);
      j.print();
      continue;
    }
    std::string line = col(date, 11);
    for (const Column& c : columns) line += "  " + col(local_hh_mm(opt, row[c.kind].*c.field), width);
    if (state) line += std::string("  ") + state;
    std::printf("%s\n", line.substr(0, line.find_last_not_of(' ') + 1).c_str());
  }
  return exit_ok;
}

}  // namespace almanac
