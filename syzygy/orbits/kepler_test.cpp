#include "syzygy/orbits/kepler.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "syzygy/core/units.hpp"

namespace {

using syzygy::pi;
constexpr double k_gauss = 0.01720209895;  // AU^1.5 per day

// Eccentric anomaly of true anomaly v in an ellipse of eccentricity e.
double eccentric_anomaly(double v, double e) {
  return 2.0 * std::atan(std::sqrt((1.0 - e) / (1.0 + e)) * std::tan(v / 2.0));
}

TEST(TrueAnomalyElliptic, SatisfiesKeplersEquation) {
  // Includes both sides of the cubic starting value (used for e > 0.97, |M| < 0.6).
  const double eccentricities[] = {0.0,  0.05, 0.2,   0.4,  0.6,   0.8,  0.9,
                                   0.95, 0.97, 0.971, 0.98, 0.985, 0.99};
  for (double e : eccentricities)
    for (int j = 0; j <= 2000; ++j) {
      const double M = 2.0 * pi * j / 2000.0;  // a full turn, M = 2pi included
      const double v = syzygy::true_anomaly_elliptic(M, e);
      SCOPED_TRACE(testing::Message() << "e = " << e << ", M = " << M);
      ASSERT_LE(std::fabs(v), pi);
      const double E = eccentric_anomaly(v, e);
      EXPECT_NEAR(std::remainder(E - e * std::sin(E) - M, 2.0 * pi), 0.0, 1e-9);  // radians
    }
}

TEST(TrueAnomalyElliptic, ReferencePoints) {
  for (double e : {0.0, 0.3, 0.97, 0.99}) {
    SCOPED_TRACE(testing::Message() << "e = " << e);
    EXPECT_NEAR(syzygy::true_anomaly_elliptic(0.0, e), 0.0, 1e-12);
    EXPECT_NEAR(syzygy::true_anomaly_elliptic(pi, e), -pi, 1e-12);  // pi reduces to -pi
    EXPECT_NEAR(syzygy::true_anomaly_elliptic(2.0 * pi + 0.3, e),
                syzygy::true_anomaly_elliptic(0.3, e), 1e-12);
    EXPECT_NEAR(syzygy::true_anomaly_elliptic(-0.3, e), -syzygy::true_anomaly_elliptic(0.3, e),
                1e-12);
  }
  // Circular orbit: true and mean anomaly coincide.
  EXPECT_NEAR(syzygy::true_anomaly_elliptic(1.234, 0.0), 1.234, 1e-15);
  // Quarter period from perihelion at e = 0.5: E - 0.5 sin E = pi/2, E = 2.0209799 rad.
  EXPECT_NEAR(eccentric_anomaly(syzygy::true_anomaly_elliptic(pi / 2.0, 0.5), 0.5), 2.0209799,
              1e-7);
}

// Root of s^3 + 3s = W in closed form.
double barker_root(double W) {
  const double h = std::sqrt(W * W / 4.0 + 1.0);
  return std::cbrt(W / 2.0 + h) + std::cbrt(W / 2.0 - h);
}

TEST(TrueAnomalyParabolic, SolvesBarkersEquation) {
  struct Case { double dt, q; };  // Julian centuries, AU
  const Case cases[] = {{0.0, 1.0},     {0.001, 0.5},  {-0.001, 0.5}, {0.01, 1.0},
                        {-0.05, 0.1},   {0.2, 2.0},    {1.0, 0.05},   {-3.0, 0.3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dt = " << c.dt << ", q = " << c.q);
    const double W = 3.0 * k_gauss / std::sqrt(2.0) * 36525.0 * c.dt / std::pow(c.q, 1.5);
    const double v = syzygy::true_anomaly_parabolic(c.dt, c.q);
    EXPECT_NEAR(v, 2.0 * std::atan(barker_root(W)), 1e-9);
    EXPECT_NEAR(syzygy::true_anomaly_parabolic(-c.dt, c.q), -v, 1e-12);
  }
  EXPECT_EQ(syzygy::true_anomaly_parabolic(0.0, 1.0), 0.0);
}

TEST(KeplerSolvers, IterationCapEndsHopelessInput) {
  // NaN never meets the tolerance: each solver must stop at its cap and return.
  EXPECT_TRUE(std::isnan(syzygy::true_anomaly_elliptic(NAN, 0.5)));
  EXPECT_TRUE(std::isnan(syzygy::true_anomaly_elliptic(1.0, NAN)));
  EXPECT_TRUE(std::isnan(syzygy::true_anomaly_parabolic(NAN, 1.0)));
  EXPECT_TRUE(std::isnan(syzygy::true_anomaly_near_parabolic(NAN, 1.0, 1.0)));
  // A time so far from perihelion that the capped Newton loop is still descending
  // from W/3: its last estimate is already within 1e-10 rad of the limit pi.
  EXPECT_NEAR(syzygy::true_anomaly_parabolic(1e30, 1.0), pi, 1e-10);
  EXPECT_NEAR(syzygy::true_anomaly_parabolic(-1e30, 1.0), -pi, 1e-10);
}

// True anomaly from the elliptic or hyperbolic Kepler equation, as an independent
// reference for the near-parabolic series (a = q / |1 - e|).
double reference_anomaly(double dt, double q, double e) {
  const double a = q / std::fabs(1.0 - e);
  const double M = k_gauss * 36525.0 * dt / std::pow(a, 1.5);
  if (e < 1.0) {
    double E = M;
    for (int n = 0; n < 200; ++n) E -= (E - e * std::sin(E) - M) / (1.0 - e * std::cos(E));
    return 2.0 * std::atan(std::sqrt((1.0 + e) / (1.0 - e)) * std::tan(E / 2.0));
  }
  double H = std::asinh(M / e);
  for (int n = 0; n < 200; ++n) H -= (e * std::sinh(H) - H - M) / (e * std::cosh(H) - 1.0);
  return 2.0 * std::atan(std::sqrt((e + 1.0) / (e - 1.0)) * std::tanh(H / 2.0));
}

TEST(TrueAnomalyNearParabolic, AgreesWithKeplersEquationNearPerihelion) {
  // Within |1 - e|/(1 + e) tan^2(v/2) < 0.3 the series converges; beyond it the
  // result is only the last pass of a truncated series.
  const double eccentricities[] = {0.98, 0.995, 0.9999, 1.0001, 1.005, 1.02, 1.1};
  const double times[] = {0.0005, 0.002, -0.004, 0.01, 0.03};  // centuries
  for (double e : eccentricities)
    for (double q : {0.3, 1.0, 2.5})
      for (double dt : times) {
        const double ref = reference_anomaly(dt, q, e);
        const double t2 = std::pow(std::tan(ref / 2.0), 2.0);
        if (std::fabs(1.0 - e) / (1.0 + e) * t2 > 0.3) continue;
        SCOPED_TRACE(testing::Message() << "e = " << e << ", q = " << q << ", dt = " << dt);
        EXPECT_NEAR(syzygy::true_anomaly_near_parabolic(dt, q, e), ref, 1e-8);  // radians
      }
}

TEST(TrueAnomalyNearParabolic, ParabolaAndSymmetry) {
  for (double dt : {0.001, -0.02, 0.3}) {
    SCOPED_TRACE(testing::Message() << "dt = " << dt);
    // e = 1: the series has one term and reproduces the parabolic solver.
    EXPECT_NEAR(syzygy::true_anomaly_near_parabolic(dt, 0.7, 1.0),
                syzygy::true_anomaly_parabolic(dt, 0.7), 1e-9);
    EXPECT_NEAR(syzygy::true_anomaly_near_parabolic(-dt, 0.7, 1.02),
                -syzygy::true_anomaly_near_parabolic(dt, 0.7, 1.02), 1e-12);
  }
  EXPECT_EQ(syzygy::true_anomaly_near_parabolic(0.0, 0.7, 1.05), 0.0);
  // Far out on a hyperbola the series stops at its term limit: still a finite angle.
  const double v = syzygy::true_anomaly_near_parabolic(5.0, 0.5, 1.5);
  EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
