#include "syzygy/reduce/transform.hpp"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>

#include "syzygy/core/units.hpp"

namespace {

using syzygy::rad_per_deg;
constexpr double arcmin = rad_per_deg / 60;
using syzygy::pi;

TEST(EclipticToEquatorial, PublishedExamples) {
  struct Case { double lambda, beta, eps, alpha, delta, tol; };  // degrees
  const Case cases[] = {
      // Printed to 6 decimals; the inputs are themselves rounded to 6 decimals.
      {113.215630, 6.684170, 23.4392911, 116.328942, 28.026183, 1e-6},
      {0, 0, 23.4392911, 0, 0, 1e-12},
      {90, 0, 23.4392911, 90, 23.4392911, 1e-12},
      {270, 0, 23.4392911, 270, -23.4392911, 1e-12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lambda = " << c.lambda);
    double alpha = NAN, delta = NAN;
    syzygy::ecliptic_to_equatorial(c.lambda * rad_per_deg, c.beta * rad_per_deg, c.eps * rad_per_deg, alpha, delta);
    EXPECT_NEAR(alpha / rad_per_deg, c.alpha, c.tol);
    EXPECT_NEAR(delta / rad_per_deg, c.delta, c.tol);
  }
}

TEST(EclipticToEquatorial, RightAscensionInRangeAndMatchesRotation) {
  // Every quadrant: alpha in [0, 2pi) and the place equals the ecliptic
  // direction turned about the x axis by eps.
  const double eps = 23.44 * rad_per_deg;
  for (double lam = -350; lam <= 720; lam += 37) {
    for (double bet : {-89.0, -40.0, 0.0, 12.5, 80.0}) {
      double a = NAN, d = NAN;
      syzygy::ecliptic_to_equatorial(lam * rad_per_deg, bet * rad_per_deg, eps, a, d);
      ASSERT_GE(a, 0.0);
      ASSERT_LT(a, 2 * pi);
      double pe[3], pq[3], r[3][3];
      eraS2c(lam * rad_per_deg, bet * rad_per_deg, pe);
      eraIr(r);
      eraRx(-eps, r);  // ecliptic to equator
      eraRxp(r, pe, pq);
      double ra, dec;
      eraC2s(pq, &ra, &dec);
      EXPECT_NEAR(std::remainder(a - ra, 2 * pi), 0.0, 1e-12) << lam << " " << bet;
      EXPECT_NEAR(d, dec, 1e-12) << lam << " " << bet;
    }
  }
}

TEST(EquatorialToHorizontal, PublishedExample) {
  // Hour angle 64.352133 deg, so pass theta = H and alpha = 0.
  const double phi = (38 + 55 / 60.0 + 17 / 3600.0) * rad_per_deg;
  double A = NAN, h = NAN;
  syzygy::equatorial_to_horizontal(0, -6.719892 * rad_per_deg, 64.352133 * rad_per_deg, phi, A, h);
  EXPECT_NEAR(A / rad_per_deg, 68.0337, 0.5e-4);  // printed to 4 decimals
  EXPECT_NEAR(h / rad_per_deg, 15.1249, 0.5e-4);
}

TEST(EquatorialToHorizontal, AzimuthConvention) {
  const double phi = 45 * rad_per_deg;
  double A = NAN, h = NAN;
  // Due north: on the meridian, declination above the latitude.
  syzygy::equatorial_to_horizontal(1.0, 60 * rad_per_deg, 1.0, phi, A, h);
  EXPECT_NEAR(std::fabs(A), pi, 1e-12);
  EXPECT_NEAR(h / rad_per_deg, 75.0, 1e-9);
  // Due south on the meridian.
  syzygy::equatorial_to_horizontal(1.0, 10 * rad_per_deg, 1.0, phi, A, h);
  EXPECT_NEAR(A, 0.0, 1e-12);
  EXPECT_NEAR(h / rad_per_deg, 55.0, 1e-9);
  // Rising (hour angle -90 deg, on the equator): due east, A = -pi/2.
  syzygy::equatorial_to_horizontal(pi / 2, 0, 0, phi, A, h);
  EXPECT_NEAR(A, -pi / 2, 1e-12);
  EXPECT_NEAR(h, 0.0, 1e-12);
}

TEST(EquatorialToHorizontal, AgreesWithRotationSweep) {
  // ERFA's azimuth is from the north through east: ours is that minus pi.
  for (double phi : {-60.0, -5.0, 0.0, 33.0, 78.0}) {
    for (double H = -179; H < 180; H += 23) {
      for (double dec : {-70.0, -20.0, 0.0, 41.0, 85.0}) {
        double A = NAN, h = NAN, az_ref, el_ref;
        syzygy::equatorial_to_horizontal(0.3, dec * rad_per_deg, 0.3 + H * rad_per_deg, phi * rad_per_deg, A, h);
        eraHd2ae(H * rad_per_deg, dec * rad_per_deg, phi * rad_per_deg, &az_ref, &el_ref);
        EXPECT_NEAR(std::remainder(A - (az_ref - pi), 2 * pi), 0.0, 1e-10) << phi << " " << H << " " << dec;
        EXPECT_NEAR(h, el_ref, 1e-12) << phi << " " << H << " " << dec;
        EXPECT_GT(A, -pi - 1e-15);
        EXPECT_LE(A, pi);
      }
    }
  }
}

TEST(Refraction, PublishedValues) {
  struct Case { double h_deg, arcmin, tol; };
  const Case cases[] = {
      {90, 0.0, 1e-7},     // zero at the zenith to about 2e-8'
      {0, 28.98, 0.005},   // printed to 2 decimals
      {45, 1.015, 0.0005}, // printed to 3 decimals
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(syzygy::refraction(c.h_deg * rad_per_deg) / arcmin, c.arcmin, c.tol) << c.h_deg;
  }
  // Decreasing with altitude between the horizon and the zenith.
  double prev = syzygy::refraction(-2 * rad_per_deg);
  for (double h = -1.5; h <= 90; h += 0.5) {
    const double r = syzygy::refraction(h * rad_per_deg);
    EXPECT_LT(r, prev) << h;
    prev = r;
  }
}

TEST(EquatorialToGalactic, PublishedExamples) {
  double l = NAN, b = NAN;
  const double alpha = (17 + 48 / 60.0 + 59.74 / 3600.0) * 15 * rad_per_deg;
  const double delta = -(14 + 43 / 60.0 + 8.2 / 3600.0) * rad_per_deg;
  syzygy::equatorial_to_galactic(alpha, delta, l, b);
  EXPECT_NEAR(l / rad_per_deg, 372.961, 0.0005);  // 12.961 plus a full turn, not reduced
  EXPECT_NEAR(b / rad_per_deg, 6.0475, 0.00005);

  // The galactic pole falls short of 90 degrees by the four-decimal coefficients.
  syzygy::equatorial_to_galactic(192.25 * rad_per_deg, 27.4 * rad_per_deg, l, b);
  EXPECT_NEAR(b / rad_per_deg, 89.37, 0.005);
}

}  // namespace
