#include "syzygy/events/phenomena_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "syzygy/core/units.hpp"
#include "syzygy/events/planet_events.hpp"
#include "syzygy/time/centuries.hpp"

namespace {

using syzygy::PhenomenonEvent;
constexpr double minute = 1.0 / 1440;  // days

const syzygy::PlanetTerms& terms() {
  static const syzygy::PlanetTerms t = syzygy::PlanetTerms::load(SYZYGY_TERMS_DIR);
  return t;
}

struct Reference {
  int planet;
  PhenomenonEvent event;
  double jde;
};
// JPL DE405 with an independent search (phenomena_reference.py), 1990-2030.
const Reference reference[] = {
#include "syzygy/events/phenomena_reference.inc"
};

double tt_of(double jd_ut) { return jd_ut + syzygy::delta_t(syzygy::julian_centuries(jd_ut)) / 86400; }

TEST(PlanetPhenomena, AgreeWithDe405From1990To2030) {
  const double t0 = 2447892.5, t1 = 2462502.5;  // 1990-01-01, 2030-01-01
  for (const int planet : {1, 2, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(testing::Message() << "planet " << planet);
    // Searched a day wider in UT, compared on the same TT interval.
    const std::vector<syzygy::PlanetPhenomenon> got = syzygy::planet_phenomena(terms(), planet, t0 - 1, t1 + 1);
    ASSERT_TRUE(std::is_sorted(got.begin(), got.end(), [](auto& a, auto& b) { return a.jd_ut < b.jd_ut; }));
    std::vector<const syzygy::PlanetPhenomenon*> mine;
    for (const auto& p : got) {
      const double tt = tt_of(p.jd_ut);
      if (tt >= t0 + 0.5 && tt < t1 - 0.5) mine.push_back(&p);
    }
    std::vector<const Reference*> want;
    for (const Reference& r : reference)
      if (r.planet == planet && r.jde >= t0 + 0.5 && r.jde < t1 - 0.5) want.push_back(&r);
    ASSERT_EQ(mine.size(), want.size());
    for (std::size_t i = 0; i < mine.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "event " << i << " at JDE " << want[i]->jde);
      ASSERT_EQ(mine[i]->event, want[i]->event);
      // Stations within ten minutes: the longitude stands still there, and a
      // tenth of an arc-second in the series moves the instant by minutes.
      const bool station = want[i]->event == PhenomenonEvent::retrograde_station ||
                           want[i]->event == PhenomenonEvent::direct_station;
      EXPECT_NEAR(tt_of(mine[i]->jd_ut), want[i]->jde, (station ? 10 : 1) * minute);
      const bool elongation = want[i]->event == PhenomenonEvent::greatest_eastern_elongation ||
                              want[i]->event == PhenomenonEvent::greatest_western_elongation;
      EXPECT_EQ(std::isfinite(mine[i]->elongation), elongation);
    }
  }
}

TEST(PlanetPhenomena, PublishedEventsWithinHoursOfTheSearch) {
  // The published routine for conjunctions and oppositions is hours off for
  // the outer planets; it still names the same events, none missing.
  for (const int planet : {4, 5, 6}) {
    for (int k = 0; k < 3; ++k) {
      const double jde = syzygy::conjunction_opposition(planet, syzygy::phenomenon_opposition, k);
      const auto got = syzygy::planet_phenomena(terms(), planet, jde - 1, jde + 1);
      const auto opposition = std::find_if(got.begin(), got.end(), [](const syzygy::PlanetPhenomenon& p) {
        return p.event == PhenomenonEvent::opposition;
      });
      ASSERT_NE(opposition, got.end()) << planet << " " << k;
      EXPECT_NEAR(tt_of(opposition->jd_ut), jde, 0.25) << planet << " " << k;
    }
  }
}

TEST(PlanetPhenomena, RefusesWhatItCannotSearch) {
  for (const int body : {0, 3, 9, 10})
    EXPECT_TRUE(syzygy::planet_phenomena(terms(), body, 2460000.5, 2460400.5).empty()) << body;
  EXPECT_TRUE(syzygy::planet_phenomena(terms(), 4, 2460400.5, 2460000.5).empty());
  EXPECT_TRUE(syzygy::planet_phenomena(terms(), 4, NAN, 2460000.5).empty());
}

}  // namespace
