#include "syzygy/reduce/nutation.hpp"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "syzygy/time/sidereal.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/reduce/internal/nutation_series.hpp"

namespace {

using syzygy::rad_per_arcsec;
using syzygy::two_pi;

TEST(Nutation, PublishedExamples) {
  struct Case { double T, dpsi, deps; };  // arcsec, 4 decimals as printed
  const Case cases[] = {
      {0.0, -13.9232, -5.7739},
      {-0.127296372348, -3.7879, 9.4425},  // JD 2446895.5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "T = " << c.T);
    double dpsi = NAN, deps = NAN;
    syzygy::nutation(c.T, dpsi, deps);
    EXPECT_NEAR(dpsi / rad_per_arcsec, c.dpsi, 0.5e-4);  // half a unit in the last digit
    EXPECT_NEAR(deps / rad_per_arcsec, c.deps, 0.5e-4);
  }
}

TEST(MeanObliquity, PublishedExamples) {
  EXPECT_DOUBLE_EQ(syzygy::mean_obliquity(0), 0.40909280422232897);  // 84381.448"
  EXPECT_NEAR(syzygy::mean_obliquity(-0.127296372348) / rad_per_arcsec, 84387.4066, 0.5e-4);
}

// Sweep of 1900-2100 every 7.3 days (10001 instants), T in Julian centuries.
template <class F>
void sweep_1900_2100(F check) {
  for (int i = 0; i <= 10000; ++i) check(-1.0 + 2.0 * i / 10000);
}

TEST(Nutation, AgreesWithFullSeries) {
  // ERFA's nutation: the same theory with all 106 terms. The 43 terms left out
  // have amplitudes of 0.0001-0.0002" each (0.0003" in one case); the largest
  // differences measured over 1900-2100 are 0.0026" in dpsi and 0.0014" in deps.
  double worst_psi = 0, worst_eps = 0;
  sweep_1900_2100([&](double T) {
    double dpsi, deps, ref_dpsi, ref_deps;
    syzygy::nutation(T, dpsi, deps);
    eraNut80(2451545.0, 36525.0 * T, &ref_dpsi, &ref_deps);
    worst_psi = std::max(worst_psi, std::fabs(dpsi - ref_dpsi) / rad_per_arcsec);
    worst_eps = std::max(worst_eps, std::fabs(deps - ref_deps) / rad_per_arcsec);
    EXPECT_NEAR(dpsi, ref_dpsi, 0.004 * rad_per_arcsec) << T;
    EXPECT_NEAR(deps, ref_deps, 0.002 * rad_per_arcsec) << T;
  });
  std::printf("nutation vs ERFA: %.5f\" dpsi, %.5f\" deps\n", worst_psi, worst_eps);
}

TEST(MeanObliquity, AgreesWithCubic) {
  // ERFA's mean obliquity is the cubic of 1976; the degree-ten polynomial
  // departs from it by 0.0057" per century in the linear term and by less in
  // the higher ones. Largest difference measured over 1900-2100: 0.0063".
  double worst = 0;
  sweep_1900_2100([&](double T) {
    const double eps = syzygy::mean_obliquity(T);
    const double ref = eraObl80(2451545.0, 36525.0 * T);
    worst = std::max(worst, std::fabs(eps - ref) / rad_per_arcsec);
    EXPECT_NEAR(eps, ref, 0.01 * rad_per_arcsec) << T;
  });
  std::printf("mean obliquity vs ERFA: %.5f\"\n", worst);
}

TEST(MeanSiderealTime, AgreesWithGmst82) {
  // The same 1982 expression, its daily rate written as 360.98564736629 deg:
  // that is 3.7e-12 deg/day above the exact rate, 3.2e-5 s of time per century.
  // Largest difference measured over 1900-2100: 3.4e-5 s; bound 5e-5 s.
  constexpr double second_of_time = two_pi / 86400;
  double worst = 0;
  sweep_1900_2100([&](double T) {
    const double gmst = syzygy::mean_sidereal_time(T);
    const double ref = eraGmst82(2451545.0, 36525.0 * T);
    const double diff = std::remainder(gmst - ref, two_pi) / second_of_time;
    worst = std::max(worst, std::fabs(diff));
    EXPECT_NEAR(diff, 0.0, 5e-5) << T;
  });
  std::printf("GMST vs ERFA: %.2e s\n", worst);
}

TEST(ApparentSiderealTime, AgreesWithGst94) {
  // ERFA: the same mean sidereal time plus its 1994 equation of the equinoxes,
  // on the full 1980 nutation and with the terms in the Moon's node (0.00264"
  // sin, 0.000063" sin 2): those terms and the 63 of 106 nutation terms make
  // the difference. UT and TT taken equal on both sides.
  constexpr double second_of_time = two_pi / 86400;
  double worst = 0;
  sweep_1900_2100([&](double T) {
    const double gast = syzygy::apparent_sidereal_time(T, T);
    const double ref = eraGmst82(2451545.0, 36525.0 * T) + eraEqeq94(2451545.0, 36525.0 * T);
    const double diff = std::remainder(gast - ref, two_pi) / second_of_time;
    worst = std::max(worst, std::fabs(diff));
    EXPECT_NEAR(diff, 0.0, 5e-4) << T;
  });
  std::printf("GAST vs ERFA: %.2e s\n", worst);
}

// The vectorised sines and cosines against the scalar path (libm) from 4000 BC
// to AD 8000: both angles within 1e-15 rad (in practice far closer, the
// series being a few 1e-5 rad).
TEST(Nutation, VectorPathWithinBoundsOfTheScalarPath) {
  double worst = 0;
  for (double T = -60; T <= 60; T += 0.00917) {
    double dpsi, deps, dpsi_libm, deps_libm;
    syzygy::nutation(T, dpsi, deps);
    syzygy::internal::nutation_with(T, syzygy::internal::series_sincos_libm, dpsi_libm, deps_libm);
    worst = std::fmax(worst, std::fmax(std::fabs(dpsi - dpsi_libm), std::fabs(deps - deps_libm)));
  }
  EXPECT_LE(worst, 1e-15);
  std::printf("largest difference from the scalar path: %.3g rad\n", worst);
}

}  // namespace
