/*
 * Checks both routines against fixed reference values for 1987 April 10 and J2000.0, and that
 * negative T still reduces into [0, 2pi).
 */
#include "syzygy/time/sidereal.hpp"

#include <gtest/gtest.h>

#include "syzygy/time/centuries.hpp"
#include "syzygy/core/units.hpp"

namespace {

using namespace syzygy;
using syzygy::rad_per_deg;
constexpr double deg_per_rad = 1 / rad_per_deg;

TEST(SiderealTime, ReferenceInstants) {
  // 1987 April 10, 19:21:00 UT.
  EXPECT_NEAR(mean_sidereal_time(julian_centuries(2446896.30625)) * deg_per_rad, 128.7378732, 1e-7);
  // Any instant of 1987 April 10 gives the value at 0h UT.
  for (double jd : {2446895.5, 2446895.9, 2446896.30625, 2446896.4999}) {
    // Every instant from 0h to just before the next 0h maps to the same day start.
    EXPECT_NEAR(sidereal_time_0h(julian_centuries(jd)) * deg_per_rad, 197.6931951, 1e-7) << jd;
  }
  EXPECT_NEAR(mean_sidereal_time(julian_centuries(2446895.5)) * deg_per_rad, 197.6931951, 1e-7);
  EXPECT_NEAR(mean_sidereal_time(0) * deg_per_rad, 280.46061837, 1e-9);
  // T = 0 is noon, so its day starts half a day earlier, where the 0h routine evaluates.
  EXPECT_NEAR(sidereal_time_0h(0) * deg_per_rad, 99.9677947, 1e-7);
}

TEST(SiderealTime, NegativeTReducesIntoRange) {
  for (double T = -20; T < 0; T += 0.37) {
    const double a = mean_sidereal_time(T), b = sidereal_time_0h(T);
    EXPECT_GE(a, 0);
    EXPECT_LT(a, syzygy::two_pi);
    EXPECT_GE(b, 0);
    EXPECT_LT(b, syzygy::two_pi);
  }
}

}  // namespace
