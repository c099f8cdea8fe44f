#include "syzygy/time/centuries.hpp"

#include <gtest/gtest.h>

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
      {2000.0, 62.4, 1e-9},    {2000.0001, 102.3, 0.01}, {1620.0, 124.0, 1e-9},
      {1619.99, 119.0, 0.05},  {1998.5, 61.575, 1e-9},   {1990.0, 56.9, 1e-9},
      {1992.0, 58.0, 1e-9},    {1620.5, 121.75, 1e-9},   {948.0, 1830.58, 0.01},
      {947.99, 1830.07, 0.01}, {0.0, 9848.4, 0.05},      {2100.0, 258.3, 1e-9},
  };
  for (const Case& c : cases) EXPECT_NEAR(delta_t(T_of_year(c.year)), c.seconds, c.tol) << c.year;
}

}  // namespace
