#include "syzygy/events/planet_events.hpp"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>

#include "syzygy/time/julian.hpp"
#include "syzygy/core/units.hpp"

namespace {

using syzygy::pi;
constexpr double minutes = 1.0 / 1440;  // days

// Apparent geocentric directions of a planet (ERFA's numbering: 1 Mercury .. 8
// Neptune, as the BodyId) and of the Sun, ecliptic and equinox of date, at TT
// jde: ERFA's Earth ephemeris and planetary theory, light time, annual aberration.
void apparent_directions(double jde, int planet, double body[3], double sun[3]) {
  double pvh[2][3], pvb[2][3], rm[3][3], pv[2][3], g[3], n[3], p[3], v[3], r, tau = 0;
  eraEpv00(jde, 0, pvh, pvb);
  eraEcm06(jde, 0, rm);
  eraSxp(1 / ERFA_DC, pvb[1], v);
  const double bm1 = std::sqrt(1 - eraPdp(v, v));
  for (int i = 0; i < 3; ++i) {
    eraPlan94(jde - tau, 0, planet, pv);
    eraPmp(pv[0], pvh[0], g);
    tau = eraPm(g) * ERFA_AULT / ERFA_DAYSEC;
  }
  eraPn(g, &r, n);
  eraAb(n, v, r, bm1, p);
  eraRxp(rm, p, body);
  double s[3] = {-pvh[0][0], -pvh[0][1], -pvh[0][2]};
  eraPn(s, &r, n);
  eraAb(n, v, r, bm1, p);
  eraRxp(rm, p, sun);
}

// Planet's longitude minus the Sun's minus target, radians in [-pi, pi].
double longitude_offset(double jde, int planet, double target) {
  double b[3], s[3];
  apparent_directions(jde, planet, b, s);
  return std::remainder(std::atan2(b[1], b[0]) - std::atan2(s[1], s[0]) - target, 2 * pi);
}

double elongation(double jde, int planet) {
  double b[3], s[3];
  apparent_directions(jde, planet, b, s);
  return eraSepp(b, s);
}

// The instant near jde at which the longitudes differ by target (0: conjunction,
// pi: opposition), by Newton's rule with steps of at most 5 days.
double reference_event(double jde, int planet, double target) {
  for (int i = 0; i < 30; ++i) {
    const double h = 0.01;
    const double rate = (longitude_offset(jde + h, planet, target) - longitude_offset(jde - h, planet, target)) / (2 * h);
    const double step = std::clamp(longitude_offset(jde, planet, target) / rate, -5.0, 5.0);
    jde -= step;
    if (std::fabs(step) < 1e-7) break;
  }
  return jde;
}

// The instant near jde of the largest angular distance from the Sun.
double reference_elongation(double jde, int planet) {
  for (int i = 0; i < 40; ++i) {
    const double h = 0.05, a = elongation(jde - h, planet), b = elongation(jde, planet);
    const double c = elongation(jde + h, planet);
    const double step = std::clamp(-(c - a) / (2 * h) / ((c - 2 * b + a) / (h * h)), -3.0, 3.0);
    jde += step;
    if (std::fabs(step) < 1e-6) break;
  }
  return jde;
}

// The event of that kind nearest to jd.
double nearest_event(int planet, int kind, double jd) {
  int k = syzygy::phenomenon_number(int(std::floor((jd - 1721060) / 365.2425)), planet, kind);
  double best = syzygy::conjunction_opposition(planet, kind, k);
  for (int i = 1; i < 6; ++i) {
    const double next = syzygy::conjunction_opposition(planet, kind, k + i);
    if (std::fabs(next - jd) < std::fabs(best - jd)) best = next;
  }
  return best;
}

double jd_of(int year, int month, double day) { return syzygy::julian_day({year, month, day}); }

TEST(PlanetEvents, MarsReferenceOpposition) {
  // Mars, k = 0: the mean opposition 2452097.382 is corrected by about 23 days,
  // to the published opposition of 2001 June 13 (UT date; the routine is good to 4 h).
  const double mars = syzygy::conjunction_opposition(syzygy::body_mars, syzygy::phenomenon_opposition, 0);
  EXPECT_NEAR(mars, 2452097.382 - 23, 1);
  EXPECT_GT(mars, jd_of(2001, 6, 13) - 0.17);
  EXPECT_LT(mars, jd_of(2001, 6, 14) + 0.17);
}

TEST(PlanetEvents, PublishedTransitsAndOppositions) {
  // Inferior conjunctions at transits across the Sun (mid-transit, UT, to the
  // minute; conjunction and mid-transit differ by under 40 minutes), and
  // oppositions on their published UT dates, widened by the routine's accuracy.
  struct Transit { int planet, year, month, day, hour, minute; };
  const Transit transits[] = {
      {1, 1993, 11, 6, 3, 57}, {1, 2003, 5, 7, 7, 52},  {1, 2006, 11, 8, 21, 41}, {1, 2016, 5, 9, 14, 57},
      {1, 2019, 11, 11, 15, 20}, {2, 2004, 6, 8, 8, 20}, {2, 2012, 6, 6, 1, 29},
  };
  for (const Transit& t : transits) {
    const double mid = jd_of(t.year, t.month, t.day) + (t.hour * 60 + t.minute) * minutes;
    EXPECT_NEAR(nearest_event(t.planet, 0, mid), mid, 60 * minutes) << t.planet << " " << t.year;
  }
  struct Opposition { int planet, year, month, day; double accuracy; };  // accuracy in days
  const Opposition oppositions[] = {
      {4, 2003, 8, 28, 0.17}, {4, 2018, 7, 27, 0.17}, {4, 2020, 10, 13, 0.17},
      {5, 2020, 7, 14, 0.21}, {5, 2022, 9, 26, 0.21}, {5, 2023, 11, 3, 0.21},
      {6, 2020, 7, 20, 0.08}, {6, 2022, 8, 14, 0.08}, {6, 2023, 8, 27, 0.08},
  };
  for (const Opposition& o : oppositions) {
    const double day_start = jd_of(o.year, o.month, o.day);
    const double jde = nearest_event(o.planet, 0, day_start + 0.5);
    EXPECT_GT(jde, day_start - o.accuracy) << o.planet << " " << o.year;
    EXPECT_LT(jde, day_start + 1 + o.accuracy) << o.planet << " " << o.year;
  }
  // Venus in 2020: greatest eastern elongation March 24, 46.1 degrees; western
  // August 13, 45.8 degrees (angles to the 0.1 degree printed).
  const int k = syzygy::phenomenon_number(2020, syzygy::body_venus, syzygy::phenomenon_inferior_conjunction) + 1;  // inferior conjunction of June 3
  double angle = NAN;
  const double east = syzygy::greatest_elongation(syzygy::body_venus, syzygy::elongation_eastern, k, angle);
  EXPECT_NEAR(east, jd_of(2020, 3, 24.5), 0.6);
  EXPECT_NEAR(angle, 46.1, 0.05);
  const double west = syzygy::greatest_elongation(syzygy::body_venus, syzygy::elongation_western, k, angle);
  EXPECT_NEAR(west, jd_of(2020, 8, 13.5), 0.6);
  EXPECT_NEAR(angle, 45.8, 0.05);
}

TEST(PlanetEvents, AgreesWithErfa1900To2100) {
  // Every conjunction and opposition 1900-2100 against ERFA's planetary theory.
  // A mean event corrected by a short periodic series is a coarse theory; the
  // limits are the largest differences seen, rounded up (minutes).
  struct Limit { int planet, kind; double minutes; };
  const Limit limits[] = {
      {1, 0, 20},  {1, 1, 45},  {2, 0, 30},  {2, 1, 75},  {4, 0, 240}, {4, 1, 130}, {5, 0, 270},
      {5, 1, 290}, {6, 0, 110}, {6, 1, 100}, {7, 0, 200}, {7, 1, 250}, {8, 0, 140}, {8, 1, 90},
  };
  for (const Limit& l : limits) {
    const double target = l.planet > syzygy::body_venus && l.kind == syzygy::phenomenon_opposition ? pi : 0;
    const int first = syzygy::phenomenon_number(1900, l.planet, l.kind) + 1;
    const int last = syzygy::phenomenon_number(2100, l.planet, l.kind);
    for (int k = first; k <= last; ++k) {
      const double jde = syzygy::conjunction_opposition(l.planet, l.kind, k);
      ASSERT_NEAR(jde, reference_event(jde, l.planet, target), l.minutes * minutes)
          << "planet " << l.planet << " kind " << l.kind << " k " << k;
    }
  }
  // Greatest elongations: time (minutes) and angle (degrees; largest seen 0.009).
  struct ElongationLimit { int planet, side; double minutes; };
  const ElongationLimit elongation_limits[] = {{1, 0, 30}, {1, 1, 30}, {2, 0, 130}, {2, 1, 130}};
  for (const ElongationLimit& l : elongation_limits) {
    const int first = syzygy::phenomenon_number(1900, l.planet, syzygy::phenomenon_inferior_conjunction) + 1;
    const int last = syzygy::phenomenon_number(2100, l.planet, syzygy::phenomenon_inferior_conjunction);
    for (int k = first; k <= last; ++k) {
      double angle = NAN;
      const double jde = syzygy::greatest_elongation(l.planet, l.side, k, angle);
      const double reference = reference_elongation(jde, l.planet);
      ASSERT_NEAR(jde, reference, l.minutes * minutes) << "planet " << l.planet << " side " << l.side << " k " << k;
      ASSERT_NEAR(angle, elongation(reference, l.planet) * syzygy::deg_per_rad, 0.015) << "k " << k;
    }
  }
}

TEST(PlanetEvents, EventNumbersAndSequence) {
  // phenomenon_number gives the last mean event at or before the year's start,
  // JD 365.2425 year + 1721060, for years before and after the reference event.
  for (const int planet : {1, 2, 4, 5, 6, 7, 8}) {
    for (int kind = 0; kind < 2; ++kind) {
      for (const int year : {-500, 1000, 1999, 2000, 2001, 2500}) {
        SCOPED_TRACE(testing::Message() << "planet " << planet << " kind " << kind << " year " << year);
        const int k = syzygy::phenomenon_number(year, planet, kind);
        const int index = planet > 2 ? planet - 2 : planet - 1;
        double mean_k, mean_next, m;
        syzygy::mean_phenomenon(index, kind, k, mean_k, m);
        syzygy::mean_phenomenon(index, kind, k + 1, mean_next, m);
        const double start = 365.2425 * year + 1721060;
        EXPECT_LE(mean_k, start);
        EXPECT_GT(mean_next, start);
      }
    }
  }
  // Elongations bracket their inferior conjunction: Mercury's about 21.6 days
  // either side (within 7), Venus's about 70.8 (within 3).
  for (int k = -5; k <= 5; ++k) {
    double angle;
    const double mercury = syzygy::conjunction_opposition(syzygy::body_mercury, syzygy::phenomenon_inferior_conjunction, k), venus = syzygy::conjunction_opposition(syzygy::body_venus, syzygy::phenomenon_inferior_conjunction, k);
    EXPECT_NEAR(mercury - syzygy::greatest_elongation(syzygy::body_mercury, syzygy::elongation_eastern, k, angle), 21.6, 7) << k;
    EXPECT_NEAR(syzygy::greatest_elongation(syzygy::body_mercury, syzygy::elongation_western, k, angle) - mercury, 21.6, 7) << k;
    EXPECT_NEAR(venus - syzygy::greatest_elongation(syzygy::body_venus, syzygy::elongation_eastern, k, angle), 70.8, 3) << k;
    EXPECT_NEAR(syzygy::greatest_elongation(syzygy::body_venus, syzygy::elongation_western, k, angle) - venus, 70.8, 3) << k;
  }
}

TEST(PlanetEvents, CodesOutsideTheirRangesAreRejected) {
  double jde0 = 0, m = 0, angle = 0;
  for (const int index : {-1, 7}) {
    syzygy::mean_phenomenon(index, syzygy::phenomenon_inferior_conjunction, 0, jde0, m);
    EXPECT_TRUE(std::isnan(jde0) && std::isnan(m)) << index;
  }
  syzygy::mean_phenomenon(syzygy::phenomenon_mercury, 2, 0, jde0, m);
  EXPECT_TRUE(std::isnan(jde0) && std::isnan(m));
  for (const int planet : {0, 3, 9, -1}) {  // the Sun, the Earth, Pluto have no row
    EXPECT_TRUE(std::isnan(syzygy::conjunction_opposition(planet, syzygy::phenomenon_inferior_conjunction, 0))) << planet;
    EXPECT_EQ(syzygy::phenomenon_number(2000, planet, syzygy::phenomenon_inferior_conjunction), -1) << planet;
  }
  EXPECT_TRUE(std::isnan(syzygy::conjunction_opposition(syzygy::body_mars, 2, 0)));
  EXPECT_TRUE(std::isnan(syzygy::conjunction_opposition(syzygy::body_mars, -1, 0)));
  EXPECT_EQ(syzygy::phenomenon_number(2000, syzygy::body_mars, 2), -1);
  EXPECT_TRUE(std::isnan(syzygy::greatest_elongation(syzygy::body_mars, syzygy::elongation_eastern, 0, angle)));  // Mars has none
  EXPECT_TRUE(std::isnan(angle));
  angle = 0;
  EXPECT_TRUE(std::isnan(syzygy::greatest_elongation(syzygy::body_venus, 2, 0, angle)));
  EXPECT_TRUE(std::isnan(angle));
  // A year so remote that k leaves the int range.
  EXPECT_EQ(syzygy::phenomenon_number(2000000000, syzygy::body_mercury, syzygy::phenomenon_inferior_conjunction), -1);
}

}  // namespace
