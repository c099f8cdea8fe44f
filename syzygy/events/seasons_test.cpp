#include "syzygy/events/seasons.hpp"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>

#include "syzygy/time/julian.hpp"
#include "syzygy/core/units.hpp"

namespace {

using syzygy::pi;
constexpr double seconds = 1.0 / 86400;  // days

// The Sun's apparent geocentric longitude, radians, true equinox of date: ERFA's
// Earth ephemeris, IAU 2006 ecliptic of date, IAU 2000A nutation in longitude,
// annual aberration 20.4898 arcsec / distance in AU.
double sun_apparent_longitude(double jde) {
  double pvh[2][3], pvb[2][3], rm[3][3], dpsi, deps;
  eraEpv00(jde, 0, pvh, pvb);
  eraEcm06(jde, 0, rm);
  eraNut06a(jde, 0, &dpsi, &deps);
  double sun[3] = {-pvh[0][0], -pvh[0][1], -pvh[0][2]}, s[3];
  eraRxp(rm, sun, s);
  return std::atan2(s[1], s[0]) + dpsi - 20.4898 * syzygy::rad_per_arcsec / eraPm(sun);
}

// The instant near jde at which that longitude is season x 90 degrees.
double reference_season(double jde, int season) {
  for (int i = 0; i < 4; ++i)
    jde -= std::remainder(sun_apparent_longitude(jde) - season * pi / 2, 2 * pi) * 365.2422 / (2 * pi);
  return jde;
}

TEST(EquinoxSolstice, PublishedExample) {
  // June solstice of 1962, JDE to the 5 decimals printed.
  EXPECT_NEAR(syzygy::equinox_solstice(1962, syzygy::season_june_solstice), 2437837.39245, 0.5e-5);
}

TEST(EquinoxSolstice, PublishedInstants) {
  // Almanac instants (UT, to the minute) plus Delta-T (64 s in 2000, 69 s in 2024);
  // tolerance 90 s: 30 s of rounding and under a minute of the series' error.
  struct Case { int year, season, month, day, hour, minute; double delta_t; };
  const Case cases[] = {
      {2000, 0, 3, 20, 7, 35, 64},  {2000, 1, 6, 21, 1, 48, 64},  {2000, 2, 9, 22, 17, 27, 64},
      {2000, 3, 12, 21, 13, 37, 64}, {2024, 0, 3, 20, 3, 6, 69},  {2024, 1, 6, 20, 20, 51, 69},
      {2024, 2, 9, 22, 12, 44, 69},  {2024, 3, 12, 21, 9, 20, 69},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << " season " << c.season);
    const double published = syzygy::julian_day({c.year, c.month, double(c.day)}) +
                             (c.hour * 60 + c.minute) / 1440.0 + c.delta_t * seconds;
    EXPECT_NEAR(syzygy::equinox_solstice(c.year, c.season), published, 90 * seconds);
  }
}

TEST(EquinoxSolstice, AgreesWithErfa1900To2100) {
  // The Sun's apparent longitude reaches 0, 90, 180, 270 degrees. The mean
  // polynomials and 24 periodic terms are good to about a minute: the largest
  // difference seen, 1900-2100, is 56 s.
  for (int year = 1900; year <= 2100; ++year) {
    for (int season = 0; season < 4; ++season) {
      const double jde = syzygy::equinox_solstice(year, season);
      const double error = std::fabs(jde - reference_season(jde, season)) / seconds;
      ASSERT_LT(error, 70) << year << " season " << season;
    }
  }
}

TEST(EquinoxSolstice, SeasonsInOrderAndYearsContinuousAcross1000) {
  // The seasons of a year are ordered, and the two mean polynomials (below 1000,
  // from 1000 on) join: from year 999 to year 1000 each event moves by one
  // tropical year, as between any other years.
  for (const int year : {-4000, -1000, 0, 999, 1000, 2000, 3000}) {
    for (int season = 1; season < 4; ++season) {
      const double gap = syzygy::equinox_solstice(year, season) - syzygy::equinox_solstice(year, season - 1);
      EXPECT_GT(gap, 85) << year << " season " << season;
      EXPECT_LT(gap, 97) << year << " season " << season;
    }
  }
  for (int season = 0; season < 4; ++season) {
    const double step = syzygy::equinox_solstice(1000, season) - syzygy::equinox_solstice(999, season);
    EXPECT_NEAR(step, 365.2422, 0.01) << "season " << season;  // 15 minutes
  }
}

TEST(EquinoxSolstice, SeasonOutsideItsRangeGivesNaN) {
  EXPECT_TRUE(std::isnan(syzygy::equinox_solstice(2000, -1)));
  EXPECT_TRUE(std::isnan(syzygy::equinox_solstice(2000, 4)));
}

}  // namespace
