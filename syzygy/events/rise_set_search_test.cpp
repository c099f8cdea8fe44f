#include "syzygy/events/rise_set_search.hpp"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "syzygy/core/units.hpp"
#include "syzygy/events/rise_set.hpp"
#include "syzygy/observe/place.hpp"
#include "syzygy/testing/de405_kernel.hpp"
#include "syzygy/time/centuries.hpp"
#include "syzygy/time/julian.hpp"
#include "syzygy/testing/skies.hpp"

namespace {

using syzygy::DayState;
using syzygy::RiseSetEvent;
using syzygy::RiseSetKind;
using syzygy::rad_per_deg;
constexpr double second = 1.0 / 86400;  // days

double jd(int y, int m, double d, double h = 0, double min = 0, double s = 0) {
  return syzygy::julian_day({y, m, d}) + (h + (min + s / 60) / 60) / 24;
}

// The reference: ERFA's geocentric apparent places of the Sun (eraEpv00 with
// annual aberration) and the Moon (eraMoon98), the IAU 2006/2000A
// precession-nutation matrix and apparent sidereal time (as eraGst06), tabulated
// every 30 minutes of UT and interpolated by cubics; TT - UT from the
// library's delta_t, as the convention takes it.
class Reference {
 public:
  static constexpr double node = 1.0 / 48;  // days

  Reference(int body, double t0, double t1) : t0_(t0) {
    const int n = static_cast<int>(std::ceil((t1 - t0) / node)) + 4;
    double rnpb[3][3], eo = 0;
    for (int i = 0; i < n; ++i) {
      const double ut = t0 + (i - 1) * node;
      const double tt = ut + syzygy::delta_t(syzygy::julian_centuries(ut)) / 86400;
      const double d1 = 2400000.5;
      if (i % 4 == 0) {  // precession-nutation and the equation of the origins move 0.01" in 2 h
        eraPnm06a(d1, tt - d1, rnpb);
        eo = eraEors(rnpb, eraS06(d1, tt - d1, rnpb[2][0], rnpb[2][1]));
      }
      double p[3], v[3], ra, dec;
      if (body == syzygy::body_moon) {
        double pv[2][3];
        eraMoon98(d1, tt - d1, pv);
        eraCp(pv[0], p);
      } else {
        double pvh[2][3], pvb[2][3], u[3], vel[3], r;
        eraEpv00(d1, tt - d1, pvh, pvb);
        eraSxp(-1, pvh[0], p);
        eraPn(p, &r, u);
        eraSxp(ERFA_DAU / (ERFA_CMPS * ERFA_DAYSEC), pvb[1], vel);
        eraAb(u, vel, r, std::sqrt(1 - eraPm(vel) * eraPm(vel)), p);
        eraSxp(r, p, p);
      }
      eraRxp(rnpb, p, v);
      eraC2s(v, &ra, &dec);
      const double gast = eraAnp(eraEra00(d1, ut - d1) - eo);  // as eraGst06
      // Hour angle at Greenwich, unwrapped from node to node.
      double ha = eraAnpm(gast - ra);
      if (!ha_.empty()) ha = ha_.back() + eraAnpm(ha - ha_.back());
      ha_.push_back(ha);
      dec_.push_back(dec);
      const double parallax = std::asin(6378.14 / (eraPm(v) * ERFA_DAU / 1000));
      h0_.push_back(body == syzygy::body_moon ? 0.7275 * parallax - 0.5667 * rad_per_deg
                                              : -0.8333 * rad_per_deg);
    }
  }

  // Hour angle at the site (radians, unwrapped) and the altitude above the
  // standard altitude (radians) at ut.
  void at(double ut, double lat, double lon, double& ha, double& height) const {
    const double x = (ut - t0_) / node + 1;
    const int i = std::clamp(static_cast<int>(std::floor(x)) - 1, 0, static_cast<int>(dec_.size()) - 4);
    const double u = x - i;
    ha = cubic(ha_, i, u) + lon;
    const double dec = cubic(dec_, i, u);
    const double alt = std::asin(std::sin(lat) * std::sin(dec) + std::cos(lat) * std::cos(dec) * std::cos(ha));
    height = alt - cubic(h0_, i, u);
  }

 private:
  static double cubic(const std::vector<double>& y, int i, double u) {  // Lagrange through i..i+3, u from i
    const double a = y[i], b = y[i + 1], c = y[i + 2], d = y[i + 3];
    return -a * (u - 1) * (u - 2) * (u - 3) / 6 + b * u * (u - 2) * (u - 3) / 2 -
           c * u * (u - 1) * (u - 3) / 2 + d * u * (u - 1) * (u - 2) / 6;
  }
  double t0_;
  std::vector<double> ha_, dec_, h0_;
};

// Events by the reference: sign changes of the altitude above the standard
// altitude and of the sine of the hour angle on a 10-minute grid, refined by
// bisection; a grid extremum near the standard altitude is searched for a
// crossing hidden between two grid points.
struct RefResult {
  std::vector<RiseSetEvent> events;
  std::map<long, DayState> states;  // UT days (Julian Day at 0h, rounded) with no rising or setting
};

RefResult reference_events(const Reference& ref, double lat, double lon, double from, double to) {
  const double h = 10.0 / 1440;
  const auto height = [&](double t) { double a, b; ref.at(t, lat, lon, a, b); return b; };
  const auto sin_ha = [&](double t) { double a, b; ref.at(t, lat, lon, a, b); return std::sin(a); };
  const auto bisect = [](const auto& f, double a, double b) {
    const bool fa = f(a) > 0;
    while (b - a > 0.01 * second) {
      const double m = (a + b) / 2;
      ((f(m) > 0) == fa ? a : b) = m;
    }
    return (a + b) / 2;
  };
  RefResult r;
  const auto add = [&](RiseSetKind k, double t) { if (t >= from && t < to) r.events.push_back({k, t}); };
  struct Point { double t, ha, f; };
  const auto point = [&](double t) { Point p{t, 0, 0}; ref.at(t, lat, lon, p.ha, p.f); return p; };
  const long n = static_cast<long>((to - from) / h) + 1;
  Point a = point(from - h), b = point(from);
  for (long i = 1; i <= n + 1; ++i) {
    const Point c = point(from + i * h);
    if ((a.f > 0) != (b.f > 0)) add(b.f > 0 ? RiseSetKind::rise : RiseSetKind::set, bisect(height, a.t, b.t));
    if (std::sin(a.ha) < 0 && std::sin(b.ha) >= 0 && std::cos(b.ha) > 0) add(RiseSetKind::transit, bisect(sin_ha, a.t, b.t));
    // A grid extremum within 0.1 degree of the standard altitude, on the same side at a, b and c.
    const bool peak = b.f > a.f && b.f > c.f, dip = b.f < a.f && b.f < c.f;
    if ((peak || dip) && (a.f > 0) == (b.f > 0) && (b.f > 0) == (c.f > 0) && std::fabs(b.f) < 0.1 * rad_per_deg) {
      double lo = a.t, hi = c.t;  // ternary search on the extremum
      while (hi - lo > 0.01 * second) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if ((height(m1) < height(m2)) == peak) lo = m1; else hi = m2;
      }
      const double t = (lo + hi) / 2;
      if ((height(t) > 0) != (b.f > 0)) {
        add(peak ? RiseSetKind::rise : RiseSetKind::set, bisect(height, a.t, t));
        add(peak ? RiseSetKind::set : RiseSetKind::rise, bisect(height, t, c.t));
      }
    }
    a = b;
    b = c;
  }
  std::sort(r.events.begin(), r.events.end(), [](auto& x, auto& y) { return x.jd_ut < y.jd_ut; });
  for (double d = from; d < to; d += 1) {
    const bool crossing = std::any_of(r.events.begin(), r.events.end(), [&](const RiseSetEvent& e) {
      return e.kind != RiseSetKind::transit && e.jd_ut >= d && e.jd_ut < d + 1;
    });
    if (!crossing) r.states[std::lround(d)] = height(d) > 0 ? DayState::up_all_day : DayState::down_all_day;
  }
  return r;
}

const char* kind_name(RiseSetKind k) {
  return k == RiseSetKind::rise ? "rise" : k == RiseSetKind::set ? "set" : "transit";
}

TEST(RiseSetSearch, AgreesWithErfaOverAYearAtManySites) {
  struct Site { double lat, lon; };  // degrees, east positive
  const Site sites[] = {
      {-13.83, -171.76}, {-33.87, 151.21}, {21.31, -157.86}, {38.89, -77.04}, {-59.9, 170.0},
      {61.22, -149.9},   {51.48, 0.0},     {59.93, 30.3},    {-22.9, -43.2},  {0.0, 0.0},
      {35.7, 139.7},     {-41.3, 174.8},   {28.6, 77.2},     {-34.6, -58.4},  {19.4, -99.1},
      {45.0, -179.9},    {-45.0, 179.9},   {-1.3, 36.8},     {-60.0, -68.0},
      {70.0, 25.0},      {-70.0, -60.0},   // up-all-day and down-all-day states
  };
  const double from = jd(2024, 1, 1), to = jd(2025, 1, 1);
  for (const int body : {int{syzygy::body_sun}, syzygy::body_moon}) {
    const Reference ref(body, from - 2, to + 2);
    // Sun 5 s and Moon 60 s: the Moon's 165-term series is some seconds of arc
    // off, which moves a rising at 15 degrees an hour or less by a few seconds.
    const double tol = (body == syzygy::body_sun ? 5 : 60) * second;
    double worst = 0;
    for (const Site& s : sites) {
      SCOPED_TRACE(testing::Message() << (body == syzygy::body_sun ? "Sun" : "Moon") << " at " << s.lat << ", " << s.lon);
      const syzygy::Observer site = syzygy::observer_from_degrees(s.lat, s.lon);
      const RefResult want = reference_events(ref, site.latitude, site.longitude, from, to);
      const std::vector<RiseSetEvent> got = syzygy::rise_set_events(
          syzygy::test::series_sky(), body, site, syzygy::Instant::from_ut1(from), syzygy::Instant::from_ut1(to));
      // Each kind in order: equal counts, each event near its match.
      for (const RiseSetKind k : {RiseSetKind::rise, RiseSetKind::transit, RiseSetKind::set}) {
        std::vector<double> a, b;
        for (const RiseSetEvent& e : got) if (e.kind == k) a.push_back(e.jd_ut);
        for (const RiseSetEvent& e : want.events) if (e.kind == k) b.push_back(e.jd_ut);
        ASSERT_EQ(a.size(), b.size()) << kind_name(k);
        for (std::size_t i = 0; i < a.size(); ++i) {
          EXPECT_NEAR(a[i], b[i], tol) << kind_name(k) << " " << i;
          worst = std::max(worst, std::fabs(a[i] - b[i]));
        }
      }
      ASSERT_TRUE(std::is_sorted(got.begin(), got.end(), [](auto& x, auto& y) { return x.jd_ut < y.jd_ut; }));
      // Days with neither rising nor setting, and the body's side of the horizon.
      const std::vector<syzygy::RiseSetDay> days =
          syzygy::rise_set_days(syzygy::test::series_sky(), body, site, syzygy::Instant::from_ut1(from), 366);
      ASSERT_EQ(days.size(), 366u);
      int state_days = 0;
      for (const syzygy::RiseSetDay& d : days) {
        const auto w = want.states.find(std::lround(d.start_jd_ut));
        if (w == want.states.end()) {
          EXPECT_EQ(d.state, DayState::rises_or_sets) << "day " << d.start_jd_ut;
        } else {
          EXPECT_EQ(d.state, w->second) << "day " << d.start_jd_ut;
          ++state_days;
        }
      }
      if (std::fabs(s.lat) == 70) {
        EXPECT_GT(state_days, 20);  // both polar summer and winter
      }
    }
    std::printf("%s: largest difference %.2f s\n", body == syzygy::body_sun ? "Sun" : "Moon", worst / second);
  }
}

TEST(RiseSetSearch, EventsTheDayAtATimeSearchMissedOrMoved) {
  // Reference instants (UT) from JPL DE405 with the same convention.
  struct Case { double lat, lon; int body; RiseSetKind kind; double when, tol_s; };
  const int moon = syzygy::body_moon, sun = syzygy::body_sun;
  const auto T = RiseSetKind::transit, R = RiseSetKind::rise, S = RiseSetKind::set;
  const Case cases[] = {
      // Transits just after 0h UT at Apia, one a day.
      {-13.83, -171.76, moon, T, jd(2024, 1, 12, 0, 8, 45), 60},
      {-13.83, -171.76, moon, T, jd(2024, 1, 13, 1, 9, 13), 60},
      {-13.83, -171.76, moon, T, jd(2024, 1, 14, 2, 5, 30), 60},
      {-13.83, -171.76, moon, T, jd(2024, 1, 15, 2, 57, 49), 60},
      {-13.83, -171.76, moon, T, jd(2024, 1, 16, 3, 47, 12), 60},
      // Settings just before 0h UT at Sydney.
      {-33.87, 151.21, moon, S, jd(2024, 8, 22, 22, 22, 33), 60},
      {-33.87, 151.21, moon, S, jd(2024, 8, 23, 22, 53, 48), 60},
      {-33.87, 151.21, moon, S, jd(2024, 8, 24, 23, 28, 2), 60},
      // Risings just after 0h UT at Honolulu (to the minute).
      {21.31, -157.86, moon, R, jd(2024, 10, 12, 0, 19), 90},
      {21.31, -157.86, moon, R, jd(2024, 10, 13, 1, 4), 90},
      {21.31, -157.86, moon, R, jd(2024, 10, 14, 1, 46), 90},
      {21.31, -157.86, moon, R, jd(2024, 10, 15, 2, 26), 90},
      // Far south, a setting the day-at-a-time search put 28 minutes early.
      {-59.9, 170.0, moon, S, jd(2024, 7, 31, 23, 10, 40), 60},
      // At Anchorage, a rising the day-at-a-time search put 25 minutes late.
      {61.22, -149.9, moon, R, jd(2022, 10, 3, 2, 49), 90},
      // Washington: the Sun sets a few seconds before 0h UT.
      {38.89, -77.04, sun, S, jd(2024, 8, 17, 23, 59, 26), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon << " " << kind_name(c.kind) << " near JD " << c.when);
    const auto events =
        syzygy::rise_set_events(syzygy::test::series_sky(), c.body, syzygy::observer_from_degrees(c.lat, c.lon),
                                syzygy::Instant::from_ut1(c.when - 0.25), syzygy::Instant::from_ut1(c.when + 0.25));
    int found = 0;
    for (const RiseSetEvent& e : events)
      if (e.kind == c.kind) {
        ++found;
        EXPECT_NEAR(e.jd_ut, c.when, c.tol_s * second);
      }
    EXPECT_EQ(found, 1);
  }
  // Washington, 2024-04-29 to 05-02: the Sun sets before 0h UT on the 29th
  // and after it on 05-01, so the UT day 04-30 has no setting.
  const auto days = syzygy::rise_set_days(syzygy::test::series_sky(), sun, syzygy::observer_from_degrees(38.89, -77.04),
                                          syzygy::Instant::from_ut1(jd(2024, 4, 29)), 3);
  ASSERT_EQ(days.size(), 3u);
  EXPECT_TRUE(std::isnan(days[1].set));
  EXPECT_LT(days[0].set, jd(2024, 4, 30));
  EXPECT_GE(days[2].set, jd(2024, 5, 1));
  // With a local day starting at 05:00 UT (zone -5), 2024-08-17 holds its sunset at 23:59:26Z.
  const auto local =
      syzygy::rise_set_days(syzygy::test::series_sky(), sun, syzygy::observer_from_degrees(38.89, -77.04),
                            syzygy::Instant::from_ut1(jd(2024, 8, 17, 5)), 1);
  ASSERT_EQ(local.size(), 1u);
  EXPECT_NEAR(local[0].set, jd(2024, 8, 17, 23, 59, 26), 5 * second);
}

TEST(RiseSetSearch, PlanetsAgreeWithThePerDayRoutine) {
  // Venus at Boston over a month: the refined per-day routine, fed the
  // library's places, gives the same instants where it finds one event a day.
  const syzygy::Observer boston = syzygy::observer_from_degrees(42.3333, -71.0833);
  const double from = jd(1988, 3, 1), to = jd(1988, 4, 1);
  const auto events = syzygy::rise_set_events(syzygy::test::series_sky(), syzygy::body_venus, boston,
                                              syzygy::Instant::from_ut1(from), syzygy::Instant::from_ut1(to));
  EXPECT_EQ(events.size(), 93u);  // a rising, a transit and a setting each day
  for (double d0 = from; d0 < to; d0 += 1) {
    const double dt = syzygy::delta_t(syzygy::julian_centuries(d0));
    double ra[3], dec[3];
    for (int i = 0; i < 3; ++i) {
      const auto p = syzygy::apparent_place(syzygy::test::series_sky(), syzygy::body_venus,
                                            syzygy::Instant::from_ut1(d0 + i - 1 - dt / 86400, dt));
      ra[i] = p.ra;
      dec[i] = p.dec;
    }
    double rise, transit, set;
    int flags;
    syzygy::rise_transit_set(syzygy::julian_centuries(d0), dt, ra[0], dec[0], ra[1], dec[1], ra[2], dec[2],
                             -0.5667 * rad_per_deg, -boston.longitude, boston.latitude, rise, transit, set, flags);
    ASSERT_EQ(flags, 0);
    for (const std::pair<RiseSetKind, double>& event :
         {std::pair{RiseSetKind::rise, rise}, std::pair{RiseSetKind::transit, transit}, std::pair{RiseSetKind::set, set}}) {
      const RiseSetKind kind = event.first;
      const double frac = event.second;
      const double t = d0 + frac / syzygy::two_pi;
      if (t < from || t >= to) continue;
      const auto near = std::find_if(events.begin(), events.end(), [&](const RiseSetEvent& e) {
        return e.kind == kind && std::fabs(e.jd_ut - t) < 0.01;
      });
      ASSERT_NE(near, events.end()) << kind_name(kind) << " on JD " << d0;
      // Interpolated places at 0.0002-day convergence: within 30 s.
      EXPECT_NEAR(near->jd_ut, t, 30 * second) << kind_name(kind) << " on JD " << d0;
    }
  }
}

TEST(RiseSetSearch, RefusesWhatItCannotSearch) {
  const syzygy::Observer site = syzygy::observer_from_degrees(10, 20);
  EXPECT_TRUE(syzygy::rise_set_events(syzygy::test::series_sky(), syzygy::body_earth, site,
                                      syzygy::Instant::from_ut1(2460000.5), syzygy::Instant::from_ut1(2460010.5))
                  .empty());
  EXPECT_TRUE(syzygy::rise_set_events(syzygy::test::series_sky(), 11, site, syzygy::Instant::from_ut1(2460000.5),
                                      syzygy::Instant::from_ut1(2460010.5))
                  .empty());
  EXPECT_TRUE(syzygy::rise_set_events(syzygy::test::series_sky(), syzygy::body_sun, site,
                                      syzygy::Instant::from_ut1(2460010.5), syzygy::Instant::from_ut1(2460000.5))
                  .empty());
  EXPECT_TRUE(syzygy::rise_set_events(syzygy::test::series_sky(), syzygy::body_sun, site,
                                      syzygy::Instant::from_ut1(NAN), syzygy::Instant::from_ut1(2460000.5))
                  .empty());
  EXPECT_TRUE(syzygy::rise_set_events(syzygy::test::series_sky(), syzygy::body_sun, {2.0, 0, 0},
                                      syzygy::Instant::from_ut1(2460000.5), syzygy::Instant::from_ut1(2460010.5))
                  .empty());
  EXPECT_TRUE(syzygy::rise_set_days(syzygy::test::series_sky(), syzygy::body_sun, {2.0, 0, 0},
                                    syzygy::Instant::from_ut1(2460000.5), 3)
                  .empty());
  EXPECT_TRUE(syzygy::rise_set_days(syzygy::test::series_sky(), syzygy::body_sun, site,
                                    syzygy::Instant::from_ut1(2460000.5), -1)
                  .empty());
  // At a pole the search still ends, with a state for every day.
  const auto pole =
      syzygy::rise_set_days(syzygy::test::series_sky(), syzygy::body_moon, syzygy::observer_from_degrees(90, 0),
                            syzygy::Instant::from_ut1(2460000.5), 30);
  EXPECT_EQ(pole.size(), 30u);
}

TEST(RiseSetSearch, OnAKernelMeetsTheStandardAltitudeAndMatchesTheSeries) {
  // On the kernel's places: at each event the kernel's own geocentric place
  // stands at the standard altitude (rise, set) or on the meridian (transit);
  // and the events are the series' within the series' errors.
  const auto& k = syzygy::test::de405_kernel();
  const double from = std::max(k.first_jd + 2, jd(2024, 1, 2)), to = from + 20;
  struct Site { double lat, lon; };
  const Site sites[] = {{51.48, 0.0}, {-33.87, 151.21}, {64.1, -21.9}};
  for (const int body : {int{syzygy::body_sun}, syzygy::body_moon, int{syzygy::body_venus}}) {
    for (const Site& s : sites) {
      SCOPED_TRACE(testing::Message() << "body " << body << " at " << s.lat << ", " << s.lon);
      const syzygy::Observer site = syzygy::observer_from_degrees(s.lat, s.lon);
      const auto got =
          syzygy::rise_set_events(syzygy::test::de405_sky(), body, site, syzygy::Instant::from_ut1(from, 69.2),
                                  syzygy::Instant::from_ut1(to, 69.2));
      const auto series =
          syzygy::rise_set_events(syzygy::test::series_sky(), body, site, syzygy::Instant::from_ut1(from, 69.2),
                                  syzygy::Instant::from_ut1(to, 69.2));
      ASSERT_EQ(got.size(), series.size());
      ASSERT_GT(got.size(), 30u);
      const double tol = (body == syzygy::body_moon ? 20 : 5) * second;
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, series[i].kind) << i;
        EXPECT_NEAR(got[i].jd_ut, series[i].jd_ut, tol) << i;
        const syzygy::ApparentPlace p =
            syzygy::apparent_place(syzygy::test::de405_sky(), body, syzygy::Instant::from_ut1(got[i].jd_ut, 69.2));
        const double ha = std::remainder(p.sidereal_time + site.longitude - p.ra, syzygy::two_pi);
        if (got[i].kind == RiseSetKind::transit) {
          EXPECT_NEAR(ha, 0, 0.01 * syzygy::rad_per_arcsec * 15) << i;  // 0.01 s of time
          continue;
        }
        const double alt = std::asin(std::sin(site.latitude) * std::sin(p.dec) +
                                     std::cos(site.latitude) * std::cos(p.dec) * std::cos(ha));
        const double h0 = body == syzygy::body_sun    ? -0.8333 * rad_per_deg
                          : body == syzygy::body_moon ? syzygy::moon_standard_altitude(p.parallax)
                                                      : -0.5667 * rad_per_deg;
        EXPECT_NEAR(alt, h0, 0.5 * syzygy::rad_per_arcsec) << i;
      }
      const auto days =
          syzygy::rise_set_days(syzygy::test::de405_sky(), body, site, syzygy::Instant::from_ut1(from, 69.2), 20);
      ASSERT_EQ(days.size(), 20u);
    }
  }
}

}  // namespace
