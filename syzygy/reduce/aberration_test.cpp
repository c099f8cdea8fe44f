#include "syzygy/reduce/aberration.hpp"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "syzygy/core/units.hpp"

namespace {

using syzygy::rad_per_deg;
using syzygy::rad_per_arcsec;
using syzygy::pi;

TEST(SunTrueLongitude, PublishedExampleIsUnreduced) {
  double theta = NAN, e = NAN;
  syzygy::sun_true_longitude(-0.072183436, theta, e);
  EXPECT_NEAR(theta / rad_per_deg, -2320.09012, 0.5e-5);  // 199.90988 modulo 360
  EXPECT_NEAR(e, 0.01671165, 0.5e-8);
}

TEST(AnnualAberration, PublishedExample) {
  struct Case { int mode; double d_alpha, d_delta; };  // arcsec, 4 decimals as printed
  const Case cases[] = {{2, 30.0451, 6.6966}, {1, 29.7900, 6.4915}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    double alpha = 41.5472 * rad_per_deg, delta = 49.3485 * rad_per_deg;
    syzygy::annual_aberration(0.2886705, 23.436 * rad_per_deg, c.mode, alpha, delta);
    EXPECT_NEAR((alpha - 41.5472 * rad_per_deg) / rad_per_arcsec, c.d_alpha, 0.5e-4);
    EXPECT_NEAR((delta - 49.3485 * rad_per_deg) / rad_per_arcsec, c.d_delta, 0.5e-4);
  }
}

TEST(AnnualAberration, AgreesWithErfa) {
  // ERFA's aberration (eraAb) with the Earth's barycentric velocity from
  // eraEpv00, through 2000-2001, where the J2000.0 axes and those of date part
  // by under 0.02 degree. The classical formula leaves out the Sun's motion
  // about the barycentre, the Moon's and the planets' pull on the Earth's
  // velocity and the second-order terms: largest difference seen 0.031".
  double worst = 0;
  for (int day = 0; day < 730; day += 7) {
    const double jd = 2451545.0 + day, T = day / 36525.0;
    double pvh[2][3], pvb[2][3], v[3];
    eraEpv00(jd, 0, pvh, pvb);
    eraSxp(1 / (ERFA_CMPS * ERFA_DAYSEC / ERFA_DAU), pvb[1], v);
    for (double ra = 5; ra < 360; ra += 50)
      for (double dec : {-75.0, -30.0, 0.0, 20.0, 60.0}) {
        double alpha = ra * rad_per_deg, delta = dec * rad_per_deg, u[3], ab[3], ref_ra, ref_dec;
        eraS2c(alpha, delta, u);
        eraAb(u, v, eraPm(pvh[0]), std::sqrt(1 - eraPdp(v, v)), ab);
        eraC2s(ab, &ref_ra, &ref_dec);
        syzygy::annual_aberration(T, eraObl80(jd, 0), 2, alpha, delta);
        const double sep = eraSeps(alpha, delta, ref_ra, ref_dec) / rad_per_arcsec;
        worst = std::max(worst, sep);
        EXPECT_LT(sep, 0.04) << "day " << day << " ra " << ra << " dec " << dec;
      }
  }
  std::printf("annual aberration vs ERFA: %.4f\"\n", worst);
}

TEST(AnnualAberration, EveryModeButTwoOmitsEccentricityTerms) {
  for (int mode : {0, 3, -1}) {
    double a1 = 1.2, d1 = 0.3, a = 1.2, d = 0.3;
    syzygy::annual_aberration(0.1, 0.409, 1, a1, d1);  // another value than 2
    syzygy::annual_aberration(0.1, 0.409, mode, a, d);
    EXPECT_EQ(a, a1) << mode;
    EXPECT_EQ(d, d1) << mode;
  }
}

TEST(AnnualAberration, PoleLeavesRightAscensionAndCorrectsDeclination) {
  for (double pole : {pi / 2, -pi / 2}) {
    double alpha = 2.0, delta = pole;
    syzygy::annual_aberration(0.25, 0.409, syzygy::aberration_with_eccentricity, alpha, delta);
    EXPECT_EQ(alpha, 2.0);
    ASSERT_TRUE(std::isfinite(delta));
    // Moves toward the equator by at most the constant of aberration.
    EXPECT_GT(std::fabs(pole - delta), 0.0);
    EXPECT_LE(std::fabs(pole - delta), 20.5 * rad_per_arcsec);
  }
}

TEST(AberrationETerms, AddAndRemoveAtOrigin) {
  const double d_alpha = 1.65079058417797e-6 * std::sin(168.75 * rad_per_deg);  // about 0.0664"
  double alpha = 0, delta = 0;
  syzygy::aberration_e_terms(syzygy::e_terms_take_out, alpha, delta);
  EXPECT_NEAR(alpha / rad_per_arcsec, 0.0664, 0.5e-4);
  EXPECT_NEAR(alpha, d_alpha, 1e-9 * rad_per_arcsec);
  EXPECT_NEAR(delta / rad_per_arcsec, 0.029, 1e-12);
  alpha = 0, delta = 0;
  syzygy::aberration_e_terms(syzygy::e_terms_put_in, alpha, delta);
  EXPECT_NEAR(alpha, -d_alpha, 1e-9 * rad_per_arcsec);
  EXPECT_NEAR(delta / rad_per_arcsec, -0.029, 1e-12);
}

TEST(AberrationETerms, RoundTripAndPole) {
  // Out and back in restores the place to far below a micro-arcsecond.
  double alpha = 4.1, delta = -0.7;
  syzygy::aberration_e_terms(syzygy::e_terms_take_out, alpha, delta);
  syzygy::aberration_e_terms(syzygy::e_terms_put_in, alpha, delta);
  EXPECT_NEAR(alpha, 4.1, 1e-6 * rad_per_arcsec);
  EXPECT_NEAR(delta, -0.7, 1e-6 * rad_per_arcsec);
  // At the pole alpha stays and delta is moved by the 0.341" term only.
  alpha = 1.0, delta = pi / 2;
  syzygy::aberration_e_terms(syzygy::e_terms_take_out, alpha, delta);
  EXPECT_EQ(alpha, 1.0);
  EXPECT_NEAR((delta - pi / 2) / rad_per_arcsec, 0.341 * std::cos(1.0 + 168.75 * rad_per_deg), 1e-6);
}

}  // namespace
