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
      {-500.0, 17444.1, 0.05}, {1600.0, 140.6, 0.05},    // the two parabolas before 1620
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
}

// No jump anywhere from 1620 on: value continuous at the joins; after the
// last observation (2022 November 29) the rate starts as the mean of its last
// three years and ends as the long-term parabola's, 100 years later.
TEST(DeltaT, ContinuousJoins) {
  constexpr double last = 2022.9096, joined = last + 100;
  const double joins[] = {1990.0, 1992.0, last, joined};
  const auto rate = [](double year, double h) {  // s/year, over [year, year + h]
    return (delta_t(T_of_year(year + h)) - delta_t(T_of_year(year))) / h;
  };
  for (double year : joins) {
    const double h = 1e-6;  // years
    EXPECT_NEAR(delta_t(T_of_year(year - h)), delta_t(T_of_year(year + h)), 1e-4) << year;
  }
  // From 2019 November 29 (interpolated, 69.3484 s) to 69.2032 s: -0.0484 s/year.
  EXPECT_NEAR(rate(last, 1e-3), (69.2032 - 69.3484) / 3, 0.001);
  // At the parabola (0.64 s/year a century from 1820: 1.947 s/year) from both sides.
  const double parabola_rate = 0.64 * (joined - 1820) / 100;
  EXPECT_NEAR(rate(joined, -1e-3), parabola_rate, 0.001);
  EXPECT_NEAR(rate(joined, 1e-3), parabola_rate, 0.001);
  const double after = joined + 0.5;
  const double u = (after - 1820) / 100;
  EXPECT_NEAR(delta_t(T_of_year(after)), -20 + 32 * u * u, 1e-9);
  // Between the joins the rate rises from the observed one and stays modest:
  // 204 s to gain in 100 years ask 2.04 s/year on average, at most 3.53 s/year
  // (near 2080) with this blend.
  for (double year = last; year < joined; year += 1) {
    EXPECT_GT(rate(year, 1), -0.05) << year;
    EXPECT_LT(rate(year, 1), 4.0) << year;
  }
  EXPECT_TRUE(std::isnan(delta_t(NAN)));
}

// After the table: the values the IERS published later. 2026 October 1:
// 69.21 s (TT - UT1 from the rapid series); the extrapolation gives 69.04 s.
TEST(DeltaT, AfterTheLastObservation) {
  EXPECT_NEAR(delta_t(T_of_year(2026.748)), 69.21, 0.25);
  EXPECT_NEAR(delta_t(T_of_year(2024.26)), 69.12, 0.15);  // 2024 April: 69.12 s published
}

}  // namespace
