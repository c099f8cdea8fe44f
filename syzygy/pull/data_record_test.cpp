// The parsing and the checks of a data file's records and site header.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "syzygy/pull/data_record.hpp"

namespace {

using Record = syzygy::DataRecord;

// inf and nan exercise the finiteness checks of record_fault and site_fault.
constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::nan("");

// Each record sits on a boundary that record_fault must accept: the year 100 limit, the last
// Julian and first Gregorian days of 1582, leap days under both calendars, and extra hours at
// exactly plus and minus 1e6. These initializers leave date_digits at 0.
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
    SCOPED_TRACE(r.date);
    EXPECT_EQ(syzygy::record_fault(r), std::nullopt);
  }
}

// Reasons are compared as whole strings, so any change to a message format shows up here. The
// order of checks shows too: 99.99 is named by its 99 hours because the hour bound comes before
// the minutes, and 1e10 never reaches the split.
TEST(RecordValidation, BadRecordsAreNamed) {
  struct Case {
    Record r;
    std::string reason;
  };
  // Values print through %.10g or %g, so 10.3060 reads back as 10.306 and 1e20 as 1e+20. The 60
  // seconds are the floor of the split seconds.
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
    EXPECT_EQ(syzygy::record_fault(c.r), c.reason);
  }
}

// Each case yields either a full record, compared field by field including date_digits, or exactly
// one reason and no record. The ASSERT ends the test before the fields of an absent record are
// read.
TEST(RecordLine, RecordsAndTheirReasons) {
  struct Case {
    std::string line;
    long date;
    double hour, extra;
    int digits;
    std::string reason;  // empty: a record
  };
  // 000101 reads as the value 101 with six digits, and a trailing CR counts as a blank. A leading
  // minus fails as no date, while a hyphen after digits fails as a date not followed by white
  // space.
  const Case cases[] = {
      {"981216 10.30 0 1234.5", 981216, 10.30, 0, 6, ""},
      {"  19981216\t16.00\t2.0 more text", 19981216, 16.0, 2.0, 8, ""},
      {"000101 0 0", 101, 0, 0, 6, ""},             // leading zeros: 1900-01-01, six digits
      {"20240102 +16.00 -2.5e-1", 20240102, 16.0, -0.25, 8, ""},
      {"20240102 16 .5", 20240102, 16.0, 0.5, 8, ""},
      {"20240102 16.00 0\r", 20240102, 16.0, 0, 8, ""},  // a CR is a blank
      {"", 0, 0, 0, 0, "no date"},
      {"not a date 1 2", 0, 0, 0, 0, "no date"},
      {"-20240607 16.00 0", 0, 0, 0, 0, "no date"},
      {"2024-06-02 16.00 0", 0, 0, 0, 0, "date not followed by white space"},
      {"2024 16.00 0", 0, 0, 0, 0, "date of 4 digits, not YYMMDD or YYYYMMDD"},
      {"30000000000101 16.00 0", 0, 0, 0, 0, "date of 14 digits, not YYMMDD or YYYYMMDD"},
      {"00990101 16.00 0", 0, 0, 0, 0, "year below 100 in an 8-digit date"},
      {"20240102", 0, 0, 0, 0, "no hour after the date"},
      {"20240102 16.00 \t", 0, 0, 0, 0, "no extra hours after the hour"},
      // Numbers are whole decimal tokens: no prefix of one is read.
      {"20240102 16.00 2,5", 0, 0, 0, 0, "extra hours 2,5 is not a decimal number (a decimal point, not a comma)"},
      {"20240102 16.00 1e", 0, 0, 0, 0, "extra hours 1e is not a decimal number"},
      {"20240102 16.00 1e+", 0, 0, 0, 0, "extra hours 1e+ is not a decimal number"},
      {"20240102 16.00 0abc", 0, 0, 0, 0, "extra hours 0abc is not a decimal number"},
      {"20240102 16.00 0x1p4", 0, 0, 0, 0, "extra hours 0x1p4 is not a decimal number"},
      {"20240102 0x10 0", 0, 0, 0, 0, "hour 0x10 is not a decimal number"},
      {"20240102 16.00 nan", 0, 0, 0, 0, "extra hours nan is not a decimal number"},
      {"20240102 inf 0", 0, 0, 0, 0, "hour inf is not a decimal number"},
      {"20240102 16.00 1e400", 0, 0, 0, 0, "extra hours 1e400 is not a decimal number"},
      {"20240102 . 0", 0, 0, 0, 0, "hour . is not a decimal number"},
      {"20240102 16.0.0 0", 0, 0, 0, 0, "hour 16.0.0 is not a decimal number"},
      {"20240102 16.00 " + std::string(100, '7') + "x", 0, 0, 0, 0,
       "extra hours " + std::string(40, '7') + "... is not a decimal number"},
      // The values' checks follow.
      {"20230229 12.00 0", 0, 0, 0, 0, "day 29 of month 2 of 2023"},
      {"20240102 24.00 0", 0, 0, 0, 0, "hour 24 is not hh.mmss (24 hours)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const syzygy::RecordParse p = syzygy::parse_record_line(c.line);
    EXPECT_EQ(p.fault, c.reason);
    ASSERT_EQ(p.record.has_value(), c.reason.empty());
    if (!p.record) continue;
    EXPECT_EQ(p.record->date, c.date);
    EXPECT_EQ(p.record->hour, c.hour);
    EXPECT_EQ(p.record->extra_hours, c.extra);
    EXPECT_EQ(p.record->date_digits, c.digits);
  }
}

// A whole token gives the same double as the C library's conversion of it.
TEST(RecordLine, DecimalTokensConvertAsStrtod) {
  // -0 is compared by sign as well, since -0 equals 0. 4.9e-324 is the smallest denormal, 1e-400
  // underflows and takes the strtod path, and the 30-digit integer needs correct rounding to
  // match.
  for (const char* token : {"0", "-0", "+1", "16.00", "0.1", "10.3045", "23.5959", "1e-5", "-7.25E+2",
                            "123456789012345678901234567890", "4.9e-324", "1e-400", ".5", "5."}) {
    SCOPED_TRACE(token);
    const std::optional<double> v = syzygy::parse_decimal(token);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, std::strtod(token, nullptr));
    EXPECT_EQ(std::signbit(*v), std::signbit(std::strtod(token, nullptr)));
  }
  // Each token is refused: lone signs, a leading exponent, a dangling exponent, two points,
  // hexadecimal, inf and NaN, a comma, overflow to infinity, a doubled sign, and a trailing blank
  // that is not part of a decimal.
  for (const char* token : {"", "+", "-", "e5", "1e", "1.2.3", "0x10", "inf", "NaN", "1,5", "1e999", "--1", "1 "})
    EXPECT_EQ(syzygy::parse_decimal(token), std::nullopt) << token;
}

TEST(RecordLine, TwoDigitYearRule) {
  // 230303 has a year part of 23, read as 1923. 1000101 has a year part of 100, above 99, so it is
  // a YYYYMMDD year of 100 with nothing added.
  EXPECT_EQ(syzygy::record_year(230303), 1923);
  EXPECT_EQ(syzygy::record_year(101), 1900);
  EXPECT_EQ(syzygy::record_year(20230303), 2023);
  EXPECT_EQ(syzygy::record_year(1000101), 100);
  // The expected values repeat the same arithmetic, so the comparison is exact.
  EXPECT_EQ(syzygy::record_date_ymd(981216), 1900 + 981216 * 0.0001);
  EXPECT_EQ(syzygy::record_date_ymd(19981216), 19981216 * 0.0001);
}

TEST(SiteValidation, HeaderValues) {
  struct Case {
    double lat, lon, zone;
    std::optional<std::string> reason;
  };
  // -74.99 is split by magnitude, so its 99 minutes are named whatever its sign.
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
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon << " " << c.zone);
    EXPECT_EQ(syzygy::site_fault(c.lat, c.lon, c.zone), c.reason);
  }
}

// The words before the numbers can be any tokens; Lat, Lon and TZ are not checked. A note keeps
// its trailing blanks and loses its leading ones.
TEST(SiteHeader, ScanOrReason) {
  struct Case {
    std::string line;
    double lat, lon, zone;
    std::string note, reason;  // reason empty: read
  };
  // In Lat35.4122 the first token is taken as the word, so Lon becomes the latitude and fails. The
  // digit inside the word adds the hint.
  const Case cases[] = {
      {"Lat 40.4251 Lon 74.0021 TZ -5 New York Stock Exchange", 40.4251, 74.0021, -5, "New York Stock Exchange", ""},
      {"Lat 48.5 Lon -2.2 TZ 1", 48.5, -2.2, 1, "", ""},
      {"\tLat\t-33.52  Lon -151.13 TZ +10   note  with blanks ", -33.52, -151.13, 10, "note  with blanks ", ""},
      {"", 0, 0, 0, "", "the line is empty"},
      {"Lat", 0, 0, 0, "", "no latitude after Lat"},
      {"Lat 40.4 Lon 73.5", 0, 0, 0, "", "no time zone after the longitude"},
      {"Lat 40.4 Lon 73.5 TZ", 0, 0, 0, "", "no time zone after TZ"},
      {"Lat 35,4122 Lon -139.4130 TZ 9", 0, 0, 0, "",
       "latitude 35,4122 is not a decimal number (a decimal point, not a comma)"},
      {"Lat35.4122 Lon -139.4130 TZ 9", 0, 0, 0, "",
       "latitude Lon is not a decimal number; is Lat35.4122 a word and a number with no blank between them?"},
      {"Lat 0x10 Lon 0 TZ 0", 0, 0, 0, "", "latitude 0x10 is not a decimal number"},
      {"Lat 1e+ Lon 0 TZ 0", 0, 0, 0, "", "latitude 1e+ is not a decimal number"},
      {"Lat 40 Lon 73abc TZ 0", 0, 0, 0, "", "longitude 73abc is not a decimal number"},
      {"Lat 40 Lon 73 TZ nan", 0, 0, 0, "", "time zone nan is not a decimal number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const syzygy::SiteScan s = syzygy::scan_site_header(c.line);
    EXPECT_EQ(s.fault, c.reason);
    ASSERT_EQ(s.site.has_value(), c.reason.empty());
    if (!s.site) continue;
    EXPECT_EQ(s.site->latitude, c.lat);
    EXPECT_EQ(s.site->longitude, c.lon);
    EXPECT_EQ(s.site->zone_hours, c.zone);
    EXPECT_EQ(s.site->note, c.note);
  }
}

TEST(SiteHeader, ZoneThatDisagreesWithTheLongitude) {
  struct Case {
    double lon, zone;  // dd.mmss west-positive, hours east
    bool slip;
  };
  // -76 is 76 degrees east, a zone of +5.07 h, 2.93 h from +8; -60 gives +4 h, 4 h away and past
  // the 3 h bound. 157.2 is 157.33 degrees west, about -10.49 h; against +14 the 24.49 h
  // difference folds to 0.49 h.
  const Case cases[] = {
      {74.0021, -5, false},     // New York
      {-139.4130, 9, false},    // Tokyo, written west-positive (east negative)
      {139.4130, 9, true},      // Tokyo written east-positive: 139 W, zone near -9.3
      {-139.4130, -9, true},    // the zone's sign reversed
      {-2.2, 1, false},         // Paris
      {157.2, 14, false},       // Line Islands: 24 hours round the date line
      {-179.3, -12, false},     // 179.5 E at zone -12: across the date line
      {-76, 8, false},          // 76 E on a zone of +8 (2.9 h away)
      {-60, 8, true},           // 4 h away
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lon << " " << c.zone);
    // The latitude of 35 takes no part in the slip test.
    const auto slip = syzygy::zone_longitude_slip(syzygy::DataSite{35, c.lon, c.zone, ""});
    EXPECT_EQ(slip.has_value(), c.slip);
    if (slip) {
      // A warning must explain the west-positive longitude convention.
      EXPECT_NE(slip->find("west-positive"), std::string::npos) << *slip;
    }
  }
}

// Each case uses a fresh watch, because its state spans one file. Lines count from 1 because 0
// means not yet seen.
TEST(SiteHeader, TwoDigitYearsThatAreProbablyNotOfThe1900s) {
  struct Step {
    long date;
    int digits;
    long line;          // expected warning's line, 0 for none
    const char* start;  // and the start of its text
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"six digits alone, close together", {{230303, 6, 0, ""}, {230304, 6, 0, ""}, {601231, 6, 0, ""}}},
      {"eight digits alone", {{20230303, 8, 0, ""}, {19230303, 8, 0, ""}}},
      {"six among eight",
       {{20230301, 8, 0, ""},
        {230303, 6, 2, "two-digit year read as 1923 in a file that also holds 8-digit dates (line 1)"},
        {230304, 6, 0, ""}}},
      {"eight after six", {{230303, 6, 0, ""}, {19230304, 8, 1, "two-digit year read as 1923 in a file"}}},
      {"a century apart",
       {{230303, 6, 0, ""},
        {100101, 6, 0, ""},
        {990101, 6, 3, "two-digit year read as 1999, 89 years from line 2 (1910)"},
        {10101, 6, 0, ""}}},  // named once a file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    syzygy::TwoDigitYearWatch watch;
    long line = 0;
    for (const Step& s : c.steps) {
      const auto w = watch.add(syzygy::DataRecord{s.date, 12, 0, s.digits}, ++line);
      ASSERT_EQ(w.has_value(), s.line != 0) << line;
      if (!w) continue;
      EXPECT_EQ(w->line, s.line);
      // rfind from position 0 tests only that the text starts with the expected words.
      EXPECT_EQ(w->text.rfind(s.start, 0), 0u) << w->text;
    }
  }
}

}  // namespace
