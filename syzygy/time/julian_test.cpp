#include "syzygy/time/julian.hpp"

#include <gtest/gtest.h>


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

}  // namespace
