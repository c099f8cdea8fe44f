#include "syzygy/events/local_eclipse.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "syzygy/core/units.hpp"
#include "syzygy/events/eclipses.hpp"
#include "syzygy/testing/de405_kernel.hpp"
#include "syzygy/testing/skies.hpp"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double second = 1.0 / 86400;  // days

struct Site {
  const char* name;
  double latitude, longitude, height;  // degrees, east positive; metres
};
// The order of local_eclipse_reference.py's table.
constexpr Site sites[] = {
    {"Dallas", 32.7767, -96.7970, 140},      {"Mazatlan", 23.2494, -106.4111, 10},
    {"Cleveland", 41.4993, -81.6944, 200},   {"Montreal", 45.5017, -73.5673, 50},
    {"Albuquerque", 35.0844, -106.6504, 1500}, {"Eugene", 44.0521, -123.0868, 130},
    {"Casper", 42.8501, -106.3252, 1560},    {"Nashville", 36.1627, -86.7816, 170},
    {"Lima", -12.0464, -77.0428, 150},       {"Tokyo", 35.6762, 139.6503, 40},
};
// The eclipses of 2017-08-21, 2023-10-14 and 2024-04-08: a day around each
// (JD, UT) and the Delta-T (s) the reference used.
struct Eclipse {
  double from, to, delta_t;
};
constexpr Eclipse eclipses[] = {
    {2457986.8, 2457987.8, 68.8}, {2460231.8, 2460232.8, 69.2}, {2460408.8, 2460409.8, 69.2}};

// The same contacts on JPL DE405 places (local_eclipse_reference.py).
struct Reference {
  int eclipse, site;
  double c1, c2, maximum, c3, c4, magnitude;
};
constexpr Reference reference[] = {
#include "syzygy/events/local_eclipse_reference.inc"
};

syzygy::EclipseEvent solar_eclipse_in(const Eclipse& e) {
  for (const syzygy::EclipseEvent& event : syzygy::eclipses_between(
           syzygy::Sky(), syzygy::Instant::from_ut1(e.from, e.delta_t), syzygy::Instant::from_ut1(e.to, e.delta_t)))
    if (event.solar) return event;
  ADD_FAILURE() << "no solar eclipse in " << e.from << " .. " << e.to;
  return {};
}

syzygy::Observer observer(const Site& s) { return syzygy::observer_from_degrees(s.latitude, s.longitude, s.height); }

// Compares an instant with the reference: both NaN, or within tolerance.
void expect_instant(const char* what, double got, double want, double tolerance) {
  SCOPED_TRACE(what);
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << got;
  } else {
    EXPECT_NEAR(got, want, tolerance) << (got - want) / second << " s";
  }
}

TEST(LocalSolarEclipse, AgreesWithDe405AtTenSites) {
  double worst_outer = 0, worst_inner = 0, worst_magnitude = 0;
  for (const Reference& r : reference) {
    const Eclipse& e = eclipses[r.eclipse];
    const Site& s = sites[r.site];
    SCOPED_TRACE(testing::Message() << s.name << ", eclipse of JD " << e.from + 0.2);
    const syzygy::LocalSolarEclipse got = syzygy::local_solar_eclipse(syzygy::test::series_sky(), solar_eclipse_in(e),
                                                                      observer(s), syzygy::Ut1Source::fixed(e.delta_t));
    // The library's Moon differs from DE405 by a few arc-seconds, and the
    // Moon gains on the Sun about 0.5" a second: seconds, well inside 30.
    expect_instant("c1", got.c1.jd_ut, r.c1, 30 * second);
    expect_instant("c2", got.c2.jd_ut, r.c2, 30 * second);
    expect_instant("maximum", got.maximum.jd_ut, r.maximum, 30 * second);
    expect_instant("c3", got.c3.jd_ut, r.c3, 30 * second);
    expect_instant("c4", got.c4.jd_ut, r.c4, 30 * second);
    // A few arc-seconds on a Sun of 1900": a few thousandths.
    expect_instant("magnitude", got.magnitude, r.magnitude, 0.003);
    using Kind = syzygy::LocalEclipseKind;
    const Kind want = std::isnan(r.c1)   ? Kind::none
                      : std::isnan(r.c2) ? Kind::partial
                      : r.magnitude > 1  ? Kind::total
                                         : Kind::annular;
    EXPECT_EQ(got.kind, want);
    if (!std::isnan(r.c1)) {
      worst_outer = std::max({worst_outer, std::abs(got.c1.jd_ut - r.c1), std::abs(got.c4.jd_ut - r.c4)});
      worst_magnitude = std::max(worst_magnitude, std::abs(got.magnitude - r.magnitude));
    }
    if (!std::isnan(r.c2))
      worst_inner = std::max({worst_inner, std::abs(got.c2.jd_ut - r.c2), std::abs(got.c3.jd_ut - r.c3)});
  }
  std::printf("largest differences from DE405: c1, c4 %.1f s; c2, c3 %.1f s; magnitude %.5f\n",
              worst_outer / second, worst_inner / second, worst_magnitude);
}

TEST(LocalSolarEclipse, SunAboveOrBelowTheHorizon) {
  using V = syzygy::EclipseVisibility;
  struct Case {
    int eclipse;
    Site site;
    V want;
  };
  const Case cases[] = {
      {2, sites[0], V::whole},        // Dallas, 2024: early afternoon
      {0, sites[9], V::not_visible},  // Tokyo, 2017: the Moon's shadow passes under the site at night
      {2, sites[9], V::not_visible},
      // 2017-08-21 at Lisbon: the partial eclipse is in progress at sunset.
      {0, {"Lisbon", 38.7223, -9.1393, 50}, V::partly},
      {2, sites[8], V::no_eclipse},   // Lima, 2024: no eclipse
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.site.name);
    const Eclipse& e = eclipses[c.eclipse];
    const syzygy::LocalSolarEclipse got = syzygy::local_solar_eclipse(
        syzygy::test::series_sky(), solar_eclipse_in(e), observer(c.site), syzygy::Ut1Source::fixed(e.delta_t));
    EXPECT_EQ(got.visibility, c.want);
    const double h0 = -0.8333 * syzygy::rad_per_deg;
    if (c.want == V::whole) {
      EXPECT_TRUE(got.c1.altitude > h0 && got.c4.altitude > h0);
    } else if (c.want == V::not_visible) {
      EXPECT_TRUE(got.c1.altitude < h0 && got.c4.altitude < h0);
    } else if (c.want == V::partly) {
      EXPECT_TRUE((got.c1.altitude > h0) != (got.c4.altitude > h0));
    }
  }
}

TEST(LocalSolarEclipse, ObscurationIsTheCoveredArea) {
  // The covered fraction of the Sun's disc, counted on a fine grid over it,
  // against the routine's at five sites: partial, total and annular eclipses.
  struct Case {
    int eclipse, site;
  };
  const Case cases[] = {{2, 7}, {1, 2}, {0, 0}, {2, 0}, {1, 4}};
  for (const Case& c : cases) {
    const Eclipse& e = eclipses[c.eclipse];
    SCOPED_TRACE(sites[c.site].name);
    const syzygy::LocalSolarEclipse got = syzygy::local_solar_eclipse(
        syzygy::test::series_sky(), solar_eclipse_in(e), observer(sites[c.site]), syzygy::Ut1Source::fixed(e.delta_t));
    // In the Sun's radii: the Moon's radius and the separation of the centres.
    const double r = got.diameter_ratio, d = 1 + r - 2 * got.magnitude;
    constexpr int n = 2000;
    long inside = 0, covered = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const double x = -1 + (i + 0.5) * 2 / n, y = -1 + (j + 0.5) * 2 / n;
        if (x * x + y * y > 1) continue;
        ++inside;
        if ((x - d) * (x - d) + y * y <= r * r) ++covered;
      }
    EXPECT_NEAR(got.obscuration, double(covered) / inside, 0.001);  // the grid's own error is below 1e-4
  }
}

TEST(LocalSolarEclipse, BadInputGivesNoEclipse) {
  const Eclipse& e = eclipses[2];
  const syzygy::EclipseEvent solar = solar_eclipse_in(e);
  syzygy::EclipseEvent lunar = solar;
  lunar.solar = false;
  syzygy::EclipseEvent no_time = solar;
  no_time.jd_ut = nan;
  const syzygy::Observer dallas = observer(sites[0]);
  const syzygy::Observer beyond_pole{2.0, 0, 0};
  for (const auto& [event, site] : {std::pair{lunar, dallas}, {no_time, dallas}, {solar, beyond_pole}}) {
    const syzygy::LocalSolarEclipse got =
        syzygy::local_solar_eclipse(syzygy::test::series_sky(), event, site, syzygy::Ut1Source::fixed(e.delta_t));
    EXPECT_EQ(got.kind, syzygy::LocalEclipseKind::none);
    EXPECT_EQ(got.visibility, syzygy::EclipseVisibility::no_eclipse);
    EXPECT_TRUE(std::isnan(got.c1.jd_ut) && std::isnan(got.maximum.altitude) && std::isnan(got.magnitude));
  }
  EXPECT_EQ(syzygy::local_lunar_eclipse(syzygy::test::series_sky(), solar, dallas).visibility,
            syzygy::EclipseVisibility::no_eclipse);
}

TEST(LocalLunarEclipse, ContactsAndTheMoonsPlace) {
  // The total lunar eclipse of 2022-11-08, contacts as published (UT):
  // P1 08:02:15, U1 09:09:12, U2 10:16:39, greatest 10:59:11, U3 11:41:35,
  // U4 12:49:01, P4 13:56:08. The shadow geometry is good to a few minutes.
  syzygy::EclipseEvent event{};
  for (const syzygy::EclipseEvent& e : syzygy::eclipses_between(syzygy::Sky(), syzygy::Instant::from_ut1(2459891.5),
                                                                syzygy::Instant::from_ut1(2459892.5)))
    if (!e.solar) event = e;
  ASSERT_EQ(event.kind, syzygy::eclipse_total);
  const double day = 2459891.5;  // 2022-11-08 0h UT
  const auto at = [&](int h, int m, int s) { return day + (h * 3600 + m * 60 + s) * second; };
  const syzygy::LocalLunarEclipse tokyo =
      syzygy::local_lunar_eclipse(syzygy::test::series_sky(), event, observer(sites[9]));
  const std::pair<const syzygy::HorizonInstant*, double> contacts[] = {
      {&tokyo.p1, at(8, 2, 15)},       {&tokyo.u1, at(9, 9, 12)},  {&tokyo.u2, at(10, 16, 39)},
      {&tokyo.greatest, at(10, 59, 11)}, {&tokyo.u3, at(11, 41, 35)}, {&tokyo.u4, at(12, 49, 1)},
      {&tokyo.p4, at(13, 56, 8)}};
  for (const auto& [contact, want] : contacts) EXPECT_NEAR(contact->jd_ut, want, 180 * second);

  // The semidurations are lunar_eclipse's (its search starts from the new
  // moon before).
  double magnitude, partial = nan, total = nan;
  int kind;
  syzygy::lunar_eclipse(event.jde - 20, syzygy::shadow_standard, magnitude, partial, total, kind);
  EXPECT_NEAR(tokyo.u4.jd_ut - tokyo.u1.jd_ut, 2 * partial, 1e-3 * second);
  EXPECT_NEAR(tokyo.u3.jd_ut - tokyo.u2.jd_ut, 2 * total, 1e-3 * second);

  // Tokyo sees it all in the evening, the Moon rising in the east-north-east;
  // Dallas sees the Moon set during it; London has the Moon down throughout.
  using V = syzygy::EclipseVisibility;
  EXPECT_EQ(tokyo.visibility, V::whole);
  EXPECT_GT(tokyo.p1.altitude, 0);
  EXPECT_NEAR(tokyo.p1.azimuth / syzygy::rad_per_deg, 70, 15);
  EXPECT_EQ(syzygy::local_lunar_eclipse(syzygy::test::series_sky(), event, observer(sites[0])).visibility, V::partly);
  const syzygy::LocalLunarEclipse london =
      syzygy::local_lunar_eclipse(syzygy::test::series_sky(), event, syzygy::observer_from_degrees(51.5074, -0.1278));
  EXPECT_EQ(london.visibility, V::not_visible);
  EXPECT_LT(london.greatest.altitude, 0);
}

TEST(LocalLunarEclipse, PenumbralEclipseHasNoUmbralContacts) {
  // 2024-03-25, penumbral.
  for (const syzygy::EclipseEvent& e : syzygy::eclipses_between(syzygy::Sky(), syzygy::Instant::from_ut1(2460394.5),
                                                                syzygy::Instant::from_ut1(2460395.5))) {
    if (e.solar) continue;
    ASSERT_EQ(e.kind, syzygy::eclipse_penumbral);
    const syzygy::LocalLunarEclipse got =
        syzygy::local_lunar_eclipse(syzygy::test::series_sky(), e, observer(sites[0]));
    EXPECT_TRUE(std::isnan(got.u1.jd_ut) && std::isnan(got.u2.jd_ut) && std::isnan(got.u3.jd_ut) &&
                std::isnan(got.u4.jd_ut));
    EXPECT_LT(got.p1.jd_ut, got.greatest.jd_ut);
    EXPECT_GT(got.p4.jd_ut, got.greatest.jd_ut);
  }
}

}  // namespace

namespace {

TEST(LocalEclipse, OnAKernelMatchesTheSeriesAndDe405) {
  // The eclipse of 2024-04-08 on DE405 itself: the contacts and the maximum
  // are the reference's (the same DE405 vectors through ERFA's reductions,
  // 2000A nutation) to a tenth of a second, and the series' within their
  // errors (the Moon's place to some 4", 9 s of the Moon's motion across the
  // Sun). The lunar eclipse of 2024-03-25 keeps its contacts, and the Moon's
  // place at each is the series' within 0.01 degree.
  const auto& k = syzygy::test::de405_kernel();
  if (!k.full) GTEST_SKIP() << "the DE405 kernel of 1960-2050 cannot be written here";
  const Eclipse& e = eclipses[2];
  const syzygy::EclipseEvent event = solar_eclipse_in(e);
  for (const Reference& r : reference) {
    if (r.eclipse != 2) continue;
    const Site& s = sites[r.site];
    SCOPED_TRACE(s.name);
    const syzygy::LocalSolarEclipse got =
        syzygy::local_solar_eclipse(syzygy::test::de405_sky(), event, observer(s), syzygy::Ut1Source::fixed(e.delta_t));
    const syzygy::LocalSolarEclipse series = syzygy::local_solar_eclipse(syzygy::test::series_sky(), event, observer(s),
                                                                         syzygy::Ut1Source::fixed(e.delta_t));
    EXPECT_EQ(got.kind, series.kind);
    EXPECT_EQ(got.visibility, series.visibility);
    const std::pair<double, double> pairs[] = {{got.c1.jd_ut, r.c1}, {got.c2.jd_ut, r.c2},
                                               {got.maximum.jd_ut, r.maximum}, {got.c3.jd_ut, r.c3},
                                               {got.c4.jd_ut, r.c4}};
    const double from_series[] = {series.c1.jd_ut, series.c2.jd_ut, series.maximum.jd_ut, series.c3.jd_ut,
                                  series.c4.jd_ut};
    for (int i = 0; i < 5; ++i) {
      const auto [have, want] = pairs[i];
      EXPECT_EQ(std::isnan(have), std::isnan(want)) << i;
      if (std::isnan(want)) continue;
      EXPECT_NEAR(have, want, 0.1 * second) << i;
      EXPECT_NEAR(have, from_series[i], 10 * second) << i;
    }
    if (!std::isnan(r.magnitude)) {
      EXPECT_NEAR(got.magnitude, r.magnitude, 1e-5);
    }
  }

  syzygy::EclipseEvent lunar{};
  for (const syzygy::EclipseEvent& x : syzygy::eclipses_between(syzygy::Sky(), syzygy::Instant::from_ut1(2460394.5),
                                                                syzygy::Instant::from_ut1(2460395.5)))
    if (!x.solar) lunar = x;
  ASSERT_FALSE(lunar.solar);
  ASSERT_TRUE(std::isfinite(lunar.jd_ut));
  const syzygy::LocalLunarEclipse got =
      syzygy::local_lunar_eclipse(syzygy::test::de405_sky(), lunar, observer(sites[0]));
  const syzygy::LocalLunarEclipse series =
      syzygy::local_lunar_eclipse(syzygy::test::series_sky(), lunar, observer(sites[0]));
  EXPECT_EQ(got.visibility, series.visibility);
  for (const auto& [a, b] : {std::pair{got.p1, series.p1}, {got.greatest, series.greatest}, {got.p4, series.p4}}) {
    EXPECT_EQ(a.jd_ut, b.jd_ut);
    EXPECT_NEAR(a.altitude, b.altitude, 0.01 * syzygy::rad_per_deg);
    EXPECT_NEAR(a.azimuth, b.azimuth, 0.01 * syzygy::rad_per_deg);
  }

  // An eclipse beyond the kernel names the instant and the span.
  syzygy::EclipseEvent late = event;
  late.jd_ut = late.jde = k.last_jd + 30000;
  EXPECT_THROW(syzygy::local_solar_eclipse(syzygy::test::de405_sky(), late, observer(sites[0])),
               syzygy::EphemerisError);
}

}  // namespace
