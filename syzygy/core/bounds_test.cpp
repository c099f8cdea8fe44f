// Inputs far out of range: angle reduction, polynomials and the packed
// sexagesimal splitters finish with values in range or NaN, never reading
// outside a table or converting out of int range.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

#include "syzygy/testing/bounds_fixture.hpp"
#include "syzygy/core/math.hpp"
#include "syzygy/core/sexagesimal.hpp"
#include "syzygy/core/units.hpp"

namespace {

using namespace syzygy;
using syzygy::test::inf;
using syzygy::test::nan;
using syzygy::pi;
using syzygy::two_pi;

TEST(BoundsReduce, AnyFiniteAngleLandsInRange) {
  for (const double x : {1e15, -1e15, 1e17, -1e17, 1e22, -1e22, 1e300, -1e300, 1.7e308, -1.7e308}) {
    SCOPED_TRACE(testing::Message() << "x = " << x);
    const double r = reduce_2pi(x), s = reduce_pm_pi(x);
    EXPECT_TRUE(r >= 0 && r <= two_pi) << r;
    EXPECT_TRUE(s >= -pi && s < pi) << s;
  }
  for (const double x : {nan, inf, -inf}) {
    EXPECT_TRUE(std::isnan(reduce_2pi(x))) << x;
    EXPECT_TRUE(std::isnan(reduce_pm_pi(x))) << x;
  }
}

TEST(BoundsReduce, OrdinaryAnglesKeepTheirFloorFormulaValues) {
  // Every result the published floor formula gave in range stays bit for bit.
  std::mt19937_64 gen(11);
  std::uniform_real_distribution<double> angle(-1e7, 1e7);
  for (int n = 0; n < 200000; ++n) {
    const double x = n < 100000 ? angle(gen) : angle(gen) * 1e-7;
    const double r = x - std::floor(x / two_pi) * two_pi;
    const double s = x - std::floor(x / two_pi + 0.5) * two_pi;
    if (r >= 0 && r <= two_pi) {
      ASSERT_EQ(reduce_2pi(x), r) << x;
    }
    if (s >= -pi && s <= pi) {
      ASSERT_EQ(reduce_pm_pi(x), s) << x;
    }
  }
}

TEST(BoundsPolyEval, NegativeDegreeIsNaNAndReadsNothing) {
  const double c[1] = {1.0};
  for (const int n : {-1, -2, INT_MIN}) EXPECT_TRUE(std::isnan(poly_eval(c, n, 2.0))) << n;
}

TEST(BoundsSexagesimal, HugeAndNonFiniteValuesSplitWithoutIntConversion) {
  // Header "Lat 1e10", record hour 1e10 and beyond: finite, and NaN for non-finite.
  for (const double v : {1e10, -1e10, 3e9, 2147483648.5, 1e20, 1e300, -1e300, 1.7e308}) {
    SCOPED_TRACE(testing::Message() << "v = " << v);
    EXPECT_TRUE(std::isfinite(hms_to_radians(v)));
    EXPECT_TRUE(std::isfinite(dms_to_radians(v)));
  }
  for (const double v : {nan, inf, -inf}) {
    EXPECT_TRUE(std::isnan(hms_to_radians(v))) << v;
    EXPECT_TRUE(std::isnan(dms_to_radians(v))) << v;
  }
  // Beyond int the whole part still splits off: 30 min 45 s is 0.5125 h.
  for (const double h : {2000000000.0, 3000000000.0, -5000000000.0}) {
    const double v = h + 0.3045;
    EXPECT_NEAR(hms_to_radians(v) / rad_per_hour - h, 0.5125, 1e-4) << h;  // a second is 2.8e-4 h
  }
}

TEST(BoundsSexagesimal, DatesBeyondIntYearsGiveNaNDay) {
  struct Case { double ymd; int year, month; bool day_is_nan; };
  const Case cases[] = {
      {30000000000101.0, 0, 0, true},  // a 14-digit typo
      {2024010240402.0, 0, 0, true},   // 13 digits
      {-3e9, 0, 0, true},
      {nan, 0, 0, true},
      {inf, 0, 0, true},
      {-inf, 0, 0, true},
      {2147483647.1231, 2147483647, 12, false},  // the last year int holds
      {-2147483647.0101, -2147483647, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ymd = " << c.ymd);
    CalendarDate d{7, 7, 7};
    split_date(c.ymd, d);
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(std::isnan(d.day), c.day_is_nan);
  }
}

}  // namespace
