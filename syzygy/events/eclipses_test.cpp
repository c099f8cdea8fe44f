#include "syzygy/events/eclipses.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "syzygy/core/units.hpp"
#include "syzygy/time/julian.hpp"

namespace {

constexpr double minutes = 1.0 / 1440;  // days
constexpr double month = 29.530588853;  // mean synodic month, days

double jd_of(int year, int month, double day) { return syzygy::julian_day({year, month, day}); }

TEST(Eclipses, PublishedExamples) {
  // The partial solar eclipse of 1993 May 21 (lunation -82): JDE 2449129.0979,
  // gamma 1.1348, u 0.0097, magnitude 0.740. The published computation takes the
  // Moon's arguments from the lunation number, these from T: 0.0002 day and a
  // unit in the last digit of the magnitude apart.
  double jde, u, gamma, m_prime;
  syzygy::eclipse_quantities(-82, jde, u, gamma, m_prime);
  EXPECT_NEAR(jde, 2449129.0979, 0.0002);
  EXPECT_NEAR(gamma, 1.1348, 0.5e-4);
  EXPECT_NEAR(u, 0.0097, 0.5e-4);
  double magnitude = NAN;
  int kind = 0;
  EXPECT_NEAR(syzygy::solar_eclipse(jd_of(1993, 5, 1), magnitude, kind), jde, 1e-9);
  EXPECT_EQ(kind, syzygy::eclipse_partial);
  EXPECT_NEAR(magnitude, 0.740, 1e-3);

  // The penumbral lunar eclipse of 1973 June 15: penumbral magnitude 0.4625,
  // semiduration of the penumbral phase 101.5 minutes (0.1 allowed, as above),
  // near 20:51 TT.
  double partial = NAN, total = -1;
  const double lunar = syzygy::lunar_eclipse(jd_of(1973, 5, 20), syzygy::shadow_standard, magnitude, partial, total, kind);
  EXPECT_EQ(kind, syzygy::eclipse_penumbral);
  EXPECT_NEAR(magnitude, 0.4625, 0.5e-4);
  EXPECT_NEAR(partial / minutes, 101.5, 0.1);
  EXPECT_EQ(total, -1);  // no total phase: left as it was
  EXPECT_NEAR(lunar, jd_of(1973, 6, 15) + (20 * 60 + 51) * minutes, 3 * minutes);
}

TEST(Eclipses, PublishedSolarEclipses) {
  // Kinds and instants of greatest eclipse (TT, to the second; dates alone for
  // the non-central eclipses, which graze the Earth's limb;
  // tolerance 2 minutes, the method's own accuracy; largest seen 31 s) from
  // published eclipse catalogues; magnitudes of partial eclipses to 0.005.
  struct Case { int year, month, day, hour, minute, second, kind; double magnitude; };
  const Case cases[] = {
      {1999, 8, 11, 11, 4, 9, syzygy::eclipse_total, 0},
      {2017, 8, 21, 18, 26, 40, syzygy::eclipse_total, 0},
      {2024, 4, 8, 18, 18, 29, syzygy::eclipse_total, 0},
      {2023, 10, 14, 18, 0, 41, syzygy::eclipse_annular, 0},
      {2023, 4, 20, 4, 17, 56, syzygy::eclipse_annular_total, 0},
      {2013, 11, 3, 12, 47, 36, syzygy::eclipse_annular_total, 0},
      {2022, 10, 25, 11, 1, 20, syzygy::eclipse_partial, 0.862},
      {2014, 4, 29, 0, 0, -1, syzygy::eclipse_noncentral_annular, 0},  // u = +0.0044
      {1957, 10, 23, 0, 0, -1, syzygy::eclipse_noncentral_total, 0},
      {2043, 4, 9, 0, 0, -1, syzygy::eclipse_noncentral_total, 0},
      {2043, 10, 3, 0, 0, -1, syzygy::eclipse_noncentral_annular, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    double magnitude = -1;
    int kind = 0;
    const double day = jd_of(c.year, c.month, c.day);
    const double jde = syzygy::solar_eclipse(day - 10, magnitude, kind);
    EXPECT_EQ(kind, c.kind);
    if (c.second >= 0) {
      EXPECT_NEAR(jde, day + (c.hour * 60 + c.minute + c.second / 60.0) * minutes, 2 * minutes);
    } else {
      EXPECT_NEAR(jde, day + 0.5, 0.5);  // date only
    }
    if (c.kind == syzygy::eclipse_partial) {
      EXPECT_NEAR(magnitude, c.magnitude, 0.005);
    } else {
      EXPECT_EQ(magnitude, -1);  // left as it was
    }
  }
}

TEST(Eclipses, PublishedLunarEclipses) {
  // Kinds, umbral (penumbral for kind 7) magnitudes to 0.01 and instants of
  // greatest eclipse (TT) to 3 minutes; the 2018 July 27 eclipse, the longest
  // of the century, lasted 102.95 minutes in totality and 234.5 in the umbra.
  struct Case { int year, month, day, hour, minute, kind; double magnitude; };
  const Case cases[] = {
      {2018, 7, 27, 20, 23, syzygy::eclipse_total, 1.609},
      {2022, 11, 8, 11, 0, syzygy::eclipse_total, 1.359},
      {2021, 11, 19, 9, 4, syzygy::eclipse_partial, 0.974},
      {2023, 10, 28, 20, 15, syzygy::eclipse_partial, 0.122},
      {2024, 3, 25, 7, 14, syzygy::eclipse_penumbral, 0.956},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    double magnitude = NAN, partial = NAN, total = -1;
    int kind = 0;
    const double day = jd_of(c.year, c.month, c.day);
    const double jde = syzygy::lunar_eclipse(day - 20, syzygy::shadow_standard, magnitude, partial, total, kind);
    EXPECT_EQ(kind, c.kind);
    EXPECT_NEAR(jde, day + (c.hour * 60 + c.minute) * minutes, 3 * minutes);
    EXPECT_NEAR(magnitude, c.magnitude, 0.01);
    if (c.kind != syzygy::eclipse_total) {
      EXPECT_EQ(total, -1);  // left as it was
    }
    if (c.year == 2018) {
      EXPECT_NEAR(2 * total / minutes, 102.95, 1.0);
      EXPECT_NEAR(2 * partial / minutes, 234.5, 2.0);
    }
  }
}

TEST(Eclipses, TwentyFirstCenturyStatistics) {
  // 2001-2100 has 224 solar eclipses, 68 total, 72 annular, 7 annular-total and
  // 77 partial, and 228 lunar eclipses, 85 total, 57 partial, 86 penumbral
  // (published catalogue counts). Non-central eclipses count with their central
  // kind; the lunar counts use the larger shadow, which finds one more faint
  // penumbral eclipse than the catalogue.
  const double start = jd_of(2001, 1, 1), end = jd_of(2101, 1, 1);
  std::map<long, int> solar, lunar;  // keyed by lunation
  for (double jd = start - 40; jd < end; jd += month / 2) {
    double magnitude, partial, total;
    int kind;
    double jde = syzygy::solar_eclipse(jd, magnitude, kind);
    if (jde >= start && jde < end) solar[std::lround(jde / month)] = kind;
    jde = syzygy::lunar_eclipse(jd, syzygy::shadow_enlarged, magnitude, partial, total, kind);
    if (jde >= start && jde < end) lunar[std::lround(jde / month)] = kind;
  }
  int solar_kinds[8] = {}, lunar_kinds[8] = {};
  for (const auto& [lunation, kind] : solar) ++solar_kinds[kind];
  for (const auto& [lunation, kind] : lunar) ++lunar_kinds[kind];
  EXPECT_EQ(solar.size(), 224u);
  EXPECT_EQ(solar_kinds[1] + solar_kinds[4], 68);
  EXPECT_EQ(solar_kinds[2] + solar_kinds[5], 72);
  EXPECT_EQ(solar_kinds[3], 7);
  EXPECT_EQ(solar_kinds[6], 77);
  EXPECT_EQ(lunar_kinds[1], 85);
  EXPECT_EQ(lunar_kinds[6], 57);
  EXPECT_NEAR(lunar_kinds[7], 86, 1);
}

TEST(Eclipses, SearchesEndAndClassifyEveryLunation1900To2100) {
  // From every lunation's start, both searches end, at an eclipse after jd and
  // within 7 lunations (there are at least two of each kind a year), with a
  // kind of their own range and outputs that make sense for it.
  for (double jd = jd_of(1900, 1, 1); jd < jd_of(2101, 1, 1); jd += month) {
    SCOPED_TRACE(testing::Message() << "jd " << jd);
    double magnitude = -1;
    int kind = 0;
    double jde = syzygy::solar_eclipse(jd, magnitude, kind);
    ASSERT_GT(jde, jd);
    ASSERT_LT(jde, jd + 7 * month);
    ASSERT_GE(kind, 1);
    ASSERT_LE(kind, 6);
    if (kind == syzygy::eclipse_partial) {
      ASSERT_GT(magnitude, 0);
      ASSERT_LT(magnitude, 1);
    } else {
      ASSERT_EQ(magnitude, -1);
    }
    for (int row = 0; row < 2; ++row) {
      double partial = -1, total = -1;
      magnitude = -1;
      jde = syzygy::lunar_eclipse(jd, row, magnitude, partial, total, kind);
      ASSERT_GT(jde, jd);
      ASSERT_LT(jde, jd + 7 * month);
      ASSERT_TRUE(kind == 1 || kind == 6 || kind == 7) << kind;
      ASSERT_GT(magnitude, 0);
      ASSERT_GT(partial, 0);
      ASSERT_LT(partial, 200 * minutes);
      if (kind == syzygy::eclipse_total) {
        ASSERT_GE(magnitude, 1);
        ASSERT_GT(total, 0);
        ASSERT_LT(total, partial);
      } else {
        ASSERT_EQ(total, -1);
      }
    }
  }
}

TEST(Eclipses, WhereSearchesStart) {
  // No eclipse is possible at the new moon of 2000 April 4 (lunation 3, the
  // Moon 73 degrees from its node): the mean instant, u = 0 and gamma = 2.
  double jde, u, gamma, m_prime;
  syzygy::eclipse_quantities(3, jde, u, gamma, m_prime);
  EXPECT_NEAR(jde, 2451550.09765 + 3 * month, 1e-6);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(gamma, 2.0);
  EXPECT_GE(m_prime, 0);
  EXPECT_LT(m_prime, syzygy::two_pi);

  // The total solar eclipse of 2017 August 21 is at the mean new moon of
  // lunation 218. From a day before it the search finds it; from half a day
  // before (under 0.03 lunation) it starts one lunation later and finds the
  // partial eclipse of 2018 February 15.
  const double mean = 2451550.09765 + month * 218;
  double magnitude = -1;
  int kind = 0;
  EXPECT_NEAR(syzygy::solar_eclipse(mean - 1, magnitude, kind), jd_of(2017, 8, 21.8), 0.1);
  EXPECT_NEAR(syzygy::solar_eclipse(mean - 0.5, magnitude, kind), jd_of(2018, 2, 15.9), 0.1);
  EXPECT_EQ(kind, syzygy::eclipse_partial);

  // The lunar search starts at the full moon after the next mean new moon: from
  // a few days before the eclipse of 2018 July 27, or at it, the first candidate
  // is the full moon of August, and the next eclipse is that of 2019 January 21.
  double partial, total;
  for (const double jd : {jd_of(2018, 7, 24), jd_of(2018, 7, 27.85)}) {
    EXPECT_NEAR(syzygy::lunar_eclipse(jd, syzygy::shadow_standard, magnitude, partial, total, kind), jd_of(2019, 1, 21.2), 0.1) << jd;
  }
  // The larger shadow gives larger magnitudes and longer phases.
  double m0, p0, t0, m1, p1, t1;
  int k0, k1;
  syzygy::lunar_eclipse(jd_of(2018, 7, 1), syzygy::shadow_standard, m0, p0, t0, k0);
  syzygy::lunar_eclipse(jd_of(2018, 7, 1), syzygy::shadow_enlarged, m1, p1, t1, k1);
  EXPECT_EQ(k0, k1);
  EXPECT_GT(m1, m0);
  EXPECT_GT(p1, p0);
  EXPECT_GT(t1, t0);
}

TEST(Eclipses, BadInputsAreRejected) {
  double magnitude = -1, partial = -1, total = -1;
  int kind = 0;
  for (const int row : {-1, 2}) {
    EXPECT_TRUE(std::isnan(syzygy::lunar_eclipse(2451545.0, row, magnitude, partial, total, kind))) << row;
    EXPECT_EQ(kind, -1);
  }
  for (const double jd : {NAN, INFINITY, -INFINITY}) {
    kind = 0;
    EXPECT_TRUE(std::isnan(syzygy::solar_eclipse(jd, magnitude, kind))) << jd;
    EXPECT_EQ(kind, -1);
    kind = 0;
    EXPECT_TRUE(std::isnan(syzygy::lunar_eclipse(jd, syzygy::shadow_standard, magnitude, partial, total, kind))) << jd;
    EXPECT_EQ(kind, -1);
  }
  EXPECT_EQ(magnitude, -1);
  EXPECT_EQ(partial, -1);
  EXPECT_EQ(total, -1);
}

}  // namespace
