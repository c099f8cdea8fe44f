#include "syzygy/reduce/precession.hpp"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>

#include "syzygy/core/units.hpp"

namespace {

using syzygy::rad_per_deg;
using syzygy::rad_per_arcsec;
using syzygy::pi;
using syzygy::two_pi;
constexpr double tb = -0.5000020944558512;       // B1950.0, Julian centuries from J2000.0

// Angle on the sky between two places (radians).
double separation(double a1, double d1, double a2, double d2) {
  double u[3], v[3];
  eraS2c(a1, d1, u);
  eraS2c(a2, d2, v);
  return eraSepp(u, v);
}

TEST(Precession, PublishedExamples) {
  struct Case { bool fk5; double T0, T, alpha, delta, alpha_out, delta_out; };  // degrees
  const Case cases[] = {
      {true, 0.0, 0.28867049966, 41.0499417, 49.2284667, 41.5430861, 49.3492074},
      {false, tb, 0.0, 0.0, 0.0, 0.6403816, 0.2783405},
      {true, tb, 0.0, 0.0, 0.0, 0.6405269, 0.2784015},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.fk5 ? "FK5 " : "FK4 ") << c.T0 << " -> " << c.T);
    double alpha = c.alpha * rad_per_deg, delta = c.delta * rad_per_deg;
    (c.fk5 ? syzygy::precess_fk5 : syzygy::precess_fk4)(c.T0, c.T, alpha, delta);
    EXPECT_NEAR(alpha / rad_per_deg, c.alpha_out, 0.5e-7);  // half a unit of the 7th decimal
    EXPECT_NEAR(delta / rad_per_deg, c.delta_out, 0.5e-7);
  }
  // 0.0775 s - 0.085 s * 0.5000021 = 0.0349998 s of time.
  EXPECT_NEAR(syzygy::equinox_correction(tb) / (15.0 * rad_per_arcsec), 0.0349998, 0.5e-7);
  EXPECT_NEAR(syzygy::equinox_correction(tb), 2.5452e-6, 1e-10);  // 2.54526e-6, printed cut short
}

TEST(Precession, ZeroIntervalReducesRightAscension) {
  for (auto precess : {syzygy::precess_fk5, syzygy::precess_fk4})
    for (double alpha_in : {-0.5, 0.0, 1.0, 7.0, -1e-17}) {
      SCOPED_TRACE(testing::Message() << "alpha = " << alpha_in);
      double alpha = alpha_in, delta = 0.3;
      precess(0.4, 0.4, alpha, delta);
      EXPECT_GE(alpha, 0.0);
      EXPECT_LT(alpha, two_pi);
      EXPECT_NEAR(std::remainder(alpha - alpha_in, two_pi), 0.0, 1e-15);
      EXPECT_NEAR(delta, 0.3, 1e-15);
    }
}

TEST(Precession, Fk5AgreesWithErfaOver4Centuries) {
  // Same IAU 1976 expressions on both sides: only rounding separates them
  // (largest difference seen 4e-10 arcsec).
  for (double T0 : {-2.0, -0.7, 0.0, 1.0, 2.0})
    for (double T = -2.0; T <= 2.0; T += 0.25)
      for (double a = 0.0; a < 360.0; a += 30.0)
        for (double d = -85.0; d <= 85.0; d += 17.0) {
          SCOPED_TRACE(testing::Message() << T0 << " -> " << T << " at " << a << ", " << d);
          double zeta, z, theta, r[3][3], u[3], ref[3];
          eraPrec76(2451545.0, 36525.0 * T0, 2451545.0, 36525.0 * T, &zeta, &z, &theta);
          eraIr(r);
          eraRz(-zeta, r);
          eraRy(theta, r);
          eraRz(-z, r);
          eraS2c(a * rad_per_deg, d * rad_per_deg, u);
          eraRxp(r, u, ref);
          double alpha = a * rad_per_deg, delta = d * rad_per_deg;
          syzygy::precess_fk5(T0, T, alpha, delta);
          ASSERT_GE(alpha, 0.0);
          ASSERT_LT(alpha, two_pi);
          eraS2c(alpha, delta, u);
          EXPECT_LT(eraSepp(u, ref) / rad_per_arcsec, 1e-6);
        }
}

TEST(Precession, PlaceCarriedOntoThePole) {
  // The place that the precession angles (from ERFA) carry onto the pole of T:
  // the sine of the new declination can round past 1, which must still give
  // the pole, never NaN.
  for (int j = -400; j <= 400; ++j) {
    const double T = j / 200.0;
    double zeta, z, theta;
    eraPrec76(2451545.0, 0.0, 2451545.0, 36525.0 * T, &zeta, &z, &theta);
    double alpha = -zeta, delta = pi / 2.0 - theta;
    syzygy::precess_fk5(0.0, T, alpha, delta);
    SCOPED_TRACE(testing::Message() << "T = " << T);
    ASSERT_FALSE(std::isnan(delta));
    EXPECT_NEAR(delta, pi / 2.0, 1e-7);  // asin resolves 1.5e-8 rad next to 1
  }
}

struct CatalogueStar {
  const char* name;
  int h, m;
  double s;
  char sign;
  int d, dm;
  double ds;
  double pm_ra_mas, pm_dec_mas;  // J2000.0/FK5, mas per Julian year, ra times cos dec
};
constexpr CatalogueStar catalogue[] = {
    {"Sirius", 6, 45, 8.917, '-', 16, 42, 58.02, -546.01, -1223.07},
    {"Vega", 18, 36, 56.336, '+', 38, 47, 1.28, 200.94, 286.23},
    {"Polaris", 2, 31, 49.09, '+', 89, 15, 50.8, 44.48, -11.85},
    {"Arcturus", 14, 15, 39.67, '+', 19, 10, 56.7, -1093.39, -2000.06},
    {"Canopus", 6, 23, 57.11, '-', 52, 41, 44.4, 19.93, 23.24},
    {"Barnard's star", 17, 57, 48.50, '+', 4, 41, 36.2, -798.58, 10328.12},
    {"sigma Octantis", 21, 8, 46.86, '-', 88, 57, 23.4, 25.96, 4.99},
};
constexpr double julian_centuries_per_tropical_year = 365.242198781 / 36525.0;

TEST(FkConversion, CatalogueStarsAgreeWithErfa) {
  // The oracle uses the full matrix method with rigorous space motion and E-terms
  // in vector form; here the E-terms are first order, proper motion is linear in
  // alpha and delta, and the FK4 angles replace the FK4 matrix. Largest
  // difference seen: 0.014" (Arcturus, FK4 to FK5).
  for (const CatalogueStar& s : catalogue) {
    SCOPED_TRACE(s.name);
    double ra, dec;
    eraTf2a('+', s.h, s.m, s.s, &ra);
    eraAf2a(s.sign, s.d, s.dm, s.ds, &dec);
    const double pm_ra = s.pm_ra_mas / 1000.0 * rad_per_arcsec / std::cos(dec);  // rad per year
    const double pm_dec = s.pm_dec_mas / 1000.0 * rad_per_arcsec;
    double ra4, dec4, pm_ra4, pm_dec4, px, rv;  // FK4: rad per tropical year
    eraFk524(ra, dec, pm_ra, pm_dec, 0.0, 0.0, &ra4, &dec4, &pm_ra4, &pm_dec4, &px, &rv);

    double alpha = ra, delta = dec;
    syzygy::fk5_to_fk4(alpha, delta, 100.0 * pm_ra, 100.0 * pm_dec);
    EXPECT_LT(separation(alpha, delta, ra4, dec4) / rad_per_arcsec, 0.02);

    double ra5, dec5, pm_ra5, pm_dec5;
    eraFk425(ra4, dec4, pm_ra4, pm_dec4, 0.0, 0.0, &ra5, &dec5, &pm_ra5, &pm_dec5, &px, &rv);
    alpha = ra4;
    delta = dec4;
    syzygy::fk4_to_fk5(alpha, delta, pm_ra4 / julian_centuries_per_tropical_year,
                       pm_dec4 / julian_centuries_per_tropical_year);
    EXPECT_LT(separation(alpha, delta, ra5, dec5) / rad_per_arcsec, 0.02);
    // Without the equinox drift carried by the FK4 proper motion, alpha would
    // fall 0.0425 s short (0.64" cos dec): the agreement above rules that out.
  }
}

TEST(FkConversion, WholeSkyWithoutProperMotionAgreesWithErfa) {
  // Largest difference seen 0.006" (first-order E-terms, FK4 angles).
  for (double a = 0.0; a < 360.0; a += 15.0)
    for (double d = -89.5; d <= 89.5; d += 4.975) {
      SCOPED_TRACE(testing::Message() << a << ", " << d);
      double ref_a, ref_d, pr, pd, px, rv;
      double alpha = a * rad_per_deg, delta = d * rad_per_deg;
      eraFk425(alpha, delta, 0.0, 0.0, 0.0, 0.0, &ref_a, &ref_d, &pr, &pd, &px, &rv);
      syzygy::fk4_to_fk5(alpha, delta, 0.0, 0.0);
      EXPECT_LT(separation(alpha, delta, ref_a, ref_d) / rad_per_arcsec, 0.01);
      alpha = a * rad_per_deg;
      delta = d * rad_per_deg;
      eraFk524(alpha, delta, 0.0, 0.0, 0.0, 0.0, &ref_a, &ref_d, &pr, &pd, &px, &rv);
      syzygy::fk5_to_fk4(alpha, delta, 0.0, 0.0);
      EXPECT_LT(separation(alpha, delta, ref_a, ref_d) / rad_per_arcsec, 0.01);
    }
}

TEST(FkConversion, PolesGiveFinitePlaces) {
  // At a pole the E-terms keep alpha and shift delta only, so the part of their
  // 0.34" displacement across the meridian is lost; within 0.34" of a pole the
  // first-order formula breaks down (a large turn in alpha). Largest difference
  // seen over alpha in steps of 0.1 rad: 0.69" (FK4 to FK5), 0.08" (FK5 to FK4).
  for (double sign : {1.0, -1.0})
    for (double alpha_in : {0.0, 1.0, 3.3, 5.0})
      for (double off : {0.0, 1e-12, 1e-8, 1e-6}) {
        SCOPED_TRACE(testing::Message() << "alpha " << alpha_in << ", pole " << sign << ", off "
                                        << off);
        const double delta_in = sign * (pi / 2.0 - off);
        double alpha = alpha_in, delta = delta_in, ref_a, ref_d, pr, pd, px, rv;
        syzygy::fk4_to_fk5(alpha, delta, 0.0, 0.0);
        ASSERT_TRUE(std::isfinite(alpha) && std::isfinite(delta));
        EXPECT_LE(std::fabs(delta), pi / 2.0);
        eraFk425(alpha_in, delta_in, 0.0, 0.0, 0.0, 0.0, &ref_a, &ref_d, &pr, &pd, &px, &rv);
        EXPECT_LT(separation(alpha, delta, ref_a, ref_d) / rad_per_arcsec, 0.75);

        // The FK4 pole in FK5 coordinates: fk5_to_fk4 meets the pole at its last step.
        alpha = alpha_in;
        delta = sign * pi / 2.0;
        syzygy::precess_fk5(tb, 0.0, alpha, delta);
        alpha += syzygy::equinox_correction(tb);
        const double a5 = alpha, d5 = delta;
        syzygy::fk5_to_fk4(alpha, delta, 0.0, 0.0);
        ASSERT_TRUE(std::isfinite(alpha) && std::isfinite(delta));
        EXPECT_LE(std::fabs(delta), pi / 2.0);
        eraFk524(a5, d5, 0.0, 0.0, 0.0, 0.0, &ref_a, &ref_d, &pr, &pd, &px, &rv);
        EXPECT_LT(separation(alpha, delta, ref_a, ref_d) / rad_per_arcsec, 0.75);
      }
}

}  // namespace
