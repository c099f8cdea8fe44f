#include "syzygy/time/time_zone.hpp"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "syzygy/core/types.hpp"
#include "syzygy/time/internal/zone_rule.hpp"
#include "syzygy/time/julian.hpp"

namespace {

using syzygy::TimeZone;
using syzygy::TimeZoneError;

constexpr double second = 1.0 / 86400;  // days

double jd_ut(int y, int m, int d, int h = 0, int min = 0) {
  return syzygy::julian_day(syzygy::CalendarDate{y, m, d + (h + min / 60.0) / 24.0});
}

// Local days across daylight-saving changes, before 1970 and past the
// database's last listed year (2037), from the published rules: in New York
// 02:00 local on the second Sunday of March and the first of November (since
// 2007; the last Sunday of April in 1950); in Sydney 02:00 standard time on the
// first Sunday of October and 03:00 summer time on the first Sunday of April;
// in Oslo 01:00 UT on the last Sundays of March and October.
TEST(TimeZone, LocalDaysAcrossDaylightSavingChanges) {
  struct Case {
    const char* zone;
    int y, m, d;                   // local date
    int begin_day, begin_h, begin_min;  // UT of local midnight: day of the same month, hour, minute
    double hours;                  // length of the local day
  };
  const Case cases[] = {
      {"America/New_York", 2024, 3, 10, 10, 5, 0, 23},  {"America/New_York", 2024, 11, 3, 3, 4, 0, 25},
      {"America/New_York", 2024, 7, 4, 4, 4, 0, 24},    {"Australia/Sydney", 2024, 4, 7, 6, 13, 0, 25},
      {"Australia/Sydney", 2024, 10, 6, 5, 14, 0, 23},  {"America/New_York", 1950, 4, 30, 30, 5, 0, 23},
      {"America/New_York", 2050, 3, 13, 13, 5, 0, 23},  {"America/New_York", 2050, 11, 6, 6, 4, 0, 25},
      {"Australia/Sydney", 2050, 4, 3, 2, 13, 0, 25},   {"Australia/Sydney", 2050, 10, 2, 1, 14, 0, 23},
      {"Europe/Oslo", 2100, 3, 28, 27, 23, 0, 23},      {"Europe/Oslo", 2100, 10, 31, 30, 22, 0, 25},
      {"Asia/Kolkata", 2024, 6, 1, 31, 18, 30, 24},     {"Australia/Lord_Howe", 2024, 4, 7, 6, 13, 0, 24.5},
      // Havana changes at midnight: 00:00 CST skipped (the day begins at the
      // change, 01:00 CDT), then 00:00 to 01:00 lived twice (from the first).
      {"America/Havana", 2024, 3, 10, 10, 5, 0, 23},    {"America/Havana", 2024, 11, 3, 3, 4, 0, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zone << " " << c.y << "-" << c.m << "-" << c.d);
    const TimeZone z = TimeZone::named(c.zone);
    const syzygy::LocalDay day = z.day(c.y, c.m, c.d);
    // The month of the UT midnight: the same as the local date's, or the one before for day 31 of May.
    const int month = c.begin_day > c.d ? c.m - 1 : c.m;
    EXPECT_NEAR(day.begin_jd_ut, jd_ut(c.y, month, c.begin_day, c.begin_h, c.begin_min), 1e-3 * second);
    EXPECT_NEAR((day.end_jd_ut - day.begin_jd_ut) * 24, c.hours, 1e-6);
    // Every instant of the day has that local date, and day_of finds the day again.
    for (double f : {0.0, 0.5, 1.0 - 1e-3}) {
      const double t = day.begin_jd_ut + f * (day.end_jd_ut - day.begin_jd_ut);
      const syzygy::LocalTime lt = z.local(t);
      EXPECT_EQ(lt.day, c.d) << f;
      EXPECT_NEAR(z.day_of(t).begin_jd_ut, day.begin_jd_ut, 1e-3 * second) << f;
    }
    EXPECT_EQ(z.local(day.begin_jd_ut).hour, std::string(c.zone) == "America/Havana" && c.m == 3 ? 1 : 0);
  }
}

TEST(TimeZone, OffsetsAbbreviationsAndIsoText) {
  struct Case {
    const char* zone;
    double jd;            // UT
    int offset_s;
    const char* abbreviation;
    bool dst;
    const char* iso;
  };
  const Case cases[] = {
      {"Europe/Oslo", jd_ut(2024, 3, 31, 5, 12), 7200, "CEST", true, "2024-03-31T07:12:00+02:00"},
      {"Europe/Oslo", jd_ut(2024, 3, 31, 0, 59), 3600, "CET", false, "2024-03-31T01:59:00+01:00"},
      {"America/New_York", jd_ut(2024, 1, 15, 12), -18000, "EST", false, "2024-01-15T07:00:00-05:00"},
      {"America/New_York", jd_ut(2050, 7, 1, 12), -14400, "EDT", true, "2050-07-01T08:00:00-04:00"},
      {"America/New_York", jd_ut(1950, 7, 1, 12), -14400, "EDT", true, "1950-07-01T08:00:00-04:00"},
      // Local mean time before standard time (1883): an offset to the second.
      {"America/New_York", jd_ut(1800, 1, 1, 12), -17762, "LMT", false, "1800-01-01T07:03:58-04:56:02"},
      {"Australia/Sydney", jd_ut(2024, 1, 1), 39600, "AEDT", true, "2024-01-01T11:00:00+11:00"},
      {"Australia/Adelaide", jd_ut(2024, 1, 1), 37800, "ACDT", true, "2024-01-01T10:30:00+10:30"},
      {"Asia/Kathmandu", jd_ut(2024, 1, 1), 20700, "+0545", false, "2024-01-01T05:45:00+05:45"},
      {"Asia/Kolkata", jd_ut(2100, 1, 1), 19800, "IST", false, "2100-01-01T05:30:00+05:30"},
      {"America/Sao_Paulo", jd_ut(2024, 1, 1), -10800, "-03", false, "2023-12-31T21:00:00-03:00"},
      {"UTC", jd_ut(2024, 1, 1), 0, "UTC", false, "2024-01-01T00:00:00+00:00"},
      {"-5", jd_ut(2024, 7, 1), -18000, "UTC-05:00", false, "2024-06-30T19:00:00-05:00"},
      {"+5.5", jd_ut(2024, 7, 1), 19800, "UTC+05:30", false, "2024-07-01T05:30:00+05:30"},
      {"0", jd_ut(2024, 7, 1), 0, "UTC", false, "2024-07-01T00:00:00+00:00"},
      {"-3.75", jd_ut(1000, 7, 1), -13500, "UTC-03:45", false, "1000-06-30T20:15:00-03:45"},
      // Negative Julian Days (before -4712): the calendar over the whole range.
      {"UTC", jd_ut(-5000, 3, 1), 0, "UTC", false, "-5000-03-01T00:00:00+00:00"},
      {"UTC", jd_ut(-9999, 1, 1), 0, "UTC", false, "-9999-01-01T00:00:00+00:00"},
      {"UTC", jd_ut(10000, 1, 1) - second, 0, "UTC", false, "9999-12-31T23:59:59+00:00"},
      {"Europe/Oslo", jd_ut(-1000, 6, 1, 12), 2580, "LMT", false, "-1000-06-01T12:43:00+00:43"},
      {"+2", jd_ut(-4713, 12, 31, 23), 7200, "UTC+02:00", false, "-4712-01-01T01:00:00+02:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zone << " " << c.iso);
    const TimeZone z = TimeZone::named(c.zone);
    EXPECT_EQ(z.name(), c.zone);
    EXPECT_EQ(z.offset_s(c.jd), c.offset_s);
    EXPECT_EQ(z.abbreviation(c.jd), c.abbreviation);
    EXPECT_EQ(z.iso_local(c.jd), c.iso);
    const syzygy::LocalTime t = z.local(c.jd);
    EXPECT_EQ(t.abbreviation, c.abbreviation);
    EXPECT_EQ(t.daylight_saving, c.dst);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02.0f", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    const std::string iso = c.iso;
    EXPECT_EQ(iso.substr(0, iso.find('T') + 9), text);
  }
  EXPECT_TRUE(TimeZone::named("-5").is_fixed());
  EXPECT_FALSE(TimeZone::named("Europe/Oslo").is_fixed());
}

// The instant of a change: the new offset from that second on; text rounded
// to the second takes the offset of the rounded instant.
TEST(TimeZone, InstantOfAChange) {
  const TimeZone z = TimeZone::named("America/New_York");
  const double change = jd_ut(2024, 3, 10, 7);  // 02:00 EST becomes 03:00 EDT
  EXPECT_EQ(z.offset_s(change - 1e-3 * second), -18000);
  EXPECT_EQ(z.offset_s(change), -14400);
  EXPECT_EQ(z.iso_local(change - 0.4 * second), "2024-03-10T03:00:00-04:00");
  EXPECT_EQ(z.iso_local(change - 1 * second), "2024-03-10T01:59:59-05:00");
}

TEST(TimeZone, BadNamesAndOffsets) {
  for (const char* text : {"Mars/Olympus_Mons", "Europe/Olso", "../../etc/passwd", "/etc/localtime", "",
                           "Europe//Oslo", "15", "-14.5", "5.123", "+", "5e3", "nan", "America/New York"}) {
    SCOPED_TRACE(text);
    try {
      (void)TimeZone::named(text);
      ADD_FAILURE() << "accepted";
    } catch (const TimeZoneError& e) {
      EXPECT_EQ(e.zone(), text);
      EXPECT_NE(std::string(e.what()).find(std::string("'") + text + "'"), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(TimeZone::fixed_hours(NAN), TimeZoneError);
  EXPECT_NO_THROW(TimeZone::fixed_hours(-14));
}

TEST(TimeZone, OutOfRangeGivesNaN) {
  const TimeZone z = TimeZone::named("Europe/Oslo");
  for (double jd : {double(NAN), double(INFINITY), -1e300, jd_ut(10000, 1, 1), jd_ut(-10000, 1, 1)}) {
    EXPECT_TRUE(std::isnan(z.offset_s(jd))) << jd;
    EXPECT_TRUE(std::isnan(z.local(jd).second)) << jd;
    EXPECT_EQ(z.iso_local(jd), "") << jd;
    EXPECT_TRUE(std::isnan(z.day_of(jd).begin_jd_ut)) << jd;
  }
  EXPECT_TRUE(std::isnan(z.day(2023, 2, 29).begin_jd_ut));
  EXPECT_TRUE(std::isnan(z.day(1582, 10, 10).begin_jd_ut));  // dropped by the calendar reform
  EXPECT_NEAR((z.day(-9999, 1, 1).end_jd_ut - z.day(-9999, 1, 1).begin_jd_ut) * 24, 24, 1e-6);
}

// The rule for later years, read from each zone file's last line, against
// the changes the database lists for 2031 and 2036 (every zone whose file
// carries a rule with daylight saving): the same offset every six hours and
// on either side of each change, to the second.
// Catches faults of the rule's parts: offsets counted west, a change at a
// negative hour or past 24 h, the last week of a month, half-hour saving.
TEST(TimeZone, RuleForLaterYearsAgreesWithListedYears) {
  namespace fs = std::filesystem;
  const fs::path root = "/usr/share/zoneinfo";
  if (!fs::is_directory(root)) GTEST_SKIP() << "no time-zone database";
  std::vector<std::int64_t> instants;
  for (const int year : {2031, 2036}) {
    const std::int64_t jan1 = std::llround((jd_ut(year, 1, 1) - 2440587.5) * 86400);
    for (std::int64_t s = jan1; s < jan1 + 365 * 86400; s += 6 * 3600) instants.push_back(s);
  }
  int zones_with_rules = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), root).string();
    if (name.rfind("posix/", 0) == 0 || name.rfind("right/", 0) == 0) continue;  // copies
    // Listed through 2086 with changes that follow the lunar calendar; the
    // rule line stands for the years after that only.
    if (name == "Asia/Gaza" || name == "Asia/Hebron") continue;
    char magic[4] = {};
    std::ifstream(entry.path(), std::ios::binary).read(magic, 4);
    if (std::string(magic, 4) != "TZif") continue;
    if (syzygy::zone_rule_offsets(name, {0}).empty()) continue;
    ++zones_with_rules;
    const TimeZone z = TimeZone::named(name);
    const auto jd_of = [](std::int64_t s) { return 2440587.5 + static_cast<double>(s) / 86400; };
    // The samples, and each listed change found between two of them (by
    // bisection to the second) with the second before it.
    std::vector<std::int64_t> t;
    for (std::size_t i = 0; i < instants.size(); ++i) {
      t.push_back(instants[i]);
      if (i + 1 == instants.size() || z.offset_s(jd_of(instants[i])) == z.offset_s(jd_of(instants[i + 1])))
        continue;
      std::int64_t lo = instants[i], hi = instants[i + 1];
      while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (z.offset_s(jd_of(mid)) == z.offset_s(jd_of(lo)) ? lo : hi) = mid;
      }
      t.push_back(lo);
      t.push_back(hi);
    }
    const std::vector<int> rule = syzygy::zone_rule_offsets(name, t);
    int mismatches = 0;
    for (std::size_t i = 0; i < t.size() && mismatches < 3; ++i) {
      if (z.offset_s(jd_of(t[i])) != rule[i]) {
        ADD_FAILURE() << name << " at " << z.iso_local(jd_of(t[i])) << ": rule " << rule[i] << " s";
        ++mismatches;
      }
    }
  }
  EXPECT_GT(zones_with_rules, 50);
}

// Hides the database: an empty folder mounted over it in a mount namespace of
// this process's own. False where that is not allowed (not root, a sandbox).
bool hide_zoneinfo() {
  static char empty[] = "/tmp/syzygy-no-zoneinfo.XXXXXX";
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mkdtemp(empty) != nullptr && mount(empty, "/usr/share/zoneinfo", nullptr, MS_BIND, nullptr) == 0;
}

// Without a database the error names the zone and says what is missing. The
// check runs in a fresh copy of the test program (the date library loads the
// database once per process).
TEST(TimeZone, MissingDatabase) {
  const pid_t probe = fork();
  ASSERT_GE(probe, 0);
  if (probe == 0) _exit(hide_zoneinfo() ? 0 : 77);
  int status = 0;
  ASSERT_EQ(waitpid(probe, &status, 0), probe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) GTEST_SKIP() << "cannot hide the time-zone database here";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (!hide_zoneinfo()) std::exit(2);
        try {
          (void)TimeZone::named("Europe/Oslo");
        } catch (const TimeZoneError& e) {
          std::fprintf(stderr, "%s\n", e.what());
          std::exit(0);
        }
        std::exit(1);
      },
      testing::ExitedWithCode(0), "time zone 'Europe/Oslo': .*tzdata");
}

}  // namespace
