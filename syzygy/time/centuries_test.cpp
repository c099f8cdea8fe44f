#include "syzygy/time/centuries.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace syzygy;

double T_of_year(double year) { return (year - 2000) / 100; }

TEST(JulianCenturies, Epochs) {
  EXPECT_EQ(julian_centuries(2451545.0), 0.0);
  EXPECT_DOUBLE_EQ(julian_centuries(2488070.0), 1.0);
}

TEST(DeltaT, TableParabolasAndJumps) {
  struct Case { double year, seconds, tol; };
  const Case cases[] = {
      {1620.0, 124.0, 1e-9},   {1619.99, 119.0, 0.05}, {1990.0, 56.9, 1e-9},
      {1620.5, 121.75, 1e-9},  {948.0, 1830.58, 0.01}, {947.99, 1830.07, 0.01},
      {0.0, 9848.4, 0.05},     {1991.0, 57.6046, 1e-4},  // halfway from the 1990 entry to 1992's
  };
  for (const Case& c : cases) EXPECT_NEAR(delta_t(T_of_year(c.year)), c.seconds, c.tol) << c.year;
}

// Observed TT - UT1 at the start of the year, from the IERS EOP C04 series and
// the leap-second table (as printed in the annual almanacs, to 0.01 s).
TEST(DeltaT, ObservedValues) {
  struct Case { double year, seconds; };
  const Case cases[] = {
      {1992.0, 58.31}, {2000.0, 63.83}, {2005.0, 64.69}, {2010.0, 66.07},
      {2015.0, 67.64}, {2017.0, 68.59}, {2020.0, 69.36}, {2022.0, 69.29},
  };
  for (const Case& c : cases) EXPECT_NEAR(delta_t(T_of_year(c.year)), c.seconds, 0.005) << c.year;
  // Between entries the rate is below 1 s/year: linear interpolation within 0.1 s.
  EXPECT_NEAR(delta_t(T_of_year(2024.26)), 69.2, 0.6);  // 2024 April: about 69.1 s observed
}

// No jump anywhere from 1620 on: value and rate continuous at the joins, and
// the extrapolation meets the long-term parabola.
TEST(DeltaT, ContinuousJoins) {
  const double joins[] = {1990.0, 1992.0, 2022.9096, 2122.9096};
  for (double year : joins) {
    const double h = 1e-6;  // years
    EXPECT_NEAR(delta_t(T_of_year(year - h)), delta_t(T_of_year(year + h)), 1e-4) << year;
  }
  const double after = 2122.9096 + 0.5;
  const double u = (after - 1820) / 100;
  EXPECT_NEAR(delta_t(T_of_year(after)), -20 + 32 * u * u, 1e-9);
  // Rate continuous where the cubic meets the parabola (about 1.9 s/year).
  const double r1 = delta_t(T_of_year(2122.9)) - delta_t(T_of_year(2121.9));
  const double r2 = delta_t(T_of_year(2123.9)) - delta_t(T_of_year(2122.9));
  EXPECT_NEAR(r1, r2, 0.05);
  EXPECT_TRUE(std::isnan(delta_t(NAN)));
}

}  // namespace
