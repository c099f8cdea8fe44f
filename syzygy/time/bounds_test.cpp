// Dates, hours and times far out of range: the calendar routines neither
// overflow int nor loop, and NaN in gives NaN out.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "syzygy/testing/bounds_fixture.hpp"
#include "syzygy/syzygy.hpp"

namespace {

using namespace syzygy;
using syzygy::test::expect_bounded;
using syzygy::test::inf;
using syzygy::test::jd_of;
using syzygy::test::nan;

// Each lambda maps T in Julian centuries to the values checked. julian_centuries and
// calendar_from_jd receive jd_of(T); the others take T directly.
TEST(BoundsTime, RoutinesOfTFinishWithFiniteOrNaN) {
  expect_bounded("julian_centuries", [](double T) { return std::vector{julian_centuries(jd_of(T))}; });
  expect_bounded("delta_t", [](double T) { return std::vector{delta_t(T)}; });
  expect_bounded("mean_sidereal_time", [](double T) { return std::vector{mean_sidereal_time(T)}; });
  expect_bounded("sidereal_time_0h", [](double T) { return std::vector{sidereal_time_0h(T)}; });
  expect_bounded("calendar_from_jd", [](double T) {
    DateTime t{};
    calendar_from_jd(jd_of(T), t);
    return std::vector{t.day, t.second};
  });
}

TEST(BoundsTime, JulianDayOfExtremeYearsAndMonthsDoesNotOverflow) {
  struct Case { int year, month; };
  // Every case puts INT_MAX or INT_MIN in the year, the month or both, so arithmetic on either
  // field meets the end of int.
  const Case cases[] = {{INT_MAX, 1}, {INT_MIN, 1}, {INT_MAX, 12}, {INT_MIN, 12},
                        {2024, INT_MAX}, {2024, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
    EXPECT_TRUE(std::isfinite(julian_day(CalendarDate{c.year, c.month, 1.0})));
  }
  // The last year int holds, a year on: 365 or 366 days apart.
  const double a = julian_day(CalendarDate{INT_MAX - 1, 3, 1.0});
  const double b = julian_day(CalendarDate{INT_MAX, 3, 1.0});
  // Exact comparison works here: whole-day differences at these Julian days, about 7.8e11, are far
  // below 2^53 and exact in a double.
  EXPECT_TRUE(b - a == 365 || b - a == 366) << b - a;
  EXPECT_TRUE(std::isnan(julian_day(CalendarDate{2024, 6, nan})));
}

TEST(BoundsTime, CalendarFromJdRoundTripsToItsRangeEnds) {
  // Both values lie just below 2e9, the smallest value the out-of-range loop below expects to
  // fail. Each must round-trip through julian_day to within a thousandth of a day.
  for (const double jd : {1.9e9, 1999999999.25}) {
    SCOPED_TRACE(testing::Message() << "JD " << jd);
    DateTime t{};
    calendar_from_jd(jd, t);
    EXPECT_NEAR(julian_day(CalendarDate{t.year, t.month, t.day}), jd, 1e-3);
  }
  // Below JD 0 the dates mean nothing, but the day count stays inside int.
  for (const double jd : {-1.9e9, -1999999999.75}) {
    DateTime t{};
    calendar_from_jd(jd, t);
    EXPECT_TRUE(std::isfinite(t.day)) << jd;
  }
  for (const double jd : {2e9, -2e9, 1e300, nan, inf, -inf}) {
    SCOPED_TRACE(testing::Message() << "JD " << jd);
    // Every field starts at 1, so the checks prove calendar_from_jd overwrote them: NaN for day
    // and second, 0 for year and hour.
    DateTime t{1, 1, 1, 1, 1, 1};
    calendar_from_jd(jd, t);
    EXPECT_TRUE(std::isnan(t.day));
    EXPECT_TRUE(std::isnan(t.second));
    EXPECT_EQ(t.year, 0);
    EXPECT_EQ(t.hour, 0);
  }
}

TEST(BoundsTime, RecordsWithRunawayDatesOrHours) {
  struct Case { double date, hour; bool finite; };
  const Case cases[] = {
      {2024010240402.0, 16.00, false},  // 13-digit date typo
      {30000000000101.0, 12.0, false},
      {2024.0102, 1e10, true},           // hour 1e10
      {2024.0102, 1e20, true},
      {2024.0102, nan, false},
      {2024.0102, -inf, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.date << " " << c.hour);
    CalendarDate local{0, 0, 0};
    split_date(c.date, local);
    // This adds the hour as a fraction of a day, since a full turn of two_pi radians is one day.
    local.day += hms_to_radians(c.hour) / two_pi;  // radians to days
    // Runaway 13- and 14-digit dates give a non-finite JD, as do NaN and -inf hours. Hours of 1e10
    // and 1e20 still give a finite one.
    EXPECT_EQ(std::isfinite(julian_day(local)), c.finite);
  }
}

}  // namespace
