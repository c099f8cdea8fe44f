/*
 * Checks twilight against an independent reference built from ERFA. SunReference tabulates the
 * Sun's Greenwich hour angle and declination every half hour and interpolates them by cubics.
 * reference_crossings finds where that altitude crosses a twilight level by scanning a 10-minute
 * grid, bisecting sign changes and looking for grazing pairs near extrema. The year-long test
 * compares both twilight_events and twilight_days with it at seven sites. The other tests cover
 * white nights and polar night, local days across clock changes and a skipped date, inputs that
 * are refused, and a DE405 kernel against the series.
 */
#include "syzygy/events/twilight.hpp"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "syzygy/core/units.hpp"
#include "syzygy/observe/place.hpp"
#include "syzygy/time/centuries.hpp"
#include "syzygy/testing/de405_kernel.hpp"
#include "syzygy/time/julian.hpp"
#include "syzygy/testing/skies.hpp"

namespace {

using syzygy::DayState;
using syzygy::TwilightKind;
using syzygy::rad_per_deg;
constexpr double second = 1.0 / 86400;  // days

// Day d may be fractional; hours and minutes add a fraction of a day, e.g. 10 h 43 min adds
// 10.7167 / 24 = 0.4465 day.
double jd(int y, int m, double d, double h = 0, double min = 0) {
  return syzygy::julian_day({y, m, d}) + (h + min / 60) / 24;
}

// The reference: ERFA's geocentric apparent place of the Sun (eraEpv00 with
// annual aberration, IAU 2006/2000A precession-nutation) and apparent sidereal
// time (as eraGst06), tabulated every 30 minutes of UT and interpolated by
// cubics; TT - UT from the library's delta_t.
class SunReference {
 public:
  static constexpr double node = 1.0 / 48;  // days

  // The table starts one node before t0 and runs about three nodes past t1, so every instant in
  // [t0, t1] has two nodes on each side for the cubic. For t1 - t0 = 2 days, that is ceil(96) + 4
  // = 100 nodes.
  SunReference(double t0, double t1) : t0_(t0) {
    const int n = static_cast<int>(std::ceil((t1 - t0) / node)) + 4;
    double rnpb[3][3], eo = 0;
    // ERFA's two-part dates are split at this zero point to keep precision in the small part.
    const double d1 = 2400000.5;
    for (int i = 0; i < n; ++i) {
      const double ut = t0 + (i - 1) * node;
      const double tt = ut + syzygy::delta_t(syzygy::julian_centuries(ut)) / 86400;
      // The precession-nutation matrix and equation of the origins are computed at every fourth
      // node (every 2 hours) and reused for the three nodes after it.
      if (i % 4 == 0) {
        eraPnm06a(d1, tt - d1, rnpb);
        eo = eraEors(rnpb, eraS06(d1, tt - d1, rnpb[2][0], rnpb[2][1]));
      }
      double pvh[2][3], pvb[2][3], p[3], u[3], vel[3], v[3], r, ra, dec;
      eraEpv00(d1, tt - d1, pvh, pvb);
      // Negating the Earth's heliocentric position gives the geocentric Sun.
      eraSxp(-1, pvh[0], p);
      eraPn(p, &r, u);
      // Converts the Earth's barycentric velocity from AU per day to units of the speed of light,
      // as eraAb expects.
      eraSxp(ERFA_DAU / (ERFA_CMPS * ERFA_DAYSEC), pvb[1], vel);
      // eraAb takes the reciprocal Lorentz factor sqrt(1 - v^2) and the Sun's distance in AU.
      eraAb(u, vel, r, std::sqrt(1 - eraPm(vel) * eraPm(vel)), p);
      eraRxp(rnpb, p, v);
      eraC2s(v, &ra, &dec);
      // Greenwich apparent sidereal time is the Earth rotation angle minus the equation of the
      // origins; subtracting the right ascension gives the hour angle, wrapped to [-pi, pi].
      double ha = eraAnpm(eraAnp(eraEra00(d1, ut - d1) - eo) - ra);  // Greenwich hour angle
      // Unwraps the hour angle: each value is put within pi of the previous one. Over 30 minutes
      // it grows by about 7.5 degrees, so the table increases smoothly and the cubic never spans a
      // 2 pi jump.
      if (!ha_.empty()) ha = ha_.back() + eraAnpm(ha - ha_.back());
      ha_.push_back(ha);
      dec_.push_back(dec);
    }
  }

  // The altitude of the Sun's centre (radians) at ut at the site.
  double altitude(double ut, double lat, double lon) const {
    // Position in node units, counted from the first node, which lies one node before t0.
    const double x = (ut - t0_) / node + 1;
    // i is the first of the four nodes, clamped to the table. Example: ut = t0 + node / 4 gives x
    // = 1.25, i = 0 and u = 1.25, which lies between the second and third nodes.
    const int i = std::clamp(static_cast<int>(std::floor(x)) - 1, 0, static_cast<int>(dec_.size()) - 4);
    const double u = x - i;
    // East longitude is added to the unwrapped Greenwich hour angle; only its cosine is used, so
    // the angle need not be wrapped.
    const double ha = cubic(ha_, i, u) + lon, dec = cubic(dec_, i, u);
    return std::asin(std::sin(lat) * std::sin(dec) + std::cos(lat) * std::cos(dec) * std::cos(ha));
  }

 private:
  // Lagrange cubic through y[i..i+3], taken at abscissae 0, 1, 2 and 3; for example, u = 1 returns
  // b exactly.
  static double cubic(const std::vector<double>& y, int i, double u) {
    const double a = y[i], b = y[i + 1], c = y[i + 2], d = y[i + 3];
    return -a * (u - 1) * (u - 2) * (u - 3) / 6 + b * u * (u - 2) * (u - 3) / 2 -
           c * u * (u - 1) * (u - 3) / 2 + d * u * (u - 1) * (u - 2) / 6;
  }
  double t0_;
  std::vector<double> ha_, dec_;
};

// One crossing of the reference: begins is true when the altitude rises through the level.
struct Crossing {
  bool begins;
  double t;
};

// Crossings of h0 by the reference in [from, to): sign changes on a 10-minute
// grid refined by bisection, and a grid extremum within 0.1 degree of h0
// searched for a pair of crossings between two grid points.
std::vector<Crossing> reference_crossings(const SunReference& ref, double lat, double lon, double h0, double from,
                                          double to) {
  // The 10-minute grid step, in days.
  const double h = 10.0 / 1440;
  const auto f = [&](double t) { return ref.altitude(t, lat, lon) - h0; };
  // Keeps the endpoint that has f(a)'s sign and stops when the interval is under 0.01 s.
  const auto bisect = [&](double a, double b) {
    const bool fa = f(a) > 0;
    while (b - a > 0.01 * second) {
      const double m = (a + b) / 2;
      ((f(m) > 0) == fa ? a : b) = m;
    }
    return (a + b) / 2;
  };
  std::vector<Crossing> out;
  // Only crossings in [from, to) are kept, because the scan reaches beyond both ends.
  const auto add = [&](bool begins, double t) { if (t >= from && t < to) out.push_back({begins, t}); };
  // The scan starts one step before from and ends past to, so crossings close to either end fall
  // inside a grid interval.
  const long n = static_cast<long>((to - from) / h) + 1;
  // A sliding three-point window: ta and tb test sign changes, and tb is also the middle point for
  // the extremum test.
  double ta = from - h, fa = f(ta), tb = from, fb = f(tb);
  for (long i = 1; i <= n + 1; ++i) {
    const double tc = from + i * h, fc = f(tc);
    // A sign change in [ta, tb] is a crossing; it is a beginning when the later point is above the
    // level.
    if ((fa > 0) != (fb > 0)) add(fb > 0, bisect(ta, tb));
    const bool peak = fb > fa && fb > fc, dip = fb < fa && fb < fc;
    // When tb is a strict grid extremum and all three points lie on one side within 0.1 degree of
    // the level, the curve may cross and come back between grid points.
    if ((peak || dip) && (fa > 0) == (fb > 0) && (fb > 0) == (fc > 0) && std::fabs(fb) < 0.1 * rad_per_deg) {
      double lo = ta, hi = tc;
      while (hi - lo > 0.01 * second) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        // Ternary search for the extremum in [ta, tc]: for a peak, f(m1) < f(m2) means the maximum
        // lies right of m1.
        if ((f(m1) < f(m2)) == peak) lo = m1; else hi = m2;
      }
      const double t = (lo + hi) / 2;
      // If the extremum passes the level, there are two crossings, one on each side of it: for a
      // peak, a beginning then an end.
      if ((f(t) > 0) != (fb > 0)) {
        add(peak, bisect(ta, t));
        add(!peak, bisect(t, tc));
      }
    }
    ta = tb, fa = fb, tb = tc, fb = fc;
  }
  // Sorts by time, whatever order the crossings were found in.
  std::sort(out.begin(), out.end(), [](const Crossing& x, const Crossing& y) { return x.t < y.t; });
  return out;
}

const char* kind_name(TwilightKind k) {
  return k == TwilightKind::civil ? "civil" : k == TwilightKind::nautical ? "nautical" : "astronomical";
}

TEST(Twilight, AgreesWithErfaOverAYear) {
  // Local days of each site's zone over 2024; Oslo and Tromso hold white
  // nights, Tromso and the Antarctic site days the Sun never gets high enough.
  struct Site { const char* name; double lat, lon; const char* zone; };
  const Site sites[] = {
      {"Oslo", 59.9139, 10.7522, "Europe/Oslo"},
      {"Tromso", 69.6492, 18.9553, "Europe/Oslo"},
      {"London", 51.4779, -0.0015, "Europe/London"},
      {"Quito", -0.1807, -78.4678, "America/Guayaquil"},
      {"Sydney", -33.8688, 151.2093, "Australia/Sydney"},
      {"Honolulu", 21.3069, -157.8583, "Pacific/Honolulu"},
      {"McMurdo", -77.846, 166.676, "Antarctica/McMurdo"},
  };
  // Covers 2024 with margins for the local days of zones well east and west of Greenwich.
  const double from = jd(2023, 12, 30), to = jd(2025, 1, 3);
  // The reference is one day wider than the search, so interpolation near the ends never reaches
  // the clamped table edges.
  const SunReference ref(from - 1, to + 1);
  double worst = 0;
  for (const Site& s : sites) {
    SCOPED_TRACE(s.name);
    const syzygy::Observer site = syzygy::observer_from_degrees(s.lat, s.lon);
    const syzygy::TimeZone zone = syzygy::TimeZone::named(s.zone);
    const std::vector<syzygy::TwilightDay> days =
        syzygy::twilight_days(syzygy::test::series_sky(), site, zone, 2024, 1, 1, 366);
    ASSERT_EQ(days.size(), 366u);
    // The events and the reference both cover exactly the span of the day rows, so their crossings
    // can be paired by index.
    const double first = days.front().begin_jd_ut, last = days.back().end_jd_ut;
    const std::vector<syzygy::TwilightEvent> events = syzygy::twilight_events(
        syzygy::test::series_sky(), site, syzygy::Instant::from_ut1(first), syzygy::Instant::from_ut1(last));
    ASSERT_TRUE(std::is_sorted(events.begin(), events.end(), [](auto& a, auto& b) { return a.jd_ut < b.jd_ut; }));
    int no_crossing_days = 0;
    for (const TwilightKind kind : {TwilightKind::civil, TwilightKind::nautical, TwilightKind::astronomical}) {
      SCOPED_TRACE(kind_name(kind));
      const double h0 = syzygy::twilight_altitude_deg(kind) * rad_per_deg;
      const std::vector<Crossing> want = reference_crossings(ref, site.latitude, site.longitude, h0, first, last);
      std::vector<Crossing> got;
      for (const syzygy::TwilightEvent& e : events)
        if (e.kind == kind) got.push_back({e.begins, e.jd_ut});
      // Equal counts mean no crossing is missing or extra; after that the crossings are compared
      // pairwise in order.
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].begins, want[i].begins) << i;
        EXPECT_NEAR(got[i].t, want[i].t, 5 * second) << i;
        // The largest difference over all sites and kinds is printed at the end.
        worst = std::max(worst, std::fabs(got[i].t - want[i].t));
      }
      // Each day: the first beginning and end within it, or its state.
      for (const syzygy::TwilightDay& d : days) {
        const syzygy::TwilightTimes& t = d[kind];
        double begin = NAN, end = NAN;
        // Builds the expected row from the reference: the first beginning and the first end inside
        // [begin, end).
        for (const Crossing& c : want) {
          if (c.t < d.begin_jd_ut || c.t >= d.end_jd_ut) continue;
          double& slot = c.begins ? begin : end;
          if (std::isnan(slot)) slot = c.t;
        }
        SCOPED_TRACE(testing::Message() << "day from JD " << d.begin_jd_ut);
        EXPECT_EQ(std::isnan(t.begin), std::isnan(begin));
        EXPECT_EQ(std::isnan(t.end), std::isnan(end));
        if (!std::isnan(begin)) {
          EXPECT_NEAR(t.begin, begin, 5 * second);
        }
        if (!std::isnan(end)) {
          EXPECT_NEAR(t.end, end, 5 * second);
        }
        if (std::isnan(begin) && std::isnan(end)) {
          ++no_crossing_days;
          // With no crossing in the day, the reference altitude at the day's start decides
          // up_all_day or down_all_day.
          const bool above = ref.altitude(d.begin_jd_ut, site.latitude, site.longitude) > h0;
          EXPECT_EQ(t.state, above ? DayState::up_all_day : DayState::down_all_day);
        } else {
          EXPECT_EQ(t.state, DayState::rises_or_sets);
        }
      }
    }
    // The counter adds up no-crossing days over all three kinds. Only Oslo, Tromso and McMurdo are
    // checked against the bound.
    if (s.lat > 59 || s.lat < -70) {
      EXPECT_GT(no_crossing_days, 50);  // white nights, polar winter
    }
  }
  std::printf("largest difference %.2f s\n", worst / second);
}

TEST(Twilight, WhiteNightsAndPolarNight) {
  // At the June solstice the Sun gets no lower than -6.7 degrees at Oslo and
  // -3.2 degrees at Tromso; at the December solstice no higher than -3.1
  // degrees at Tromso.
  const syzygy::TimeZone oslo_time = syzygy::TimeZone::named("Europe/Oslo");
  // All three days use Oslo's zone; at(0) throws if no row is returned.
  const auto day = [&](double lat, double lon, int m, int d) {
    return syzygy::twilight_days(syzygy::test::series_sky(), syzygy::observer_from_degrees(lat, lon), oslo_time, 2024,
                                 m, d, 1)
        .at(0);
  };
  const syzygy::TwilightDay oslo = day(59.9139, 10.7522, 6, 21), tromso = day(69.6492, 18.9553, 6, 21),
                            winter = day(69.6492, 18.9553, 12, 21);
  EXPECT_EQ(oslo.civil.state, DayState::rises_or_sets);
  EXPECT_FALSE(std::isnan(oslo.civil.begin) || std::isnan(oslo.civil.end));
  for (const syzygy::TwilightTimes& t : {oslo.nautical, oslo.astronomical, tromso.civil, tromso.nautical,
                                         tromso.astronomical}) {
    EXPECT_EQ(t.state, DayState::up_all_day);
    EXPECT_TRUE(std::isnan(t.begin) && std::isnan(t.end));
  }
  // Tromso in December: civil twilight around noon, in darkness otherwise.
  EXPECT_EQ(winter.civil.state, DayState::rises_or_sets);
  EXPECT_LT(winter.civil.begin, winter.civil.end);
  // The civil twilight around noon should be centred on solar noon at Tromso, 10:43 UT, within 2
  // minutes.
  EXPECT_NEAR((winter.civil.begin + winter.civil.end) / 2, jd(2024, 12, 21, 10, 43), 2.0 / 1440);  // solar noon
  // Noon at -3.1 degrees is above -12 and -18, so the Sun still crosses those altitudes in the
  // day.
  for (const syzygy::TwilightTimes& t : {winter.nautical, winter.astronomical})
    EXPECT_EQ(t.state, DayState::rises_or_sets);
}

TEST(Twilight, LocalDaysFollowDaylightSaving) {
  const syzygy::TimeZone oslo_time = syzygy::TimeZone::named("Europe/Oslo");
  const std::vector<syzygy::LocalDay> days = syzygy::local_days(oslo_time, 2024, 3, 30, 3);
  ASSERT_EQ(days.size(), 3u);
  // 31 March 2024 has 23 hours in Oslo because the clocks go forward.
  const double hours[] = {24, 23, 24};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR((days[i].end_jd_ut - days[i].begin_jd_ut) * 24, hours[i], 1e-6);
  // Consecutive local days share their boundary exactly.
  EXPECT_EQ(days[0].end_jd_ut, days[1].begin_jd_ut);
  // October 2024: 25 hours on the 27th.
  const auto october = syzygy::local_days(oslo_time, 2024, 10, 27, 1);
  ASSERT_EQ(october.size(), 1u);
  EXPECT_NEAR((october[0].end_jd_ut - october[0].begin_jd_ut) * 24, 25, 1e-6);
  // Samoa skipped 2011-12-30: the days of the 29th and the 31st follow each other.
  const auto apia = syzygy::local_days(syzygy::TimeZone::named("Pacific/Apia"), 2011, 12, 29, 3);
  ASSERT_EQ(apia.size(), 2u);
  EXPECT_EQ(apia[0].end_jd_ut, apia[1].begin_jd_ut);
  // Midnight at UTC+14 on the 31st is 10:00 UT on the 30th.
  EXPECT_NEAR(apia[1].begin_jd_ut, jd(2011, 12, 30, 10), 1e-9);  // 2011-12-31T00:00+14:00
  // The rise-set rows of UT days are the same whichever way the days are given.
  const syzygy::Observer oslo = syzygy::observer_from_degrees(59.9139, 10.7522);
  // UT1 days given by a start and a count must give the same moonrise rows as UTC local days.
  const auto by_count = syzygy::rise_set_days(syzygy::test::series_sky(), syzygy::body_moon, oslo,
                                              syzygy::Instant::from_ut1(jd(2024, 3, 1)), 40);
  const auto by_days = syzygy::rise_set_days(syzygy::test::series_sky(), syzygy::body_moon, oslo,
                                             syzygy::local_days(syzygy::TimeZone::named("UTC"), 2024, 3, 1, 40));
  ASSERT_EQ(by_count.size(), by_days.size());
  for (std::size_t i = 0; i < by_count.size(); ++i) {
    EXPECT_EQ(by_count[i].start_jd_ut, by_days[i].start_jd_ut);
    // NaN never equals NaN, so a missing time on both sides is compared separately.
    for (const auto& [a, b] : {std::pair{by_count[i].rise, by_days[i].rise}, std::pair{by_count[i].set, by_days[i].set},
                               std::pair{by_count[i].transit, by_days[i].transit}})
      EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b)));
    EXPECT_EQ(by_count[i].state, by_days[i].state);
  }
}

TEST(Twilight, RefusesWhatItCannotSearch) {
  const syzygy::Observer site = syzygy::observer_from_degrees(10, 20);
  // A reversed range (from after to) gives no events.
  EXPECT_TRUE(syzygy::twilight_events(syzygy::test::series_sky(), site, syzygy::Instant::from_ut1(2460010.5),
                                      syzygy::Instant::from_ut1(2460000.5))
                  .empty());
  EXPECT_TRUE(syzygy::twilight_events(syzygy::test::series_sky(), site, syzygy::Instant::from_ut1(NAN),
                                      syzygy::Instant::from_ut1(2460000.5))
                  .empty());
  // The observer given as {2.0, 0, 0} is expected to be refused, like a latitude past the pole; a
  // day list with it gives no rows either.
  EXPECT_TRUE(syzygy::twilight_events(syzygy::test::series_sky(), {2.0, 0, 0}, syzygy::Instant::from_ut1(2460000.5),
                                      syzygy::Instant::from_ut1(2460010.5))
                  .empty());
  EXPECT_TRUE(syzygy::twilight_days(syzygy::test::series_sky(), {2.0, 0, 0}, {{2460000.5, 2460001.5}}).empty());
  // Days out of order stop the rows; an empty day too.
  const auto rows = syzygy::twilight_days(syzygy::test::series_sky(), site,
                                          {{2460000.5, 2460001.5}, {2460001.5, 2460002.5}, {2460001.0, 2460003.5}});
  // The third day starts before the second one ends, so rows stop after two.
  EXPECT_EQ(rows.size(), 2u);
  // A zero-length day gives no rows.
  EXPECT_TRUE(syzygy::twilight_days(syzygy::test::series_sky(), site, {{2460000.5, 2460000.5}}).empty());
  // 30 February is expected to give no local days, and so no rows.
  EXPECT_TRUE(
      syzygy::twilight_days(syzygy::test::series_sky(), site, syzygy::TimeZone::named("UTC"), 2024, 2, 30, 3).empty());
  // At a pole the search ends, with a state for every day.
  const auto pole = syzygy::twilight_days(syzygy::test::series_sky(), syzygy::observer_from_degrees(90, 0),
                                          syzygy::TimeZone::named("UTC"), 2024, 3, 1, 60);
  // Latitude 90 degrees passes the site check, and every one of the 60 days gets a row.
  EXPECT_EQ(pole.size(), 60u);
}

}  // namespace

namespace {

TEST(Twilight, OnAKernelMatchesTheSeries) {
  // On DE405 the instants are the series' within the series' errors (the
  // Sun's place to about 1", under a second of time at these sites in
  // January), at each one the kernel's Sun stands at the twilight's altitude,
  // and the days without a crossing are the same. Tromso in January has
  // civil twilight around a Sun that never rises.
  const auto& k = syzygy::test::de405_kernel();
  // Starts at least two days into the kernel, which must cover a day beyond either end of the
  // range.
  const double from = std::max(k.first_jd + 2, jd(2024, 1, 2)), to = from + 20;
  for (const double lat : {59.91, 69.65, -33.87}) {
    SCOPED_TRACE(testing::Message() << "latitude " << lat);
    const syzygy::Observer site = syzygy::observer_from_degrees(lat, 10.75);
    // Both skies use the same fixed Delta-T of 69.2 s, so only the Sun's places differ.
    const auto got = syzygy::twilight_events(syzygy::test::de405_sky(), site, syzygy::Instant::from_ut1(from, 69.2),
                                             syzygy::Instant::from_ut1(to, 69.2));
    const auto series = syzygy::twilight_events(syzygy::test::series_sky(), site, syzygy::Instant::from_ut1(from, 69.2),
                                                syzygy::Instant::from_ut1(to, 69.2));
    ASSERT_EQ(got.size(), series.size());
    // Requires more than 20 events, so the comparison is not made on too few crossings.
    ASSERT_GT(got.size(), 20u);
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].kind, series[i].kind) << i;
      EXPECT_EQ(got[i].begins, series[i].begins) << i;
      EXPECT_NEAR(got[i].jd_ut, series[i].jd_ut, 1 * second) << i;
      const syzygy::ApparentPlace p = syzygy::apparent_place(syzygy::test::de405_sky(), syzygy::body_sun,
                                                             syzygy::Instant::from_ut1(got[i].jd_ut, 69.2));
      // Hour angle is sidereal time plus east longitude minus right ascension; the next line turns
      // it into altitude, which should match the twilight level within 0.5 arcsec.
      const double ha = p.sidereal_time + site.longitude - p.ra;
      const double alt = std::asin(std::sin(site.latitude) * std::sin(p.dec) +
                                   std::cos(site.latitude) * std::cos(p.dec) * std::cos(ha));
      EXPECT_NEAR(alt, syzygy::twilight_altitude_deg(got[i].kind) * rad_per_deg, 0.5 * syzygy::rad_per_arcsec) << i;
    }
    std::vector<syzygy::LocalDay> days;
    // Twenty consecutive UT1 days from from.
    for (int d = 0; d < 20; ++d) days.push_back({from + d, from + d + 1});
    const auto kd = syzygy::twilight_days(syzygy::test::de405_sky(), site, days, syzygy::Ut1Source::fixed(69.2));
    const auto sd = syzygy::twilight_days(syzygy::test::series_sky(), site, days, syzygy::Ut1Source::fixed(69.2));
    ASSERT_EQ(kd.size(), sd.size());
    for (std::size_t i = 0; i < kd.size(); ++i)
      for (const TwilightKind kind : {TwilightKind::civil, TwilightKind::nautical, TwilightKind::astronomical})
        EXPECT_EQ(kd[i][kind].state, sd[i][kind].state) << i;
  }
  // A range beyond the kernel names the instant and the span.
  const syzygy::Observer oslo = syzygy::observer_from_degrees(59.91, 10.75);
  // Far past the kernel's last day, the search must throw EphemerisError.
  EXPECT_THROW(
      syzygy::twilight_events(syzygy::test::de405_sky(), oslo, syzygy::Instant::from_ut1(k.last_jd + 400000, 69.2),
                              syzygy::Instant::from_ut1(k.last_jd + 400002, 69.2)),
      syzygy::EphemerisError);
}

}  // namespace
