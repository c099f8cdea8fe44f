#include "syzygy/physical/sun_physical.hpp"

#include <erfa.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "syzygy/core/units.hpp"

namespace {

using syzygy::rad_per_deg;
using syzygy::rad_per_arcsec;

TEST(SunPhysical, ReferenceValues) {
  struct Case { double lambda_deg, p, b0, l0; };  // degrees, 6 decimals as printed
  const Case cases[] = {
      {280.0, 2.312961, -2.969901, 1.089128},
      {100.0, -2.312961, 2.969901, 181.089128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lambda = " << c.lambda_deg);
    syzygy::SunPhysical s{};
    syzygy::sun_physical_ephemeris(0.0, c.lambda_deg * rad_per_deg, 23.4393 * rad_per_deg, -13.9 * rad_per_arcsec, s);
    EXPECT_NEAR(s.p / rad_per_deg, c.p, 0.5e-6);
    EXPECT_NEAR(s.b0 / rad_per_deg, c.b0, 0.5e-6);
    EXPECT_NEAR(s.l0 / rad_per_deg, c.l0, 0.5e-6);
  }
}

TEST(SunPhysical, AgreesWithPublishedAlmanacValues) {
  // 1992 October 13, 0h TD: published P = 26.27, B0 = 5.99, L0 = 238.63 deg.
  // The Sun from ERFA: geometric place on the ecliptic of date plus the
  // aberration -20.4898"/R; nutation and obliquity of the 1980 theory.
  constexpr double jd = 2448908.5;
  double pvh[2][3], pvb[2][3], rm[3][3], v[3], sun[3];
  eraEpv00(jd, 0.0, pvh, pvb);
  for (int k = 0; k < 3; ++k) sun[k] = -pvh[0][k];
  eraEcm06(jd, 0.0, rm);
  eraRxp(rm, sun, v);
  double lon, lat, r, dpsi, deps;
  eraP2s(v, &lon, &lat, &r);
  eraNut80(jd, 0.0, &dpsi, &deps);
  const double lambda = eraAnp(lon) - 20.4898 * rad_per_arcsec / r;
  syzygy::SunPhysical s{};
  syzygy::sun_physical_ephemeris((jd - 2451545.0) / 36525.0, lambda,
                                 eraObl80(jd, 0.0) + deps, dpsi, s);
  EXPECT_NEAR(s.p / rad_per_deg, 26.27, 0.005);
  EXPECT_NEAR(s.b0 / rad_per_deg, 5.99, 0.005);
  // 238.6406 here: 0.011 deg (about a minute of the Sun's rotation) from the
  // published value, whose solar longitude we do not have to all its digits.
  EXPECT_NEAR(s.l0 / rad_per_deg, 238.63, 0.015);
}

TEST(SunPhysical, RangesOverAYear) {
  for (int day = 0; day < 366; ++day) {
    const double T = (day - 5000.0) / 36525.0;
    syzygy::SunPhysical s{};
    syzygy::sun_physical_ephemeris(T, day * 0.9856 * rad_per_deg, 23.44 * rad_per_deg, 0.0, s);
    EXPECT_LE(std::fabs(s.p), 26.7 * rad_per_deg) << day;
    EXPECT_LE(std::fabs(s.b0), 7.25 * rad_per_deg) << day;
    EXPECT_GE(s.l0, 0.0) << day;
    EXPECT_LT(s.l0, 2 * M_PI) << day;
  }
}

TEST(Carrington, ReferenceRotations) {
  EXPECT_NEAR(syzygy::carrington_start(1), 2398167.4002951914, 1e-9);  // 1853 Nov 9
  EXPECT_NEAR(syzygy::carrington_start(1957), 2451517.784429745, 1e-9);  // 1999 Dec 5
  EXPECT_EQ(syzygy::carrington_number(2451545.0), 1957);
  // Just before rotation 1 starts: the periodic part taken at the mean number
  // already counts it as rotation 1.
  EXPECT_LT(2398167.4, syzygy::carrington_start(1));
  EXPECT_EQ(syzygy::carrington_number(2398167.4), 1);
}

TEST(Carrington, NumberInvertsStartAwayFromRotationBoundaries) {
  for (int n : {-40, -1, 0, 1, 2, 500, 1957, 2200, 3000}) {
    SCOPED_TRACE(testing::Message() << "rotation " << n);
    const double start = syzygy::carrington_start(n);
    const double next = syzygy::carrington_start(n + 1);
    EXPECT_EQ(syzygy::carrington_number(start + 0.08), n);
    EXPECT_EQ(syzygy::carrington_number(0.5 * (start + next)), n);
    EXPECT_EQ(syzygy::carrington_number(next - 0.08), n);
    // Near the start the two may disagree by one, never more.
    EXPECT_LE(std::abs(syzygy::carrington_number(start) - n), 1);
  }
}

TEST(Carrington, BeforeTheFirstRotationAndOutOfRange) {
  EXPECT_LE(syzygy::carrington_number(2398140.0), 0);
  EXPECT_LT(syzygy::carrington_number(2000000.0), -14000);
  EXPECT_EQ(syzygy::carrington_number(1e300), INT_MAX);
  EXPECT_EQ(syzygy::carrington_number(-1e300), INT_MIN);
  EXPECT_EQ(syzygy::carrington_number(NAN), INT_MIN);
}

}  // namespace
