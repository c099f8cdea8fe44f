/*
 * Captures what the sexagesimal printers write to standard output and compares it with expected
 * text at each precision, covering carries, negative values, negative zero, clamped precision and
 * the date form.
 */
#include "syzygy/core/angle_print.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "syzygy/core/units.hpp"

namespace {

using namespace syzygy;
using syzygy::rad_per_hour;
using syzygy::rad_per_deg;

// Capture reads what reached the stdout stream, so buffered printf output is flushed before
// reading it back.
std::string printed(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

TEST(PrintHours, EveryPrecision) {
  const char* expected[] = {"13h",       "12.5h",       "12h31m",        "12h30.7m",
                            "12h30m45s", "12h30m45.0s", "12h30m45.00s", "12h30m45.000s"};
  // 12.5125 h is exactly 12h30m45s, so each precision rounds it differently; at n = 0, 12.5 + 0.5
  // floors to 13h.
  for (int n = 0; n < 8; ++n)
    EXPECT_EQ(printed([n] { print_hours(12.5125 * rad_per_hour, n); }), expected[n]) << n;
}

TEST(PrintHours, RoundingSignAndCarry) {
  EXPECT_EQ(printed([] { print_hours(12.31 * rad_per_hour, 1); }), "12.3h");
  // The minus is written separately and the hour field has width 2, which leaves the space.
  EXPECT_EQ(printed([] { print_hours(-1.5 * rad_per_hour, 2); }), "- 1h30m");
  EXPECT_EQ(printed([] { print_hours(-1.5 * rad_per_hour, 6); }), "- 1h30m00.00s");
  // 12h59m58s rounds up into the hour field; the remaining minutes dip just below zero and print
  // as 0.0.
  EXPECT_EQ(printed([] { print_hours((12 + 59 / 60.0 + 58 / 3600.0) * rad_per_hour, 3); }), "13h 0.0m");
  // 59.999 minutes plus half a minute carries into the hour, giving 13h00m.
  EXPECT_EQ(printed([] { print_hours((12 + 59.999 / 60.0) * rad_per_hour, 2); }), "13h00m");
}

TEST(PrintDegrees, PrecisionsAndNegativeZero) {
  const char* expected[] = {"+49°", "+48.5°", "+48°31'", "+48°30.7'", "+48°30'45\"",
                            "+48°30'45.0\"", "+48°30'45.00\"", "+48°30'45.000\""};
  for (int n = 0; n < 8; ++n)
    EXPECT_EQ(printed([n] { print_degrees(48.5125 * rad_per_deg, n); }), expected[n]) << n;
  // Zero whole degrees with a negative sign takes the explicit " -0" branch; at n = 0 the same
  // angle rounds to -1°.
  EXPECT_EQ(printed([] { print_degrees(-0.5 * rad_per_deg, 2); }), " -0°30'");
  EXPECT_EQ(printed([] { print_degrees(-0.5 * rad_per_deg, 0); }), " -1°");
  EXPECT_EQ(printed([] { print_degrees(-12.25 * rad_per_deg, 2); }), "-12°15'");
}

TEST(PrintAngles, PrecisionOutsideTableIsClamped) {
  // Precision 9 is clamped to 7 and -3 to 0.
  EXPECT_EQ(printed([] { print_hours(12.5125 * rad_per_hour, 9); }), "12h30m45.000s");
  EXPECT_EQ(printed([] { print_degrees(48.5125 * rad_per_deg, -3); }), "+49°");
}

TEST(PrintDate, MonthDayYear) {
  // The 0.43 day fraction is floored away.
  EXPECT_EQ(printed([] { print_date(CalendarDate{1998, 12, 16.43}); }), "12/16/1998");
}

}  // namespace
