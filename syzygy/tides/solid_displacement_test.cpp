#include "syzygy/tides/solid_displacement.hpp"

#include <cmath>
#include <iterator>
#include <limits>

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

namespace {

using syzygy::SiteDisplacement;
using syzygy::TideSystem;
using syzygy::Vector3;

constexpr double mm = 1e-3;  // m
constexpr double pi = 3.14159265358979323846;

double norm(const Vector3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The two worked cases published with the IERS Conventions' solid-tide routine
// (a site, the Sun and the Moon in the ITRS, a UTC date at 0 h) and the
// displacement it prints. TT = UTC + 32.184 s + (TAI - UTC): 34 s in 2009,
// 35 s after the leap second of 2012 July 1. The routine sums 31 diurnal
// frequency-dependence waves where the published table (and this model) keeps
// the 11 whose radial amplitude reaches 0.05 mm; the 20 small ones left out
// move these cases by up to 0.054 mm (largest difference seen), so the
// comparison is to 0.1 mm. A wrong sign in any out-of-phase or
// latitude-dependence term (0.2-1 mm here) or in a large step-2 wave fails it.
TEST(SolidTide, PublishedCases) {
  struct Case {
    Vector3 site, sun, moon;
    double jd_utc, tai_utc_s;
    Vector3 expected;
  };
  const Case cases[] = {
      {{4075578.385, 931852.890, 4801570.154},
       {137859926952.015, 54228127881.4350, 23509422341.6960},
       {-179996231.920342, -312468450.131567, -169288918.592160},
       2454934.5,  // 2009 April 13, 0 h UTC
       34,
       {0.7700420357108125891e-1, 0.6304056321824967613e-1, 0.5516568152597246810e-1}},
      {{1112189.660, -4842955.026, 3985352.284},
       {-54537460436.2357, 130244288385.279, 56463429031.5996},
       {300396716.912, 243238281.451, 120548075.939},
       2456121.5,  // 2012 July 13, 0 h UTC
       35,
       {-0.2036831479592075833e-1, 0.5658254776225972449e-1, -0.7597679676871742227e-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "JD " << c.jd_utc);
    const SiteDisplacement d = syzygy::solid_tide_displacement(c.site, c.sun, c.moon, c.jd_utc,
                                                               (32.184 + c.tai_utc_s) / 86400, 0.0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d.itrs[i], c.expected[i], 0.1 * mm) << "component " << i;
    // The local components are the same vector on other axes.
    const double local = std::sqrt(d.local.east * d.local.east + d.local.north * d.local.north + d.local.up * d.local.up);
    EXPECT_NEAR(local, norm(d.itrs), 1e-12);
  }
}

// The Moon straight overhead or underfoot of a site on the equator, the Sun
// too far to matter: the difference from a Moon equally far away is the
// Moon's step-1 displacement alone (the step-2 waves, the same in both,
// cancel). Overhead: up = f2 h2(0) + f3 h3, f2 = m a^4/R^3, f3 = f2 a/R,
// h2(0) = 0.6078 + 0.0003 at the equator, with the semidiurnal lag of the
// horizontal response 1.5 * 0.0007 f2 toward the east; underfoot the odd
// degree-3 part changes sign.
TEST(SolidTide, MoonAtZenithAndNadir) {
  const double a = 6378136.6, dist = 3.844e8, m = 0.0123000371;
  const double f2 = m * a * std::pow(a / dist, 3), f3 = f2 * a / dist;
  const Vector3 site{a, 0, 0}, far_sun{1e30, 0, 0}, far_moon{0, 1e30, 0};
  const double jd = 2451545.0, ut = 0.3;
  const SiteDisplacement base = syzygy::solid_tide_displacement(site, far_sun, far_moon, jd, 0, ut);
  struct Case {
    double x, up;
  };
  const Case cases[] = {{dist, f2 * 0.6081 + f3 * 0.292}, {-dist, f2 * 0.6081 - f3 * 0.292}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Moon at x = " << c.x);
    const SiteDisplacement d = syzygy::solid_tide_displacement(site, far_sun, {c.x, 0, 0}, jd, 0, ut);
    EXPECT_NEAR(d.local.up - base.local.up, c.up, 1e-9);
    EXPECT_NEAR(d.local.east - base.local.east, 1.5 * 0.0007 * f2, 1e-9);
    EXPECT_NEAR(d.local.north - base.local.north, 0, 1e-9);
  }
  // With both bodies out of reach only the step-2 waves are left: at most
  // 13 mm, whatever the bodies' directions.
  const SiteDisplacement other = syzygy::solid_tide_displacement(site, {0, 0, -1e30}, {-1e30, 0, 0}, jd, 0, ut);
  EXPECT_LT(norm(base.itrs), 13 * mm);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(other.itrs[i], base.itrs[i], 1e-15);
}

// Turning the site, the Sun and the Moon together about the polar axis by an
// angle, with the sidereal time set back by the same angle (the Earth turned
// the other way under a fixed sky), turns the displacement by that angle.
// Catches a sign or frame slip between the Earth-fixed geometry and the
// sidereal phase of the diurnal waves.
TEST(SolidTide, TurnsWithTheEarth) {
  auto turn = [](const Vector3& v, double t) {
    return Vector3{v[0] * std::cos(t) - v[1] * std::sin(t), v[0] * std::sin(t) + v[1] * std::cos(t), v[2]};
  };
  const Vector3 site{1112189.660, -4842955.026, 3985352.284};
  const Vector3 sun{-54537460436.2357, 130244288385.279, 56463429031.5996};
  const Vector3 moon{300396716.912, 243238281.451, 120548075.939};
  const double jd = 2456121.5, ut = 0.25;
  const SiteDisplacement d0 = syzygy::solid_tide_displacement(site, sun, moon, jd, 0, ut);
  for (double t : {0.7, -2.0, pi}) {
    SCOPED_TRACE(testing::Message() << "angle " << t);
    const SiteDisplacement d =
        syzygy::solid_tide_displacement(turn(site, t), turn(sun, t), turn(moon, t), jd, 0, ut - t / (2 * pi));
    const Vector3 expected = turn(d0.itrs, t);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d.itrs[i], expected[i], 1e-9);
    EXPECT_NEAR(d.local.up, d0.local.up, 1e-9);
    EXPECT_NEAR(d.local.north, d0.local.north, 1e-9);
  }
}

// The mean-tide displacement averages to zero: over a nodal cycle (18.6
// years) the tide-free displacement averages to the permanent part that the
// mean-tide variant leaves out. Sun (eraEpv00) and Moon (eraMoon98) from
// ERFA, turned to the Earth-fixed frame with its IAU 2000B rotation (no polar
// motion, UT1 = TT: neither matters to a 19-year mean). Sampled every 0.6197 d,
// a step no tidal period divides. Largest mean seen: 0.07 mm; the permanent
// part is up to 121 mm up and 25 mm north, so a sign slip fails by far.
TEST(SolidTide, MeanTideAveragesToZero) {
  const Vector3 sites[] = {
      {6378137.0, 0, 0},                         // equator
      {4075578.385, 931852.890, 4801570.154},    // 49 N
      {0, 0, -6356752.3},                        // south pole
      {-2281621.0, -1453595.0, -5756961.0},      // 65 S
  };
  constexpr int site_count = std::size(sites);
  const double step = 0.6197, span = 18.61 * 365.25;
  const int n = static_cast<int>(span / step);
  double sum_free[site_count][3] = {}, sum_mean[site_count][3] = {};
  for (int k = 0; k < n; ++k) {
    const double jd2 = k * step;
    double pvh[2][3], pvb[2][3], pvm[2][3], rc2t[3][3];
    eraEpv00(2451545.0, jd2, pvh, pvb);
    eraMoon98(2451545.0, jd2, pvm);
    eraC2t00b(2451545.0, jd2, 2451545.0, jd2, 0, 0, rc2t);
    double sun_gcrs[3], moon_gcrs[3], sun_itrs[3], moon_itrs[3];
    for (int i = 0; i < 3; ++i) {
      sun_gcrs[i] = -pvh[0][i] * ERFA_DAU;
      moon_gcrs[i] = pvm[0][i] * ERFA_DAU;
    }
    eraRxp(rc2t, sun_gcrs, sun_itrs);
    eraRxp(rc2t, moon_gcrs, moon_itrs);
    const Vector3 sun{sun_itrs[0], sun_itrs[1], sun_itrs[2]};
    const Vector3 moon{moon_itrs[0], moon_itrs[1], moon_itrs[2]};
    const double ut = jd2 + 0.5 - std::floor(jd2 + 0.5);
    for (int j = 0; j < site_count; ++j) {
      const SiteDisplacement f = syzygy::solid_tide_displacement(sites[j], sun, moon, 2451545.0, jd2, ut);
      const SiteDisplacement m =
          syzygy::solid_tide_displacement(sites[j], sun, moon, 2451545.0, jd2, ut, TideSystem::mean_tide);
      const double fl[3] = {f.local.east, f.local.north, f.local.up}, ml[3] = {m.local.east, m.local.north, m.local.up};
      for (int i = 0; i < 3; ++i) sum_free[j][i] += fl[i], sum_mean[j][i] += ml[i];
    }
  }
  for (int j = 0; j < site_count; ++j) {
    SCOPED_TRACE(testing::Message() << "site z = " << sites[j][2]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(sum_mean[j][i] / n, 0, 0.2 * mm) << "component " << i;
    // The tide-free mean is the permanent part: at least 25 mm on the local axes.
    EXPECT_GT(std::fabs(sum_free[j][1] / n) + std::fabs(sum_free[j][2] / n), 25 * mm);
  }
}

// Input outside the model: NaN in every component; the poles are ordinary sites.
TEST(SolidTide, Domain) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Vector3 sun{137859926952.015, 54228127881.4350, 23509422341.6960};
  const Vector3 moon{-179996231.920342, -312468450.131567, -169288918.592160};
  const Vector3 site{4075578.385, 931852.890, 4801570.154};
  struct Case {
    const char* what;
    Vector3 site, sun, moon;
    double jd, ut;
  };
  const Case bad[] = {
      {"NaN site", {nan, 0, 0}, sun, moon, 2454934.5, 0},
      {"NaN time", site, sun, moon, nan, 0},
      {"infinite UT fraction", site, sun, moon, 2454934.5, INFINITY},
      {"Moon at the centre", site, sun, {0, 0, 0}, 2454934.5, 0},
      {"site at the centre", {0, 0, 0}, sun, moon, 2454934.5, 0},
      {"site 30 km up", {6408137.0, 0, 0}, sun, moon, 2454934.5, 0},
      {"site 13 km down", {6365137.0, 0, 0}, sun, moon, 2454934.5, 0},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.what);
    const SiteDisplacement d = syzygy::solid_tide_displacement(c.site, c.sun, c.moon, c.jd, 0, c.ut);
    for (double v : {d.itrs[0], d.itrs[1], d.itrs[2], d.local.east, d.local.north, d.local.up})
      EXPECT_TRUE(std::isnan(v));
  }
  for (double z : {6356752.3142, -6356752.3142}) {
    SCOPED_TRACE(testing::Message() << "pole z = " << z);
    const SiteDisplacement d = syzygy::solid_tide_displacement({0, 0, z}, sun, moon, 2454934.5, 0, 0);
    EXPECT_TRUE(std::isfinite(d.local.east) && std::isfinite(d.local.north));
    EXPECT_NEAR(d.local.up, z > 0 ? d.itrs[2] : -d.itrs[2], 1e-12);
    EXPECT_LT(norm(d.itrs), 0.5);
  }
}

}  // namespace
