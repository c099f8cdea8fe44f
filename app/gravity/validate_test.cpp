// The checks of the data file's records and site header.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "app/gravity/validate.hpp"

namespace {

using gravity::Record;

// Non-finite inputs, which each check must refuse by name rather than let NaN fall through its
// comparisons.
constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::nan("");

// Each entry sits at an edge that must still pass: YYMMDD years, leap rules on both sides of the
// calendar reform, the last second of a day and the extra-hours bound.
TEST(RecordValidation, SoundRecordsPass) {
  const Record sound[] = {
      {981216, 10.30, 0},        // two-digit year of the 1900s
      {101, 0, 0},               // 1900-01-01 written YYMMDD
      {20240229, 23.5959, 0},    // leap day, last second of the day
      {20000229, 12, -1e6},      // Gregorian leap century, extra hours at the bound
      {15000229, 12, 1e6},       // Julian leap year: 1500 has February 29
      {15821004, 12, 0},         // last Julian day
      {15821015, 12, 0},         // first Gregorian day
      {1000101, 0, 0},           // year 100
      {99991231, 23.59, 0},
  };
  for (const Record& r : sound) {
    // Traces the date so that a failing entry can be told apart among the loop's iterations.
    SCOPED_TRACE(r.date);
    EXPECT_EQ(gravity::check_record(r), std::nullopt);
  }
}

// The expected reasons are the exact texts check_record builds, so any change to a message's
// wording or number format must be made here too.
TEST(RecordValidation, BadRecordsAreNamed) {
  struct Case {
    Record r;
    std::string reason;
  };
  // The cases follow check_record's order. 30000000000101 fails the eight-digit range test. 99.99
  // reports truncated hours of 99. 1e10 is refused at 24 hours before any split. Infinite extra
  // hours get the not-a-number message, not the bound.
  const Case cases[] = {
      {{20240230, 12, 0}, "day 30 of month 2 of 2024"},
      {{19000229, 12, 0}, "day 29 of month 2 of 1900"},  // Gregorian century, not leap
      {{20241301, 12, 0}, "month 13"},
      {{20240001, 12, 0}, "month 0"},
      {{20240100, 12, 0}, "day 0 of month 1 of 2024"},
      {{15821010, 12, 0}, "1582-10-10 fell in the calendar reform"},
      {{-20240607, 12, 0}, "date -20240607 is not YYMMDD or YYYYMMDD"},
      {{30000000000101, 12, 0}, "date 30000000000101 is not YYMMDD or YYYYMMDD"},
      {{20240607, 25, 0}, "hour 25 is not hh.mmss (25 hours)"},
      {{20240607, 99.99, 0}, "hour 99.99 is not hh.mmss (99 hours)"},
      {{20240607, 1e10, 0}, "hour 1e+10 is not hh.mmss (10000000000 hours)"},
      {{20240607, 10.60, 0}, "hour 10.6 is not hh.mmss (60 minutes)"},
      {{20240607, 10.3060, 0}, "hour 10.306 is not hh.mmss (60 seconds)"},
      {{20240607, -6, 0}, "hour -6 is negative"},
      {{20240607, nan, 0}, "hour nan is not a number"},
      {{20240607, 12, inf}, "extra hours inf are not a number"},
      {{20240607, 12, 1e20}, "extra hours 1e+20 are beyond +-1000000"},
      {{20240607, 12, -1e300}, "extra hours -1e+300 are beyond +-1000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r.date);
    EXPECT_EQ(gravity::check_record(c.r), c.reason);
  }
}

// Takes whole raw lines: leading blanks are skipped, and the date must end at white space or at
// the end of the line. A leading sign leaves no digits, so -20240607 gives "no date".
TEST(RecordValidation, DateMustBeSixOrEightDigits) {
  struct Case {
    std::string line;
    std::optional<std::string> reason;
  };
  // 00990101 is refused here because, as a number, it would read as 990101, a valid 1999 date.
  const Case cases[] = {
      {"20240102 16.00 0", std::nullopt},
      {"  981216\t10.30 0", std::nullopt},
      {"20240102\r", std::nullopt},  // white space ends the date; the rest is checked when parsed
      {"2024-06-02 16.00 0", "date not followed by white space"},
      {"-20240607 16.00 0", "no date"},
      {"2024010240402 16.00 0", "date of 13 digits, not YYMMDD or YYYYMMDD"},
      {"2024 16.00 0", "date of 4 digits, not YYMMDD or YYYYMMDD"},
      {"00990101 16.00 0", "year below 100 in an 8-digit date"},
      {"20240102", std::nullopt},  // the missing hour is found when parsed
      {"", "no date"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(gravity::check_date_text(c.line), c.reason);
  }
}

// The bounds are inclusive, so -90, 180 and 14 pass. 90.0001 fails because its packed second adds
// 1/3600 degree.
TEST(SiteValidation, HeaderValues) {
  struct Case {
    double lat, lon, zone;
    std::optional<std::string> reason;
  };
  const Case cases[] = {
      {40.4251, 74.0021, -5, std::nullopt},
      {-90, 180, 14, std::nullopt},
      {89.5959, -179.5959, -14, std::nullopt},
      {48.3, -2.2, 1, std::nullopt},  // 48 deg 30': a value just below the decimal still splits as written
      {35.6894, 0, 0, "latitude 35.6894 is not dd.mmss (68 minutes)"},
      {35.3075, 0, 0, "latitude 35.3075 is not dd.mmss (75 seconds)"},
      {95, 0, 0, "latitude 95 is outside -90..+90 degrees"},
      {90.0001, 0, 0, "latitude 90.0001 is outside -90..+90 degrees"},
      {1e10, 0, 0, "latitude 1e+10 is outside -90..+90 degrees"},
      {nan, 0, 0, "latitude nan is not a number"},
      {0, 180.3, 0, "longitude 180.3 is outside -180..+180 degrees"},
      {0, -74.99, 0, "longitude -74.99 is not dd.mmss (99 minutes)"},
      {0, -inf, 0, "longitude -inf is not a number"},
      {0, 0, 14.5, "time zone 14.5 is outside -14..+14 hours"},
      {0, 0, 1e20, "time zone 1e+20 is outside -14..+14 hours"},
      {0, 0, nan, "time zone nan is outside -14..+14 hours"},
  };
  for (const Case& c : cases) {
    // Prints all three inputs, since a case can fail on any one of them.
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon << " " << c.zone);
    EXPECT_EQ(gravity::check_site(c.lat, c.lon, c.zone), c.reason);
  }
}

}  // namespace
