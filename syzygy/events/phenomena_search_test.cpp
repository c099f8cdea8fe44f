/*
 * Tests planet_phenomena in four ways: against a DE405 reference table of 1990-2030 on the series
 * sky, against the series instants of conjunction_opposition, on a DE405 kernel sky, and on the
 * inputs it must refuse. The comparisons search one day wider than the window in UT1. They then
 * filter both the found events and the reference rows on the same TT interval and pair them by
 * position. Found instants are turned into TT by adding Delta-T, either from delta_t or as a fixed
 * 69.2 s matching the kernel sky's Instants.
 */
#include "syzygy/events/phenomena_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "syzygy/core/units.hpp"
#include "syzygy/events/planet_events.hpp"
#include "syzygy/testing/de405_kernel.hpp"
#include "syzygy/testing/skies.hpp"
#include "syzygy/time/centuries.hpp"

namespace {

using syzygy::PhenomenonEvent;
// One minute in days: 10 * minute is about 0.00694 day, and 0.02 * minute is 1.2 s.
constexpr double minute = 1.0 / 1440;  // days

// One row of the included table; jde is TT, so found UT1 instants are converted before they are
// compared with it.
struct Reference {
  int planet;
  PhenomenonEvent event;
  double jde;
};
// JPL DE405 with an independent search (phenomena_reference.py), 1990-2030.
const Reference reference[] = {
#include "syzygy/events/phenomena_reference.inc"
};

// UT1 Julian Day to TT: adds Delta-T in seconds, taken at the UT instant's centuries, divided by
// 86400. For example, 69 s adds about 0.0008 day.
double tt_of(double jd_ut) { return jd_ut + syzygy::delta_t(syzygy::julian_centuries(jd_ut)) / 86400; }

TEST(PlanetPhenomena, AgreeWithDe405From1990To2030) {
  // Both lists are kept on [t0 + 0.5, t1 - 0.5) in TT, which lies about 1.5 days inside the
  // searched UT range, so the search's ends cut off no event that is compared.
  const double t0 = 2447892.5, t1 = 2462502.5;  // 1990-01-01, 2030-01-01
  for (const int planet : {1, 2, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(testing::Message() << "planet " << planet);
    // Searched a day wider in UT, compared on the same TT interval.
    const std::vector<syzygy::PlanetPhenomenon> got = syzygy::planet_phenomena(
        syzygy::test::series_sky(), planet, syzygy::Instant::from_ut1(t0 - 1), syzygy::Instant::from_ut1(t1 + 1));
    // Pairing by index below relies on the events being in time order.
    ASSERT_TRUE(std::is_sorted(got.begin(), got.end(), [](auto& a, auto& b) { return a.jd_ut < b.jd_ut; }));
    std::vector<const syzygy::PlanetPhenomenon*> mine;
    for (const auto& p : got) {
      const double tt = tt_of(p.jd_ut);
      if (tt >= t0 + 0.5 && tt < t1 - 0.5) mine.push_back(&p);
    }
    std::vector<const Reference*> want;
    for (const Reference& r : reference)
      if (r.planet == planet && r.jde >= t0 + 0.5 && r.jde < t1 - 0.5) want.push_back(&r);
    // A missing or extra event would shift every later pair, so a count mismatch stops the
    // planet's checks rather than reporting each pair.
    ASSERT_EQ(mine.size(), want.size());
    for (std::size_t i = 0; i < mine.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "event " << i << " at JDE " << want[i]->jde);
      ASSERT_EQ(mine[i]->event, want[i]->event);
      // Stations within ten minutes: the longitude stands still there, and a
      // tenth of an arc-second in the series moves the instant by minutes.
      const bool station = want[i]->event == PhenomenonEvent::retrograde_station ||
                           want[i]->event == PhenomenonEvent::direct_station;
      // The tolerance is 10 * minute (0.0069 day) for stations and 1 * minute (0.00069 day) for
      // the other events.
      EXPECT_NEAR(tt_of(mine[i]->jd_ut), want[i]->jde, (station ? 10 : 1) * minute);
      const bool elongation = want[i]->event == PhenomenonEvent::greatest_eastern_elongation ||
                              want[i]->event == PhenomenonEvent::greatest_western_elongation;
      // Only greatest elongations carry a finite elongation; every other event must hold NaN.
      EXPECT_EQ(std::isfinite(mine[i]->elongation), elongation);
    }
  }
}

TEST(PlanetPhenomena, PublishedEventsWithinHoursOfTheSearch) {
  // The published routine for conjunctions and oppositions is hours off for
  // the outer planets; it still names the same events, none missing.
  for (const int planet : {4, 5, 6}) {
    // Here k = 0, 1, 2 are the reference opposition near 2000 and the next two; jde is TT but is
    // used as UT1, a difference of about a minute, well inside the ±1 day search.
    for (int k = 0; k < 3; ++k) {
      const double jde = syzygy::conjunction_opposition(planet, syzygy::phenomenon_opposition, k);
      const auto got = syzygy::planet_phenomena(syzygy::test::series_sky(), planet, syzygy::Instant::from_ut1(jde - 1),
                                                syzygy::Instant::from_ut1(jde + 1));
      const auto opposition = std::find_if(got.begin(), got.end(), [](const syzygy::PlanetPhenomenon& p) {
        return p.event == PhenomenonEvent::opposition;
      });
      ASSERT_NE(opposition, got.end()) << planet << " " << k;
      // A tolerance of 0.25 day (6 hours) covers the series' error of hours for the outer planets.
      EXPECT_NEAR(tt_of(opposition->jd_ut), jde, 0.25) << planet << " " << k;
    }
  }
}

// On DE405 itself the search finds the reference's events, and far closer
// than the series: every event of 1990-2030 within 0.02 minute (the series
// 0.73), stations within a minute (the series 2.6; largest seen 0.34 s and
// 0.39 minute, the frame's IAU 2000B nutation and the deflection, which the
// reference leaves out); Mars's opposition of 2025 January 16 within a
// second, where the series miss by more.
TEST(PlanetPhenomena, OnAKernelAgreeWithDe405) {
  const auto& k = syzygy::test::de405_kernel();
  if (!k.full) GTEST_SKIP() << "needs DE405 over 1990-2030 (python3-casacore and casacore-data-jpl-de405)";
  // The same fixed Delta-T is given to from_ut1 and used to convert back, so found UT1 maps to the
  // reference's TT without the delta_t model.
  constexpr double delta_t_s = 69.2;
  const auto kernel_tt = [&](const syzygy::PlanetPhenomenon& p) { return p.jd_ut + delta_t_s / 86400; };
  const double t0 = 2447892.5, t1 = 2462502.5;  // 1990-01-01, 2030-01-01
  for (const int planet : {1, 2, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(testing::Message() << "planet " << planet);
    const auto got =
        syzygy::planet_phenomena(syzygy::test::de405_sky(), planet, syzygy::Instant::from_ut1(t0 - 1, delta_t_s),
                                 syzygy::Instant::from_ut1(t1 + 1, delta_t_s));
    std::vector<const syzygy::PlanetPhenomenon*> mine;
    for (const auto& p : got)
      if (kernel_tt(p) >= t0 + 0.5 && kernel_tt(p) < t1 - 0.5) mine.push_back(&p);
    std::vector<const Reference*> want;
    for (const Reference& r : reference)
      if (r.planet == planet && r.jde >= t0 + 0.5 && r.jde < t1 - 0.5) want.push_back(&r);
    ASSERT_EQ(mine.size(), want.size());
    for (std::size_t i = 0; i < mine.size(); ++i) {
      ASSERT_EQ(mine[i]->event, want[i]->event) << "at JDE " << want[i]->jde;
      const bool station = want[i]->event == PhenomenonEvent::retrograde_station ||
                           want[i]->event == PhenomenonEvent::direct_station;
      // On the kernel, stations must fall within 1 minute and other events within 0.02 minute (1.2
      // s).
      EXPECT_NEAR(kernel_tt(*mine[i]), want[i]->jde, (station ? 1 : 0.02) * minute) << "at JDE " << want[i]->jde;
    }
  }
  // Returns the TT of the first opposition found, or NaN if there is none; a NaN then fails both
  // checks below.
  const auto opposition = [](const std::vector<syzygy::PlanetPhenomenon>& found) {
    const auto o = std::find_if(found.begin(), found.end(), [](const syzygy::PlanetPhenomenon& p) {
      return p.event == PhenomenonEvent::opposition;
    });
    return o == found.end() ? NAN : o->jd_ut + delta_t_s / 86400;
  };
  // Picks the reference opposition of Mars within 2 days of JDE 2460692.
  const Reference* mars = std::find_if(std::begin(reference), std::end(reference), [](const Reference& r) {
    return r.planet == 4 && r.event == PhenomenonEvent::opposition && std::fabs(r.jde - 2460692) < 2;
  });
  ASSERT_NE(mars, std::end(reference));
  // A 20-day search around that opposition, run once on the kernel and once on the series.
  const double on_kernel =
      opposition(syzygy::planet_phenomena(syzygy::test::de405_sky(), 4, syzygy::Instant::from_ut1(2460680.5, delta_t_s),
                                          syzygy::Instant::from_ut1(2460700.5, delta_t_s)));
  const double on_series = opposition(syzygy::planet_phenomena(syzygy::test::series_sky(), 4,
                                                               syzygy::Instant::from_ut1(2460680.5, delta_t_s),
                                                               syzygy::Instant::from_ut1(2460700.5, delta_t_s)));
  EXPECT_NEAR(on_kernel, mars->jde, 1.0 / 86400);
  // The kernel result must be strictly closer to the reference than the series result.
  EXPECT_LT(std::fabs(on_kernel - mars->jde), std::fabs(on_series - mars->jde));
}

TEST(PlanetPhenomena, RefusesWhatItCannotSearch) {
  // Bodies 0, 3, 9 and 10 lie outside the accepted 1, 2, 4..8.
  for (const int body : {0, 3, 9, 10})
    EXPECT_TRUE(syzygy::planet_phenomena(syzygy::test::series_sky(), body, syzygy::Instant::from_ut1(2460000.5),
                                         syzygy::Instant::from_ut1(2460400.5))
                    .empty())
        << body;
  // A reversed range gives no events.
  EXPECT_TRUE(syzygy::planet_phenomena(syzygy::test::series_sky(), 4, syzygy::Instant::from_ut1(2460400.5),
                                       syzygy::Instant::from_ut1(2460000.5))
                  .empty());
  // A non-finite start gives no events.
  EXPECT_TRUE(syzygy::planet_phenomena(syzygy::test::series_sky(), 4, syzygy::Instant::from_ut1(NAN),
                                       syzygy::Instant::from_ut1(2460000.5))
                  .empty());
  // A range one day longer than phenomena_max_range_days gives no events.
  EXPECT_TRUE(syzygy::planet_phenomena(syzygy::test::series_sky(), 4, syzygy::Instant::from_ut1(0.0),
                                       syzygy::Instant::from_ut1(syzygy::phenomena_max_range_days + 1))
                  .empty());
  // On a kernel: the same refusals, and a range beyond it is the kernel's error.
  const auto& k = syzygy::test::de405_kernel();
  // The range lacks phenomena_margin_days either side of the kernel, so an empty result rather
  // than EphemerisError shows these bodies are refused before the kernel is read.
  for (const int body : {0, 3, 9, 10})
    EXPECT_TRUE(syzygy::planet_phenomena(syzygy::test::de405_sky(), body, syzygy::Instant::from_ut1(k.first_jd),
                                         syzygy::Instant::from_ut1(k.last_jd))
                    .empty())
        << body;
  // A range wholly past the kernel's last day must raise the kernel's EphemerisError.
  EXPECT_THROW(syzygy::planet_phenomena(syzygy::test::de405_sky(), 4, syzygy::Instant::from_ut1(k.last_jd + 100),
                                        syzygy::Instant::from_ut1(k.last_jd + 200)),
               syzygy::EphemerisError);
}

}  // namespace
