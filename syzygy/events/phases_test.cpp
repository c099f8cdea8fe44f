#include "syzygy/events/phases.hpp"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>

#include "syzygy/time/julian.hpp"
#include "syzygy/core/units.hpp"

namespace {

using syzygy::pi;
constexpr double seconds = 1.0 / 86400;  // days
constexpr double epoch = 2451550.09765;  // mean new moon of lunation 0
constexpr double month = 29.530588853;   // mean synodic month, days

// Moon's apparent geocentric longitude minus the Sun's, ecliptic of date,
// radians, from ERFA's lunar series and Earth ephemeris (annual aberration of
// the Sun, 20.4955 arcsec, applied; the Moon's is below 1 arcsec).
double elongation(double jde) {
  double pvh[2][3], pvb[2][3], moon[2][3], rm[3][3];
  eraEpv00(jde, 0, pvh, pvb);
  eraMoon98(jde, 0, moon);
  eraEcm06(jde, 0, rm);
  double sun[3] = {-pvh[0][0], -pvh[0][1], -pvh[0][2]}, s[3], m[3];
  eraRxp(rm, sun, s);
  eraRxp(rm, moon[0], m);
  return std::atan2(m[1], m[0]) - (std::atan2(s[1], s[0]) - 20.4955 * syzygy::rad_per_arcsec);
}

// The instant near jde at which the elongation is phase x 90 degrees.
double reference_phase(double jde, int phase) {
  for (int i = 0; i < 4; ++i)
    jde -= std::remainder(elongation(jde) - phase * pi / 2, 2 * pi) / (2 * pi / month);
  return jde;
}

TEST(MoonPhase, LunationPolynomialsPublishedExample) {
  // Lunation k = -283 (new moon of 1977 February), degrees to the 4 decimals printed.
  const double k = -283, T = k / 1236.85;
  struct Case { int row; double value; };
  const Case cases[] = {{1, -8234.2625}, {2, -108984.6278}, {3, -110399.0416}, {4, 567.3176}};
  for (const Case& c : cases)
    EXPECT_NEAR(syzygy::lunation_polynomial(c.row, k, T), c.value, 0.5e-4) << "row " << c.row;
  EXPECT_NEAR(syzygy::lunation_polynomial(0, k, T), 2443192.9410, 1e-4);  // mean new moon, JDE
  EXPECT_EQ(syzygy::lunation_polynomial(0, 0, 0), epoch);
}

TEST(MoonPhase, PublishedInstants) {
  // Almanac instants (UT, to the minute) plus Delta-T; tolerance 70 s: 30 s of
  // rounding and up to 36 s of the series' own error (see the sweep below).
  struct Case { int phase; int year, month, day, hour, minute; double delta_t; };
  const Case cases[] = {
      {0, 2000, 1, 6, 18, 14, 64},   // new moon
      {2, 2000, 1, 21, 4, 40, 64},   // full moon (total lunar eclipse)
      {0, 2017, 8, 21, 18, 30, 69},  // new moon (total solar eclipse)
      {2, 2018, 1, 31, 13, 27, 69},  // full moon (total lunar eclipse)
      {0, 2024, 4, 8, 18, 21, 69},   // new moon (total solar eclipse)
      // The full moons of 2024 (USNO). With the full-moon sin 3M' coefficient
      // of the wrong sign and the planetary coefficients paired column-wise,
      // April 23 comes out 23:48, November 15 21:30 (about 110 s early or late).
      {2, 2024, 1, 25, 17, 54, 69},  {2, 2024, 2, 24, 12, 30, 69}, {2, 2024, 3, 25, 7, 0, 69},
      {2, 2024, 4, 23, 23, 49, 69},  {2, 2024, 5, 23, 13, 53, 69}, {2, 2024, 6, 22, 1, 8, 69},
      {2, 2024, 7, 21, 10, 17, 69},  {2, 2024, 8, 19, 18, 26, 69}, {2, 2024, 9, 18, 2, 34, 69},
      {2, 2024, 10, 17, 11, 26, 69}, {2, 2024, 11, 15, 21, 28, 69},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    const double published = syzygy::julian_day({c.year, c.month, double(c.day)}) +
                             (c.hour * 60 + c.minute) / 1440.0 + c.delta_t * seconds;
    // Any day of the lunation: ten days before a full moon, fifteen before a new moon.
    const double jd = published - (c.phase == 2 ? 10 : 15);
    EXPECT_NEAR(syzygy::moon_phase(jd, c.phase), published, 70 * seconds);
  }
}

TEST(MoonPhase, AgreesWithLunarTheory1900To2100) {
  // Every phase of every lunation 1900-2100 against ERFA's Moon and Earth.
  // Largest differences seen: new moon 25 s, first quarter 23 s, full moon 36 s,
  // last quarter 21 s (rms about 7 s each). The full-moon sin 3M' coefficient
  // with the new moon's sign reversed (+0.00042 day) gave 110 s at full moon;
  // the planetary-argument coefficients paired column-wise (0.000056 with A2,
  // 0.000165 with A3, ...) gave 41-51 s at every phase; a wrong sign of the
  // quarter correction W would give about 4 minutes.
  double worst[4] = {0, 0, 0, 0};
  for (double jd = 2415020.5; jd < 2488070.5; jd += month) {
    for (int phase = 0; phase < 4; ++phase) {
      const double jde = syzygy::moon_phase(jd, phase);
      const double error = std::fabs(jde - reference_phase(jde, phase)) / seconds;
      worst[phase] = std::max(worst[phase], error);
      ASSERT_LT(error, 40) << "jd " << jd << " phase " << phase;
    }
  }
  // Away from the full moon's worst case the series holds to 30 s.
  EXPECT_LT(worst[0], 30);
  EXPECT_LT(worst[1], 30);
  EXPECT_LT(worst[3], 30);
}

TEST(MoonPhase, ChoiceOfLunation) {
  // One day before the epoch: jd + 1 is the mean new moon k = 0 itself, so that
  // lunation is meant; its full moon is about 14.8 days later and the new moon
  // returned is the one closing it (k = 1), not the one at the epoch.
  const double jd = epoch - 1;
  EXPECT_NEAR(syzygy::moon_phase(jd, syzygy::phase_full_moon), epoch + month / 2, 0.6);
  EXPECT_NEAR(syzygy::moon_phase(jd, syzygy::phase_new_moon), epoch + month, 0.6);

  // Just after and just before (less than a day) a mean new moon k = -300:
  // quarters and full moon lie after jd, in order; the new moon closes the lunation.
  const double mean_k = epoch - 300 * month;
  for (const double jd : {mean_k + 0.01, mean_k - 0.9}) {
    SCOPED_TRACE(testing::Message() << "jd " << jd);
    const double q1 = syzygy::moon_phase(jd, syzygy::phase_first_quarter), full = syzygy::moon_phase(jd, syzygy::phase_full_moon);
    const double q3 = syzygy::moon_phase(jd, syzygy::phase_last_quarter), next_new = syzygy::moon_phase(jd, syzygy::phase_new_moon);
    EXPECT_GT(q1, jd);
    EXPECT_LT(q1, full);
    EXPECT_LT(full, q3);
    EXPECT_LT(q3, next_new);
    EXPECT_NEAR(next_new, mean_k + month, 0.6);
  }
  // Just over a day before it, the previous lunation is meant.
  EXPECT_NEAR(syzygy::moon_phase(mean_k - 1.1, syzygy::phase_new_moon), mean_k, 0.6);
}

TEST(MoonPhase, CodesOutsideTheirRangeGiveNaN) {
  EXPECT_TRUE(std::isnan(syzygy::moon_phase(2451545.0, -1)));
  EXPECT_TRUE(std::isnan(syzygy::moon_phase(2451545.0, 4)));
  EXPECT_TRUE(std::isnan(syzygy::lunation_polynomial(-1, 0, 0)));
  EXPECT_TRUE(std::isnan(syzygy::lunation_polynomial(5, 0, 0)));
}

}  // namespace
