#include "syzygy/tides/pole_tide.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using syzygy::PolePosition;
using syzygy::PoleTide;
using syzygy::Vector3;

constexpr double mm = 1e-3;         // m
constexpr double nm_s2 = 1e-9;      // m/s^2
constexpr double mas = 1e-3;        // arcsec
constexpr double rad_per_arcsec = 4.848136811095359935899141e-6;

double dot(const Vector3& a, const Vector3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The secular pole at 2000.0 and twenty Julian years later, in arc-seconds.
TEST(PoleTide, SecularPole) {
  const PolePosition p0 = syzygy::secular_pole(2451545.0, 0);
  EXPECT_NEAR(p0.x_arcsec, 55.0 * mas, 1e-9);
  EXPECT_NEAR(p0.y_arcsec, 320.5 * mas, 1e-9);
  const PolePosition p20 = syzygy::secular_pole(2451545.0, 20 * 365.25);
  EXPECT_NEAR(p20.x_arcsec, (55.0 + 20 * 1.677) * mas, 1e-9);
  EXPECT_NEAR(p20.y_arcsec, (320.5 + 20 * 3.460) * mas, 1e-9);
}

// An independent computation from the centrifugal potential itself: with the
// rotation vector Omega (m1, m2, 1) (m1 = xp - xs, m2 = -(yp - ys), radians)
// the potential is V = (|w|^2 |p|^2 - (w.p)^2)/2; its change dV from the mean
// pole's displaces the site by h dV/g up and (l/g) r grad_h dV across
// (h = 0.6207, l = 0.0836, g = 9.80 m/s^2) and changes gravity by
// -1.16 d(dV)/dr. The closed formula's coefficients (33 and 9 mm per
// arc-second) are rounded to 1%; the test allows 2% of the displacement.
TEST(PoleTide, AgreesWithCentrifugalPotential) {
  const double omega = 7.292115e-5, h = 0.6207, l = 0.0836, g = 9.80, delta = 1.16;
  const double jd = 2459000.5;  // 2020 May 31
  const Vector3 sites[] = {
      {4075578.385, 931852.890, 4801570.154},   // 49 N 13 E
      {1112189.660, -4842955.026, 3985352.284},  // 39 N 77 W
      {-2281621.0, -1453595.0, -5756961.0},      // 65 S 148 W
      {6378137.0, 0, 0},                         // equator
      {0, 0, 6356752.3},                         // north pole
  };
  const PolePosition poles[] = {{0.15, 0.45}, {-0.05, 0.25}, {0.3, 0.3}};
  const PolePosition mean = syzygy::secular_pole(jd, 0);
  for (const Vector3& p : sites) {
    for (const PolePosition& pole : poles) {
      SCOPED_TRACE(testing::Message() << "site " << p[0] << " " << p[1] << " " << p[2] << ", pole " << pole.x_arcsec
                                      << " " << pole.y_arcsec);
      const double m1 = (pole.x_arcsec - mean.x_arcsec) * rad_per_arcsec;
      const double m2 = -(pole.y_arcsec - mean.y_arcsec) * rad_per_arcsec;
      const Vector3 w{omega * m1, omega * m2, omega};
      // grad V = |w|^2 p - (w.p) w, less the same about the mean pole.
      const double wp = dot(w, p), w2 = dot(w, w);
      Vector3 grad{};
      for (int i = 0; i < 3; ++i) grad[i] = w2 * p[i] - wp * w[i] - omega * omega * (i < 2 ? p[i] : 0);
      const double dv = 0.5 * (w2 * dot(p, p) - wp * wp) - 0.5 * omega * omega * (p[0] * p[0] + p[1] * p[1]);
      const double r = std::sqrt(dot(p, p));
      const Vector3 rhat{p[0] / r, p[1] / r, p[2] / r};
      const double radial_grad = dot(grad, rhat);
      Vector3 expected{};
      for (int i = 0; i < 3; ++i) expected[i] = h * dv / g * rhat[i] + l / g * r * (grad[i] - radial_grad * rhat[i]);
      const PoleTide t = syzygy::pole_tide(p, jd, 0, pole);
      const double size = std::sqrt(dot(expected, expected));
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(t.displacement.itrs[i], expected[i], 0.02 * size + 0.001 * mm) << i;
      // The closed formula is the potential's first order in m (~2e-6 rad): 1e-6 of it.
      EXPECT_NEAR(t.gravity_m_s2, -delta * radial_grad, 1e-4 * nm_s2);
    }
  }
}

// Size at 45 degrees north on the meridian of Greenwich, the pole 0.3" from
// the mean pole toward the site: the site nears the axis, gravity strengthens
// by 1.16 Omega^2 r 0.3" (57 nm/s^2) and the ground sinks by 33 * 0.3 mm.
TEST(PoleTide, TowardTheSite) {
  const double jd = 2451545.0;
  const PolePosition mean = syzygy::secular_pole(jd, 0);
  const double r = 6367500.0, c = std::sqrt(0.5);
  const PoleTide t = syzygy::pole_tide({r * c, 0, r * c}, jd, 0, {mean.x_arcsec + 0.3, mean.y_arcsec});
  EXPECT_NEAR(t.gravity_m_s2, 1.16 * 7.292115e-5 * 7.292115e-5 * r * 0.3 * rad_per_arcsec, 1e-3 * nm_s2);
  EXPECT_GT(t.gravity_m_s2, 50 * nm_s2);
  EXPECT_NEAR(t.displacement.local.up, -9.9 * mm, 0.05 * mm);
  EXPECT_NEAR(t.displacement.local.east, 0, 1e-9);
}

// No polar motion, no pole tide: NaN throughout; so for a NaN site or time.
TEST(PoleTide, RefusedWithoutPolarMotion) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Vector3 site{4075578.385, 931852.890, 4801570.154};
  const struct {
    const char* what;
    Vector3 site;
    double jd;
    PolePosition pole;
  } cases[] = {
      {"no x", site, 2459000.5, {nan, 0.4}},
      {"no y", site, 2459000.5, {0.1, nan}},
      {"NaN time", site, nan, {0.1, 0.4}},
      {"NaN site", {nan, 0, 0}, 2459000.5, {0.1, 0.4}},
      {"site 30 km up", {6408137.0, 0, 0}, 2459000.5, {0.1, 0.4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PoleTide t = syzygy::pole_tide(c.site, c.jd, 0, c.pole);
    EXPECT_TRUE(std::isnan(t.gravity_m_s2));
    for (double v : {t.displacement.itrs[0], t.displacement.itrs[1], t.displacement.itrs[2],
                     t.displacement.local.east, t.displacement.local.north, t.displacement.local.up})
      EXPECT_TRUE(std::isnan(v));
  }
}

}  // namespace
