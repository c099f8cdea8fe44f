#include "syzygy/pull/tide.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include "syzygy/ephem/planet_terms.hpp"
#include "syzygy/testing/de405_kernel.hpp"
#include "syzygy/testing/skies.hpp"
#include "syzygy/time/centuries.hpp"

namespace {

using syzygy::LocalAcceleration;
using syzygy::Observer;
using syzygy::Vector3;

constexpr double nm_s2 = 1e-9;  // m/s^2

double norm(const Vector3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Independent computation: ERFA's Earth (eraEpv00) and Moon (eraMoon98), IAU
// 2006/2000A celestial-to-terrestrial rotation, ERFA's WGS84 site, the same
// Newtonian difference. Delta-T is the library's, so that both sides see the
// same instant.
LocalAcceleration erfa_tide(double gm, bool moon, const Observer& site, double jd_ut) {
  const double dt = syzygy::delta_t(syzygy::julian_centuries(jd_ut));
  const double tt = jd_ut + dt / 86400;
  double gcrs[3];
  if (moon) {
    double pv[2][3];
    eraMoon98(tt, 0, pv);
    eraCp(pv[0], gcrs);
  } else {
    double pvh[2][3], pvb[2][3];
    eraEpv00(tt, 0, pvh, pvb);
    eraSxp(-1, pvh[0], gcrs);
  }
  eraSxp(ERFA_DAU, gcrs, gcrs);
  double rc2t[3][3], body[3], r[3];
  eraC2t06a(tt, 0, jd_ut, 0, 0, 0, rc2t);
  eraRxp(rc2t, gcrs, body);
  if (eraGd2gc(ERFA_WGS84, site.longitude, site.latitude, site.height, r) != 0) ADD_FAILURE();
  double d[3];
  eraPmp(body, r, d);
  const double D = eraPm(d), R = eraPm(body);
  double a[3];
  for (int i = 0; i < 3; ++i) a[i] = gm * (d[i] / (D * D * D) - body[i] / (R * R * R));
  const double sp = std::sin(site.latitude), cp = std::cos(site.latitude);
  const double sl = std::sin(site.longitude), cl = std::cos(site.longitude);
  return {-sl * a[0] + cl * a[1], -sp * cl * a[0] - sp * sl * a[1] + cp * a[2],
          cp * cl * a[0] + cp * sl * a[1] + sp * a[2]};
}

TEST(Tide, AgreesWithErfa) {
  struct Site { double lat, lon, h; };  // degrees north, degrees east, metres
  const Site sites[] = {{0, 0, 0},         {51.4779, -0.0015, 46}, {-33.87, 151.21, 58},  {89.9, 45, 0},
                        {-89.99, 139.27, 2835}, {78.92, 11.93, 4000},  {-22.95, -67.76, 4000}, {35.68, 139.69, 40},
                        {19.82, -155.47, 3400}, {-54.8, -68.3, 10},   {64.14, -21.94, 20},   {-0.2, 100.32, 865}};
  // Largest difference seen, Sun, Moon or sum: 0.007 nm/s^2 (the two lunar
  // theories are truncations of one series; the Earth-rotation models differ
  // by milliarcseconds). The allowance is the accuracy promised in the header.
  constexpr double tolerance = 1 * nm_s2;
  const double first = 2437300.5, last = 2473459.5;  // 1961-01-01 to 2059-12-31
  const int steps = 150;
  for (const Site& s : sites) {
    const Observer site = syzygy::observer_from_degrees(s.lat, s.lon, s.h);
    for (int k = 0; k <= steps; ++k) {
      const double jd = first + (last - first) * k / steps + 0.137 * (k % 7);  // spread over the day
      SCOPED_TRACE(testing::Message() << s.lat << ", " << s.lon << ", " << s.h << " m, JD " << jd);
      const syzygy::TidalAcceleration t =
          syzygy::tidal_acceleration(syzygy::test::series_sky(), site, syzygy::Instant::from_ut1(jd));
      const LocalAcceleration sun = erfa_tide(1.32712440018e20, false, site, jd);
      const LocalAcceleration moon = erfa_tide(3.986004418e14 / 81.30056, true, site, jd);
      const std::pair<LocalAcceleration, LocalAcceleration> pairs[] = {
          {t.sun, sun}, {t.moon, moon}, {t.total, {sun.east + moon.east, sun.north + moon.north, sun.up + moon.up}}};
      for (const auto& [got, want] : pairs) {
        EXPECT_NEAR(got.east, want.east, tolerance);
        EXPECT_NEAR(got.north, want.north, tolerance);
        EXPECT_NEAR(got.up, want.up, tolerance);
      }
    }
  }
}

// JPL DE405 through tools/make_tide_reference.py: 300 instants 1961-2059 at
// the dozen sites above, each with the Delta-T the library used.
TEST(Tide, AgreesWithDe405) {
  const std::string path = SYZYGY_SOURCE_DIR "/syzygy/pull/tide_reference_de405.txt";
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  // Largest difference seen: 0.08 nm/s^2, the lunar theory's error (some
  // arc-seconds and kilometres); the allowance is 1 nm/s^2.
  constexpr double tolerance = 1 * nm_s2;
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    double jd, dt, lat, lon, h, ref[6];
    fields >> jd >> dt >> lat >> lon >> h;
    for (double& v : ref) fields >> v;
    ASSERT_TRUE(fields) << line;
    SCOPED_TRACE(line);
    const syzygy::TidalAcceleration t = syzygy::tidal_acceleration(
        syzygy::test::series_sky(), syzygy::observer_from_degrees(lat, lon, h), syzygy::Instant::from_ut1(jd, dt));
    const double got[6] = {t.sun.east, t.sun.north, t.sun.up, t.moon.east, t.moon.north, t.moon.up};
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(got[i], ref[i] * nm_s2, tolerance) << i;
    }
    EXPECT_NEAR(t.total.up, (ref[2] + ref[5]) * nm_s2, tolerance);
    ++rows;
  }
  EXPECT_EQ(rows, 300);
}

// The tide from a DE405 kernel against the same reference table (DE405
// through ERFA's IAU 2006/2000A rotation), at the rows the kernel covers: the
// whole table where the kernel can be written from Debian's DE405, else the
// committed excerpt's month. Largest difference seen: 0.00005 nm/s^2 over
// 270 rows of 1961-2050 (the IAU 2000B nutation against 2000A); against the
// series' tide, the lunar theory's 0.08 nm/s^2.
TEST(Tide, KernelAgreesWithDe405) {
  const syzygy::test::De405Kernel& k = syzygy::test::de405_kernel();
  std::ifstream in(SYZYGY_SOURCE_DIR "/syzygy/pull/tide_reference_de405.txt");
  ASSERT_TRUE(in);
  double worst = 0;
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    double jd, dt, lat, lon, h, ref[6];
    fields >> jd >> dt >> lat >> lon >> h;
    for (double& v : ref) fields >> v;
    ASSERT_TRUE(fields) << line;
    if (jd < k.first_jd || jd > k.last_jd) continue;
    SCOPED_TRACE(line);
    const Observer site = syzygy::observer_from_degrees(lat, lon, h);
    const syzygy::TidalAcceleration t =
        syzygy::tidal_acceleration(syzygy::test::de405_sky(), site, syzygy::Instant::from_ut1(jd, dt));
    const double got[6] = {t.sun.east, t.sun.north, t.sun.up, t.moon.east, t.moon.north, t.moon.up};
    for (int i = 0; i < 6; ++i) worst = std::max(worst, std::abs(got[i] - ref[i] * nm_s2));
    const syzygy::TidalAcceleration series =
        syzygy::tidal_acceleration(syzygy::test::series_sky(), site, syzygy::Instant::from_ut1(jd, dt));
    EXPECT_NEAR(t.total.up, series.total.up, 0.2 * nm_s2);
    ++rows;
  }
  if (rows == 0) GTEST_SKIP() << "no reference instant inside the kernel at hand";
  if (k.full) {
    EXPECT_GE(rows, 250);  // 1961-2050 of the table's 1961-2059
  }
  EXPECT_LT(worst, 0.001 * nm_s2) << worst / nm_s2;
}

// An instant outside the kernel names itself and the span; a time that is not
// finite gives NaN, as for the series.
TEST(Tide, KernelOutsideItsSpan) {
  const syzygy::test::De405Kernel& k = syzygy::test::de405_kernel();
  const Observer site = syzygy::observer_from_degrees(48.85, 2.35, 35);
  EXPECT_THROW(syzygy::tidal_acceleration(syzygy::test::de405_sky(), site, syzygy::Instant::from_ut1(k.last_jd + 400)),
               syzygy::EphemerisError);
  EXPECT_TRUE(
      std::isnan(syzygy::tidal_acceleration(syzygy::test::de405_sky(), site, syzygy::Instant::from_ut1(NAN)).total.up));
}

// The textbook shape of a body's tide at distance d from the centre, site at
// radius r: 2 GM r/d^3 up at the sub-body point and -GM r/d^3 at 90 degrees
// from it, horizontal zero at both. The exact difference departs from these
// by the degree-3 term, 1.5 r/d of the degree-2 one (2.5% for the Moon).
TEST(Tide, TextbookShape) {
  const double d = 384400e3, gm = syzygy::gm_moon_m3_s2;
  struct Case {
    const char* what;
    Observer site;
    Vector3 body;
    double up_in_gm_r_d3;  // expected up, in units of GM r / d^3
    bool horizontal_zero;  // at 90 degrees the degree-3 term has a horizontal part
  };
  const Case cases[] = {
      {"sub-body point, equator", {0, 0, 0}, {d, 0, 0}, 2, true},
      {"sub-body point, north pole", {M_PI / 2, 0, 0}, {0, 0, d}, 2, true},
      {"sub-body point, equator, 3000 m", {0, 1, 3000}, {d * std::cos(1), d * std::sin(1), 0}, 2, true},
      {"90 degrees, equator", {0, M_PI / 2, 0}, {d, 0, 0}, -1, false},
      {"90 degrees, pole", {M_PI / 2, 0, 0}, {d, 0, 0}, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double r = norm(syzygy::observer_position_m(c.site));
    const double unit = gm * r / (d * d * d);
    const LocalAcceleration a = syzygy::point_mass_tide(gm, c.body, c.site);
    const double x = r / d;  // next terms: 3x + 4x^2 at the sub-body point, 1.5x^2 at 90 degrees
    EXPECT_NEAR(a.up / unit, c.up_in_gm_r_d3, 3 * x + 5 * x * x);
    if (!c.horizontal_zero) continue;
    EXPECT_NEAR(a.east, 0, 1e-6 * nm_s2);
    EXPECT_NEAR(a.north, 0, 1e-6 * nm_s2);
  }
  // Off the axes the ellipsoid normal and the geocentric radius part: with the
  // body straight along the normal at 45 degrees the horizontal part is not
  // zero but the flattening's share, GM r/d^3 times the 0.19-degree angle.
  const Observer mid = syzygy::observer_from_degrees(45, 20, 0);
  const syzygy::LocalAxes ax = syzygy::local_axes(mid);
  const LocalAcceleration a = syzygy::point_mass_tide(gm, {d * ax.up[0], d * ax.up[1], d * ax.up[2]}, mid);
  EXPECT_NEAR(a.east, 0, 1e-6 * nm_s2);
  EXPECT_GT(std::fabs(a.north), 1 * nm_s2);
  EXPECT_LT(std::fabs(a.north), 3 * nm_s2);
}

// The same checks on the real Moon and Sun: at the sub-body point (site
// normal along the body) up is 2 GM r/d^3 and the horizontal part is the
// flattening's few nm/s^2; on the equator 90 degrees of longitude away from a
// body, up is -GM r/d^3 times cos^2 of the declination.
TEST(Tide, SubBodyPointsOfTheRealBodies) {
  for (double jd : {2451545.0, 2455000.3, 2460408.25, 2470000.8}) {
    const syzygy::TideBodies b = syzygy::tide_bodies(syzygy::test::series_sky(), syzygy::Instant::from_ut1(jd, 69));
    for (const auto& [gm, pos, name] : {std::tuple{syzygy::gm_moon_m3_s2, b.moon, "moon"},
                                        std::tuple{syzygy::gm_sun_m3_s2, b.sun, "sun"}}) {
      SCOPED_TRACE(testing::Message() << name << " JD " << jd);
      const double d = norm(pos);
      const double lon = std::atan2(pos[1], pos[0]), dec = std::asin(pos[2] / d);
      const Observer below{dec, lon, 0};
      const double r = norm(syzygy::observer_position_m(below));
      const double unit = gm * r / (d * d * d);
      const LocalAcceleration a = syzygy::point_mass_tide(gm, pos, below);
      EXPECT_NEAR(a.up / unit, 2, 3 * r / d + 5 * (r / d) * (r / d));
      EXPECT_LT(std::hypot(a.east, a.north), 3 * nm_s2);
      const Observer side{0, lon + M_PI / 2, 0};
      const double r_side = norm(syzygy::observer_position_m(side));
      const double c2 = std::cos(dec) * std::cos(dec);
      const LocalAcceleration s = syzygy::point_mass_tide(gm, pos, side);
      const double unit_side = gm * r_side / (d * d * d);
      // up = GM r/d^3 (3 cos^2 z - 1) with cos z = 0 here, whatever the declination.
      EXPECT_NEAR(s.up / unit_side, -1, 2 * (r_side / d) * (r_side / d) + 1e-9) << c2;
    }
  }
}

// Averaged over the day the diurnal and semidiurnal parts cancel, leaving the
// slowly varying part, the sum over the bodies and the degrees n = 2, 3 of
// n GM r^(n-1)/d^(n+1) Pn(sin phi) Pn(sin dec) (phi the site's geocentric
// latitude): the permanent tide plus the fortnightly and semi-annual tides. The mean over one day leaks some 30 nm/s^2
// of the Moon's tides (its day is 24.84 h, and its declination moves by up to
// 6 degrees in it); the mean of the daily means over a further day (a
// triangular window two days wide) cancels that leak to first order.
TEST(Tide, DailyMeanIsTheSlowTide) {
  auto p2 = [](double s) { return 1.5 * s * s - 0.5; };
  auto p3 = [](double s) { return (2.5 * s * s - 1.5) * s; };
  struct Case { double lat, lon, jd; };
  const Case cases[] = {{50.1, 8.7, 2451545.0}, {-30, 120, 2455200.5}, {0, -60, 2460000.5},
                        {75, 10, 2467000.5},   {-89, 0, 2438000.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon << " JD " << c.jd);
    const Observer site = syzygy::observer_from_degrees(c.lat, c.lon, 0);
    const Vector3 r = syzygy::observer_position_m(site);
    const double sin_phi = r[2] / norm(r);
    const int n = 2 * 720;  // two days at 2-minute steps
    double mean = 0, slow = 0, weights = 0;
    for (int k = 0; k < n; ++k) {
      const double u = (k + 0.5) / n;  // fraction of the two days
      const double w = 1 - std::fabs(2 * u - 1), jd = c.jd + 2 * u;
      mean +=
          w * syzygy::tidal_acceleration(syzygy::test::series_sky(), site, syzygy::Instant::from_ut1(jd, 69)).total.up;
      const syzygy::TideBodies b = syzygy::tide_bodies(syzygy::test::series_sky(), syzygy::Instant::from_ut1(jd, 69));
      for (const auto& [gm, pos] : {std::pair{syzygy::gm_moon_m3_s2, b.moon}, std::pair{syzygy::gm_sun_m3_s2, b.sun}}) {
        const double d = norm(pos), x = norm(r) / d, sin_dec = pos[2] / d;
        slow += w * gm / (d * d) * (2 * x * p2(sin_phi) * p2(sin_dec) + 3 * x * x * p3(sin_phi) * p3(sin_dec));
      }
      weights += w;
    }
    // What the window leaves of the Moon's fast tides (its second-order
    // changes in a day) reached 4 nm/s^2 on a slow part of 100 to 600.
    EXPECT_NEAR(mean / weights, slow / weights, 5 * nm_s2);
  }
}

TEST(Tide, FactorsScaleTheirComponents) {
  const Observer site = syzygy::observer_from_degrees(48.2, 16.4, 190);
  const double jd = 2460310.6;
  const syzygy::TidalAcceleration rigid =
      syzygy::tidal_acceleration(syzygy::test::series_sky(), site, syzygy::Instant::from_ut1(jd));
  const syzygy::TidalAcceleration elastic =
      syzygy::tidal_acceleration(syzygy::test::series_sky(), site, syzygy::Instant::from_ut1(jd), {1.16, 0.69});
  for (const auto& [r, e] : {std::pair{rigid.sun, elastic.sun}, std::pair{rigid.moon, elastic.moon},
                             std::pair{rigid.total, elastic.total}}) {
    EXPECT_DOUBLE_EQ(e.up, 1.16 * r.up);
    EXPECT_DOUBLE_EQ(e.north, 0.69 * r.north);
    EXPECT_DOUBLE_EQ(e.east, 0.69 * r.east);
  }
  // The default Delta-T is the library's.
  const syzygy::TidalAcceleration explicit_dt = syzygy::tidal_acceleration(
      syzygy::test::series_sky(), site, syzygy::Instant::from_ut1(jd, syzygy::delta_t(syzygy::julian_centuries(jd))));
  EXPECT_EQ(explicit_dt.total.up, rigid.total.up);
}

TEST(Tide, BadInputGivesNaN) {
  const Observer good = syzygy::observer_from_degrees(10, 10, 0);
  EXPECT_TRUE(std::isnan(
      syzygy::tidal_acceleration(syzygy::test::series_sky(), good, syzygy::Instant::from_ut1(NAN)).total.up));
  EXPECT_TRUE(std::isnan(
      syzygy::tidal_acceleration(syzygy::test::series_sky(), good, syzygy::Instant::from_ut1(2451545.0, INFINITY))
          .moon.east));
  EXPECT_TRUE(std::isnan(
      syzygy::tidal_acceleration(syzygy::test::series_sky(), {2.0, 0, 0}, syzygy::Instant::from_ut1(2451545.0))
          .sun.up));
  // Heights: from -12 km to 100,000 km, NaN beyond (1e30 m once gave 5.6e6 nm/s^2).
  const syzygy::Instant j2000 = syzygy::Instant::from_ut1(2451545.0);
  for (const double h : {-12e3, 0.0, 8848.0, 35786e3, 100e6})
    EXPECT_TRUE(std::isfinite(syzygy::tidal_acceleration(syzygy::test::series_sky(), {0.5, 0.5, h}, j2000).total.up))
        << h;
  for (const double h : {-12001.0, 100.001e6, 1e30, -1e30, double(NAN), double(INFINITY)}) {
    EXPECT_TRUE(std::isnan(syzygy::tidal_acceleration(syzygy::test::series_sky(), {0.5, 0.5, h}, j2000).total.up))
        << h;
    EXPECT_TRUE(std::isnan(syzygy::tidal_acceleration(syzygy::test::de405_sky(), {0.5, 0.5, h}, j2000).moon.north))
        << h;
  }
}

TEST(Tide, ReentrantOnOneTermsValue) {
  const Observer site = syzygy::observer_from_degrees(-20, 57, 100);
  std::vector<double> serial(64), parallel(64);
  for (int k = 0; k < 64; ++k)
    serial[k] =
        syzygy::tidal_acceleration(syzygy::test::series_sky(), site, syzygy::Instant::from_ut1(2451545.0 + 0.37 * k))
            .total.up;
  std::vector<std::thread> threads;
  for (int w = 0; w < 4; ++w)
    threads.emplace_back([&, w] {
      for (int k = w; k < 64; k += 4)
        parallel[k] = syzygy::tidal_acceleration(syzygy::test::series_sky(), site,
                                                 syzygy::Instant::from_ut1(2451545.0 + 0.37 * k))
                          .total.up;
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(serial, parallel);
}

}  // namespace
