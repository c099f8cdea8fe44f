#include "syzygy/ephem/moon.hpp"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "syzygy/core/units.hpp"
#include "syzygy/ephem/internal/moon_series.hpp"

namespace {

using syzygy::rad_per_deg;
using syzygy::rad_per_arcsec;
using syzygy::two_pi;

TEST(MoonPosition, PublishedExample) {
  // JD 2448724.5.
  const double T = -0.077221081451;
  syzygy::SphericalCoord moon{NAN, NAN, NAN};
  syzygy::moon_position(T, moon);
  // The published longitude sum includes the additive terms: lambda - L'.
  const double Lp = 218.3164591 + T * (481267.88134236 + T * (-0.0013268 + T * (1.855835e-6 + T * 1.53388e-8)));
  EXPECT_NEAR(std::remainder(moon.longitude / rad_per_deg - Lp, 360.0), -1.127526, 0.5e-6);  // degrees
  EXPECT_NEAR(syzygy::moon_distance_terms(), -16590.875, 0.5e-3);  // km
  EXPECT_NEAR(moon.longitude / rad_per_deg, 133.16266, 0.5e-5);
  EXPECT_NEAR(moon.latitude / rad_per_deg, -3.229127, 0.5e-6);
  EXPECT_NEAR(moon.radius, 368409.68, 0.005);
}

TEST(MoonArguments, AtJ2000) {
  double omega = NAN, d = NAN, m = NAN, mp = NAN, f = NAN, e = NAN;
  syzygy::moon_arguments(0, omega, d, m, mp, f, e);
  EXPECT_NEAR(omega / rad_per_deg, 125.044555, 1e-12);
  EXPECT_NEAR(d / rad_per_deg, 297.8502042, 1e-12);
  EXPECT_NEAR(m / rad_per_deg, 357.5291092, 1e-12);
  EXPECT_NEAR(mp / rad_per_deg, 134.9634114, 1e-12);
  EXPECT_NEAR(f / rad_per_deg, 93.2720993, 1e-12);
  EXPECT_EQ(e, 1.0);
}

TEST(MoonArguments, ReducedAndSeriesIndependent) {
  // The arguments are reduced to [0, 2pi) and are not disturbed by a
  // moon_position call for another instant.
  double o1, d1, m1, mp1, f1, e1;
  syzygy::moon_arguments(-7.3, o1, d1, m1, mp1, f1, e1);
  for (double a : {o1, d1, m1, mp1, f1}) {
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, two_pi);
  }
  syzygy::SphericalCoord moon;
  syzygy::moon_position(0.4, moon);
  double o2, d2, m2, mp2, f2, e2;
  syzygy::moon_arguments(-7.3, o2, d2, m2, mp2, f2, e2);
  EXPECT_EQ(d1, d2);
  EXPECT_EQ(e1, e2);
  EXPECT_NEAR(e1, 1 + 0.002516 * 7.3 - 7.4e-6 * 7.3 * 7.3, 1e-15);
}

TEST(MoonPosition, AgreesWithIndependentLunarTheory) {
  // ERFA's Moon (the same lunar theory truncated differently, with its own
  // argument polynomials), turned to the mean ecliptic and equinox of date.
  // The largest differences measured over 1900-2100 (10-day steps) are 0.81"
  // in longitude, 0.11" in latitude and 0.19 km in distance, from the small
  // terms that one truncation keeps and the other drops; the bounds leave room
  // above those and stay below the size of the smaller terms kept (0.000294 deg
  // = 1.06" in longitude, 0.000107 deg = 0.39" in latitude, 1.1 km in distance),
  // so a wrong sign or multiple in any but the last few rows is caught.
  constexpr double au_km = ERFA_DAU / 1000;  // km, IAU 2012
  double worst_l = 0, worst_b = 0, worst_r = 0;
  bool above_two_pi = false;
  for (double jd = 2415020.5; jd <= 2488070.5; jd += 10.0) {
    const double T = (jd - 2451545.0) / 36525;
    syzygy::SphericalCoord moon;
    syzygy::moon_position(T, moon);
    ASSERT_GE(moon.longitude, 0.0);
    ASSERT_LT(moon.longitude, two_pi + 7 * rad_per_deg);
    above_two_pi = above_two_pi || moon.longitude >= two_pi;

    double pv[2][3], rm[3][3], p[3], lon, lat;
    eraMoon98(jd, 0.0, pv);
    eraEcm06(jd, 0.0, rm);
    eraRxp(rm, pv[0], p);
    eraC2s(p, &lon, &lat);
    const double dl = std::remainder(moon.longitude - lon, two_pi) / rad_per_arcsec;
    const double db = (moon.latitude - lat) / rad_per_arcsec;
    const double dr = moon.radius - eraPm(p) * au_km;
    worst_l = std::max(worst_l, std::fabs(dl));
    worst_b = std::max(worst_b, std::fabs(db));
    worst_r = std::max(worst_r, std::fabs(dr));
    EXPECT_LT(std::fabs(dl), 1.0) << jd;
    EXPECT_LT(std::fabs(db), 0.3) << jd;
    EXPECT_LT(std::fabs(dr), 0.5) << jd;
  }
  EXPECT_TRUE(above_two_pi);  // the longitude is not reduced from above
  RecordProperty("worst_longitude_arcsec", std::to_string(worst_l));
  RecordProperty("worst_latitude_arcsec", std::to_string(worst_b));
  RecordProperty("worst_distance_km", std::to_string(worst_r));
  std::printf("Moon vs ERFA: %.3f\" lon, %.3f\" lat, %.3f km\n", worst_l, worst_b, worst_r);
}

TEST(MoonSemidiameter, PublishedValues) {
  EXPECT_NEAR(syzygy::moon_semidiameter(385000.56), 931.0984, 0.5e-4);
  EXPECT_NEAR(syzygy::moon_semidiameter(358473.4), 1000.0, 1e-9);
}

// The vectorised sines and cosines against the scalar path (libm) from 4000 BC
// to AD 8000: the angles within 1e-15 rad, the distance within 1e-10 km, and
// the three series of the position's arguments from the same pass.
TEST(MoonPosition, VectorPathWithinBoundsOfTheScalarPath) {
  double worst_angle = 0, worst_km = 0;
  for (double T = -60; T <= 60; T += 0.00917) {
    const syzygy::MoonPlace fast = syzygy::moon_place(T);
    const syzygy::MoonPlace slow = syzygy::internal::moon_place_with(T, syzygy::internal::series_sincos_libm);
    worst_angle = std::fmax(worst_angle, std::fabs(fast.position.longitude - slow.position.longitude));
    worst_angle = std::fmax(worst_angle, std::fabs(fast.position.latitude - slow.position.latitude));
    worst_km = std::fmax(worst_km, std::fabs(fast.position.radius - slow.position.radius));
  }
  EXPECT_LE(worst_angle, 1e-15);
  EXPECT_LE(worst_km, 1e-10);
  std::printf("largest difference from the scalar path: %.3g rad, %.3g km\n", worst_angle, worst_km);
}

TEST(MoonSeries, ArgumentFormsAgreeWithThePosition) {
  for (const double T : {-12.3, 0.0, 0.24, 7.7}) {
    const syzygy::MoonPlace place = syzygy::moon_place(T);
    // The distance has no additive terms: the series is the whole offset.
    EXPECT_EQ(place.position.radius, 385000.56 + syzygy::moon_distance_terms(place.args)) << T;
    EXPECT_NEAR(place.position.latitude / rad_per_deg, syzygy::moon_latitude_terms(place.args), 0.004) << T;
  }
}

}  // namespace
