/*
 * Tests the range searches for phases, seasons and eclipses, and central_solar_magnitude. They run
 * first on an empty Sky(), which uses the published series routines, against published dates,
 * magnitudes and contact times. They then run on a DE405 sky, whose refined instants must match an
 * independent reduction. They check counts, time order, the half-open [from, to) ends, how a fixed
 * Delta-T moves jd_ut, and that refinement keeps the series' kind, magnitude and semidurations.
 */
#include "syzygy/events/range_search.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "syzygy/events/eclipses.hpp"
#include "syzygy/observe/internal/place.hpp"
#include "syzygy/observe/place.hpp"
#include "syzygy/testing/de405_kernel.hpp"
#include "syzygy/time/julian.hpp"
#include "syzygy/testing/skies.hpp"

namespace {

// The day may carry a fraction, as in jd(2024, 3, 20) + (3 + 6 / 60.0) / 24 below.
double jd(int y, int m, double d) { return syzygy::julian_day({y, m, d}); }

TEST(RangeSearch, PhasesCycleInOrderWithHalfOpenEnds) {
  const auto phases = syzygy::moon_phases_between(syzygy::Sky(), syzygy::Instant::from_ut1(jd(2000, 1, 1)),
                                                  syzygy::Instant::from_ut1(jd(2030, 1, 1)));
  ASSERT_EQ(phases.size(), 1484u);  // 371 lunations of four phases in 30 years
  for (std::size_t i = 1; i < phases.size(); ++i) {
    // Each phase code must follow the one before it, cycling, so one missing or duplicated event
    // anywhere breaks the chain: last quarter 3 is followed by (3 + 1) % 4 = 0, new moon.
    EXPECT_EQ(phases[i].phase, (phases[i - 1].phase + 1) % 4) << i;
    EXPECT_GT(phases[i].jd_ut, phases[i - 1].jd_ut) << i;
    EXPECT_LT(phases[i].jd_ut - phases[i - 1].jd_ut, 8.5) << i;  // quarters 6.4 to 8.4 days apart
  }
  // A range starting on an event holds it; one ending on it does not.
  const double t = phases[100].jd_ut;
  // from is inclusive, so [t, t + 1) keeps the event at t; to is exclusive, so [t - 1, t) drops
  // it.
  const auto from_t =
      syzygy::moon_phases_between(syzygy::Sky(), syzygy::Instant::from_ut1(t), syzygy::Instant::from_ut1(t + 1));
  ASSERT_EQ(from_t.size(), 1u);
  // Exact equality holds because both searches compute this event's jde and Delta-T the same way.
  EXPECT_EQ(from_t[0].jd_ut, t);
  EXPECT_TRUE(syzygy::moon_phases_between(syzygy::Sky(), syzygy::Instant::from_ut1(t - 1), syzygy::Instant::from_ut1(t))
                  .empty());
  // A given Delta-T moves UT only: 2024-04-08 new moon at 18:21 TT.
  const auto fixed = syzygy::moon_phases_between(syzygy::Sky(), syzygy::Instant::from_ut1(jd(2024, 4, 8), 3600),
                                                 syzygy::Instant::from_ut1(jd(2024, 4, 9), 3600));
  // The 3600 passed with the range's first instant sets a fixed Delta-T of one hour. The 18:21 TT
  // new moon then falls at 17:21 UT, inside the day.
  ASSERT_EQ(fixed.size(), 1u);
  EXPECT_DOUBLE_EQ(fixed[0].jd_ut, fixed[0].jde - 3600.0 / 86400);
  // A reversed range fails valid_range and gives nothing, as does the NaN start below.
  EXPECT_TRUE(syzygy::moon_phases_between(syzygy::Sky(), syzygy::Instant::from_ut1(jd(2024, 4, 9)),
                                          syzygy::Instant::from_ut1(jd(2024, 4, 8)))
                  .empty());
  EXPECT_TRUE(syzygy::moon_phases_between(syzygy::Sky(), syzygy::Instant::from_ut1(NAN),
                                          syzygy::Instant::from_ut1(jd(2024, 4, 8)))
                  .empty());
}

TEST(RangeSearch, SeasonsOfAYear) {
  const auto seasons = syzygy::seasons_between(syzygy::Sky(), syzygy::Instant::from_ut1(jd(2024, 1, 1)),
                                               syzygy::Instant::from_ut1(jd(2025, 1, 1)));
  // Exactly one of each season in the year, in code order from the March equinox (0).
  ASSERT_EQ(seasons.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(seasons[i].season, i);
  // 2024 March 20, 03:06 UT (published almanac), to the minute.
  EXPECT_NEAR(seasons[0].jd_ut, jd(2024, 3, 20) + (3 + 6 / 60.0) / 24, 1.0 / 1440);
}

TEST(RangeSearch, EclipsesOf2024WithMagnitudes) {
  // Central solar magnitudes come from central_solar_magnitude, so they get the 0.003 bound; the
  // lunar ones get 0.01.
  struct Case { bool solar; int kind; double day, magnitude, tol; };  // published magnitudes
  const Case cases[] = {
      {false, syzygy::eclipse_penumbral, jd(2024, 3, 25), 0.956, 0.01},
      {true, syzygy::eclipse_total, jd(2024, 4, 8), 1.0566, 0.003},
      {false, syzygy::eclipse_partial, jd(2024, 9, 18), 0.085, 0.01},
      {true, syzygy::eclipse_annular, jd(2024, 10, 2), 0.9326, 0.003},
  };
  const auto eclipses = syzygy::eclipses_between(syzygy::Sky(), syzygy::Instant::from_ut1(jd(2024, 1, 1)),
                                                 syzygy::Instant::from_ut1(jd(2025, 1, 1)));
  ASSERT_EQ(eclipses.size(), std::size(cases));
  for (std::size_t i = 0; i < eclipses.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(eclipses[i].solar, cases[i].solar);
    EXPECT_EQ(eclipses[i].kind, cases[i].kind);
    // The greatest instant may fall anywhere in the UT day of the listed date, within half a day
    // of its noon.
    EXPECT_NEAR(eclipses[i].jd_ut, cases[i].day + 0.5, 0.5);
    EXPECT_NEAR(eclipses[i].magnitude, cases[i].magnitude, cases[i].tol);
  }
  // 2017 August 21, total, 1.0306.
  const auto e2017 = syzygy::eclipses_between(syzygy::Sky(), syzygy::Instant::from_ut1(jd(2017, 8, 21)),
                                              syzygy::Instant::from_ut1(jd(2017, 8, 22)));
  ASSERT_EQ(e2017.size(), 1u);
  EXPECT_NEAR(e2017[0].magnitude, 1.0306, 0.003);
  // Tolerance 0: a central eclipse's magnitude is the value central_solar_magnitude gives at its
  // jde.
  EXPECT_NEAR(syzygy::central_solar_magnitude(e2017[0].jde), e2017[0].magnitude, 0);
}

TEST(RangeSearch, LunarEclipsesCarryTheirSemidurations) {
  constexpr double minute = 1.0 / 1440;
  // 2022 October 25 (partial solar) and November 8 (total lunar: umbral
  // contacts 09:09 and 12:49, totality 10:16 to 11:41 UT, as published).
  const auto e2022 = syzygy::eclipses_between(syzygy::Sky(), syzygy::Instant::from_ut1(jd(2022, 10, 20)),
                                              syzygy::Instant::from_ut1(jd(2022, 11, 10)));
  // The window holds just these two eclipses, solar first.
  ASSERT_EQ(e2022.size(), 2u);
  EXPECT_TRUE(e2022[0].solar);
  // Only lunar eclipses get semidurations; a solar one keeps the NaN defaults.
  EXPECT_TRUE(std::isnan(e2022[0].semiduration_partial) && std::isnan(e2022[0].semiduration_total));
  EXPECT_EQ(e2022[1].kind, syzygy::eclipse_total);
  // Half the span from the 09:09 to the 12:49 umbral contact: 220 / 2 = 110 minutes.
  EXPECT_NEAR(e2022[1].semiduration_partial / minute, 110.0, 3.0);
  // Totality 10:16 to 11:41 is 85 minutes, so its semiduration is 42.5.
  EXPECT_NEAR(e2022[1].semiduration_total / minute, 42.5, 3.0);
  // 1973 June 15, penumbral: the penumbral phase's semiduration, no totality;
  // the same values as the single-event routine from 20 days before.
  const auto e1973 = syzygy::eclipses_between(syzygy::Sky(), syzygy::Instant::from_ut1(jd(1973, 6, 10)),
                                              syzygy::Instant::from_ut1(jd(1973, 6, 20)));
  ASSERT_EQ(e1973.size(), 1u);
  EXPECT_EQ(e1973[0].kind, syzygy::eclipse_penumbral);
  EXPECT_NEAR(e1973[0].semiduration_partial / minute, 101.5, 0.1);
  EXPECT_TRUE(std::isnan(e1973[0].semiduration_total));
  double magnitude = NAN, partial = NAN, total = NAN;
  int kind = -1;
  // Starting 20 days early, lunar_eclipse returns the next eclipse after that instant, which is
  // this one. Exact equality shows the range search copies its semiduration unchanged.
  syzygy::lunar_eclipse(e1973[0].jde - 20, syzygy::shadow_standard, magnitude, partial, total, kind);
  EXPECT_EQ(e1973[0].semiduration_partial, partial);
}

// Instants (UT, TT = UT + 69.2 s) of tools/kernel_events_reference.py on
// DE405 (jplephem positions, ERFA reductions and the IAU 2006/2000A frame):
// the phases of January 2024, the seasons and the eclipses of 2024.
struct KernelEvent {
  // The phase or season code; for an eclipse, 1 solar and 0 lunar.
  int index;
  double jd_ut;
};
constexpr double second = 1.0 / 86400;
// The reference's TT - UT, passed as a fixed Delta-T so both sides use the same time scale.
constexpr double kernel_delta_t = 69.2;

TEST(RangeSearch, PhasesOnAKernelAgreeWithAnIndependentReduction) {
  const KernelEvent want[] = {{3, 2460313.646146658}, {0, 2460320.998200985}, {1, 2460327.661533385},
                              {2, 2460335.245837420}};
  const auto& k = syzygy::test::de405_kernel();
  // The range is clipped to a day inside the kernel's coverage, since refinement reads the kernel
  // a day beyond each end.
  const double from = std::max(k.first_jd + 1, 2460310.5), to = std::min(k.last_jd - 1, 2460340.5);
  const auto got =
      syzygy::moon_phases_between(syzygy::test::de405_sky(), syzygy::Instant::from_ut1(from, kernel_delta_t),
                                  syzygy::Instant::from_ut1(to, kernel_delta_t));
  std::size_t n = 0;
  for (const KernelEvent& w : want) {
    // Reference events outside the clipped range are skipped, so a short kernel excerpt tests only
    // the events it covers.
    if (w.jd_ut < from || w.jd_ut >= to) continue;
    ASSERT_LT(n, got.size());
    EXPECT_EQ(got[n].phase, w.index);
    EXPECT_NEAR(got[n].jd_ut, w.jd_ut, 0.05 * second) << w.index;  // the frames differ by a mas or two
    // A refined event's jde is its jd_ut plus the fixed Delta-T, to rounding.
    EXPECT_NEAR(got[n].jde - got[n].jd_ut, kernel_delta_t * second, 1e-9);
    ++n;
  }
  // The search found no events beyond the expected ones.
  EXPECT_EQ(got.size(), n);
  EXPECT_GE(n, 3u);  // the committed excerpt holds three of them
}

TEST(RangeSearch, SeasonsAndEclipsesOnAKernelAgreeWithAnIndependentReduction) {
  const auto& k = syzygy::test::de405_kernel();
  // The skip message names what this test needs: DE405 over 2024.
  if (!k.full) GTEST_SKIP() << "needs DE405 over 2024 (python3-casacore and casacore-data-jpl-de405)";
  const double from = syzygy::julian_day({2024, 1, 1}), to = syzygy::julian_day({2025, 1, 1});
  const KernelEvent seasons[] = {{0, 2460389.629445773}, {1, 2460482.368747286}, {2, 2460576.030318504},
                                 {3, 2460665.889284187}};
  const auto s = syzygy::seasons_between(syzygy::test::de405_sky(), syzygy::Instant::from_ut1(from, kernel_delta_t),
                                         syzygy::Instant::from_ut1(to, kernel_delta_t));
  ASSERT_EQ(s.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s[i].season, seasons[i].index);
    EXPECT_NEAR(s[i].jd_ut, seasons[i].jd_ut, 0.5 * second) << i;  // the Sun moves 1" in 24 s
  }
  // Greatest eclipses: 2024-03-25 penumbral, 04-08 total, 09-18 partial,
  // 10-02 annular. The reference takes the shadow axis's least distance from
  // the Earth's centre, the search the least angle there: a second or two apart.
  const KernelEvent eclipses[] = {{0, 2460394.801112792}, {1, 2460409.262039403}, {0, 2460571.614469815},
                                  {1, 2460586.281297187}};
  // The series search on an empty sky is the baseline for kind, magnitude and semiduration. It is
  // assumed to find the same four eclipses in the same order, so index i pairs them.
  const auto series = syzygy::eclipses_between(syzygy::Sky(), syzygy::Instant::from_ut1(from, kernel_delta_t),
                                               syzygy::Instant::from_ut1(to, kernel_delta_t));
  const auto e = syzygy::eclipses_between(syzygy::test::de405_sky(), syzygy::Instant::from_ut1(from, kernel_delta_t),
                                          syzygy::Instant::from_ut1(to, kernel_delta_t));
  ASSERT_EQ(e.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(e[i].solar, eclipses[i].index == 1);
    // Three seconds allows for the gap between the least-angle and least-axis-distance definitions
    // described above.
    EXPECT_NEAR(e[i].jd_ut, eclipses[i].jd_ut, 3 * second) << i;
    EXPECT_EQ(e[i].kind, series[i].kind);
    // Refinement moves instants only, so kind and magnitude match the series exactly.
    EXPECT_EQ(e[i].magnitude, series[i].magnitude);
    if (!e[i].solar) {
      EXPECT_EQ(e[i].semiduration_partial, series[i].semiduration_partial) << i;
    }
  }
}

}  // namespace
