/*
 * Reads each text of a table to a Julian Day with parse_iso_instant, writes it back with a Z and
 * reads that again, then checks that malformed texts, impossible dates or times and years outside
 * the served range throw TimeTextError with the expected reason. It also spot-checks
 * format_iso_date, the empty text for NaN and parse_year_number.
 */
#include "syzygy/time/iso_time.hpp"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "syzygy/time/julian.hpp"

namespace {

TEST(IsoTime, ReadsAndWritesInstants) {
  struct Case {
    const char* text;
    double jd;            // Julian Day, UT
    const char* written;  // format_iso_instant(jd, "Z")
  };
  // The last case's .96 rounds to 3001-01-01, so format_iso_instant falls back to truncating and
  // writes .9; the +2024 case's 15.26 s rounds up to 15.3.
  const Case cases[] = {
      {"2000-01-01T12:00Z", 2451545.0, "2000-01-01T12:00:00.0Z"},
      {"2024-02-29", 2460369.5, "2024-02-29T00:00:00.0Z"},
      {"1582-10-15T00:00:00", 2299160.5, "1582-10-15T00:00:00.0Z"},
      {"1582-10-04T23:59:59.95", 2299160.5 - 0.05 / 86400, "1582-10-04T23:59:59.9Z"},
      {"-500-03-01", 1538492.5, "-0500-03-01T00:00:00.0Z"},
      {"-0500-03-01", 1538492.5, "-0500-03-01T00:00:00.0Z"},
      {"+2024-01-01T06:30:15.26", 2460310.5 + (6.5 + 15.26 / 3600) / 24, "2024-01-01T06:30:15.3Z"},
      {"3000-12-31T23:59:59.96", 2817152.5 - 0.04 / 86400, "3000-12-31T23:59:59.9Z"},
  };
  // -500-03-01 (Julian calendar) checked against julian_day's own count.
  EXPECT_EQ(syzygy::julian_day(syzygy::CalendarDate{-500, 3, 1.0}), 1538492.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const double jd = syzygy::parse_iso_instant(c.text);
    // Texts are compared after a parse, so a case passes on its expected Julian Day and on its
    // written form separately.
    EXPECT_NEAR(jd, c.jd, 1e-6 / 86400 * 100);  // 0.1 ms: the day's rounding near 3000
    EXPECT_EQ(syzygy::format_iso_instant(jd, "Z"), c.written);
    // What is written reads back within its tenth of a second.
    EXPECT_NEAR(syzygy::parse_iso_instant(syzygy::format_iso_instant(jd, "Z")), jd, 0.1 / 86400);
  }
  EXPECT_EQ(syzygy::format_iso_date(2451545.0), "2000-01-01");
  EXPECT_EQ(syzygy::format_iso_instant(NAN, "Z"), "");
  EXPECT_EQ(syzygy::parse_year_number("-44"), -44);
}

TEST(IsoTime, RefusesWhatIsNotAnInstant) {
  struct Case {
    const char* text;
    const char* why;
  };
  // 1582-10-10 lies in the days dropped at the calendar switch; T24:00 has the right form but
  // fails the time-of-day check; the last case is a served date whose Julian Day rounds up to the
  // first instant of 3001.
  const Case cases[] = {
      {"", "not a time of the form"},
      {"24-01-01", "not a time of the form"},
      {"2024-1-01", "not a time of the form"},
      {"2024-01-01T1:00", "not a time of the form"},
      {"2024-01-01T10:00:00.", "not a time of the form"},
      {"2024-01-01 10:00", "not a time of the form"},
      {"2024-02-30", "not a calendar date"},
      {"1582-10-10", "not a calendar date"},
      {"2024-01-01T24:00", "not a time of day"},
      {"-2000-01-01", "year outside the served years"},
      {"3001-01-01", "year outside the served years"},
      {"3000-12-31T23:59:59.999999", "rounds to the first of 3001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      syzygy::parse_iso_instant(c.text);
      // Reached only when no exception is thrown, which every case here must avoid.
      ADD_FAILURE() << "accepted";
    } catch (const syzygy::TimeTextError& e) {
      // The reason is matched as a substring, so messages may add detail after it.
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(syzygy::parse_year_number("20x4"), syzygy::TimeTextError);
  EXPECT_THROW(syzygy::parse_year_number("3001"), syzygy::TimeTextError);
}

}  // namespace
