#include "syzygy/time/julian.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace syzygy;

TEST(JulianDay, ReferenceDates) {
  struct Case { int y, m; double d, jd; };
  const Case cases[] = {
      {2000, 1, 1.5, 2451545.0},   {1957, 10, 4.81, 2436116.31}, {333, 1, 27.5, 1842713.0},
      {-4712, 1, 1.5, 0.0},        {1582, 10, 4.0, 2299159.5},   {1582, 10, 15.0, 2299160.5},
      {1582, 10, 4.5, 2299150.0},  // day 4.5 is above 4: counted as Gregorian
      {1600, 1, 1.0, 2305447.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    EXPECT_NEAR(julian_day(CalendarDate{c.y, c.m, c.d}), c.jd, 1e-9);
  }
}

TEST(CalendarFromJd, ReferenceDates) {
  struct Case { double jd; int y, m; double d; int h, min; };
  const Case cases[] = {
      {2436116.31, 1957, 10, 4.81, 19, 26}, {2299160.5, 1582, 10, 15.0, 0, 0},
      {2299159.5, 1582, 10, 4.0, 0, 0},     {0.0, -4712, 1, 1.5, 12, 0},
      {2451545.0, 2000, 1, 1.5, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "JD " << c.jd);
    DateTime t;
    calendar_from_jd(c.jd, t);
    EXPECT_EQ(t.year, c.y);
    EXPECT_EQ(t.month, c.m);
    EXPECT_NEAR(t.day, c.d, 1e-9);
    EXPECT_EQ(t.hour, c.h);
    EXPECT_EQ(t.minute, c.min);
  }
  DateTime t;
  calendar_from_jd(2436116.31, t);
  EXPECT_NEAR(t.second, 24.0, 0.01);
}

TEST(CalendarFromJd, RoundTripsOverCenturies) {
  for (double jd = 2000000.25; jd < 2600000; jd += 1234.375) {
    DateTime t;
    calendar_from_jd(jd, t);
    EXPECT_NEAR(julian_day(CalendarDate{t.year, t.month, t.day}), jd, 1e-6) << jd;
  }
}


// An independent day count for the tests: the days from the civil date
// (March-based years, Gregorian cycles of 146097 days, Julian cycles of 1461),
// with the calendar switch after 1582 October 4 and the count tied to JD 0 at
// -4712 January 1.5 (Julian). Floors throughout, so any year works.
long long floor_div(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

long long day_number(int y, int m, int d) {  // arbitrary origin, per calendar below
  const long long yy = m <= 2 ? y - 1 : y;
  const long long doy = (153LL * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // from March 1
  const bool gregorian = y > 1582 || (y == 1582 && (m > 10 || (m == 10 && d > 4)));
  if (gregorian) {
    const long long era = floor_div(yy, 400), yoe = yy - era * 400;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy + 2;  // Gregorian 0 March 1 = Julian March 3
  }
  const long long era = floor_div(yy, 4), yoe = yy - era * 4;
  return era * 1461 + yoe * 365 + doy;
}

double reference_jd(int y, int m, int d) {  // at 0h
  return static_cast<double>(day_number(y, m, d) - day_number(-4712, 1, 1)) - 0.5;
}

// Both directions over the years -9999..9999, negative Julian Days included,
// at year ends, leap days (Julian: every fourth year, -4 and 0 among them;
// Gregorian: not 1700, 1900, but 2000), year 0 and -1, the calendar switch.
TEST(Calendar, AgreesWithADayCountOverTheWholeRange) {
  struct Case { int y, m, d; };
  const Case cases[] = {
      {-9999, 1, 1},  {-9999, 12, 31}, {-5000, 3, 1},  {-5000, 2, 29},  {-4713, 12, 31}, {-4712, 1, 1},
      {-4712, 2, 29}, {-104, 2, 29},   {-4, 2, 29},    {-1, 12, 31},    {-1, 2, 28},     {-1, 3, 1},
      {0, 1, 1},      {0, 2, 29},      {0, 12, 31},    {1, 1, 1},       {100, 2, 29},    {1582, 10, 4},
      {1582, 10, 15}, {1700, 2, 28},   {1700, 3, 1},   {1900, 2, 28},   {2000, 2, 29},   {2024, 12, 31},
      {9999, 12, 31},
  };
  // The count itself, at anchors published elsewhere: JD 0 and the switch.
  ASSERT_EQ(reference_jd(1582, 10, 15) - reference_jd(1582, 10, 4), 1.0);
  ASSERT_EQ(reference_jd(2000, 1, 1), 2451544.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    const double jd = reference_jd(c.y, c.m, c.d);
    EXPECT_EQ(julian_day(CalendarDate{c.y, c.m, static_cast<double>(c.d)}), jd);
    for (const double f : {0.0, 0.75}) {  // midnight, and 18h
      DateTime t;
      calendar_from_jd(jd + f, t);
      EXPECT_EQ(t.year, c.y);
      EXPECT_EQ(t.month, c.m);
      EXPECT_NEAR(t.day, c.d + f, 1e-6);
      EXPECT_EQ(t.hour, f == 0 ? 0 : 18);
    }
  }
  // Every 17th day of the range, including the 1582 gap: each JD gives a date
  // whose count is that JD.
  for (double jd = reference_jd(-9999, 1, 1); jd < reference_jd(10000, 1, 1); jd += 17) {
    DateTime t;
    calendar_from_jd(jd, t);
    ASSERT_EQ(reference_jd(t.year, t.month, static_cast<int>(t.day)), jd) << t.year << "-" << t.month;
  }
}

}  // namespace
