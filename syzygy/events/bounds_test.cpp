// Instants far outside the theories, event numbers at the ends of int, and
// codes outside the tables: every event routine returns at once.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "syzygy/testing/bounds_fixture.hpp"
#include "syzygy/syzygy.hpp"

namespace {

using namespace syzygy;
using syzygy::test::expect_bounded;
using syzygy::test::jd_of;

// Passed as the obliquity argument of equation_of_time below.
constexpr double eps = syzygy::test::j2000_obliquity;

TEST(BoundsEvents, RoutinesOfTimeFinishAtRunawayTimes) {
  expect_bounded("eclipse_quantities", [](double T) {
    double jde, u, gamma, mp;
    // Multiplying by 1236.85 turns the test's argument into the lunation number that
    // eclipse_quantities divides back by the same factor.
    eclipse_quantities(T * 1236.85, jde, u, gamma, mp);
    return std::vector{jde, u, gamma, mp};
  });
  expect_bounded("solar_eclipse", [](double T) {
    double mag = 0;
    int kind = 0;
    const double jde = solar_eclipse(jd_of(T), mag, kind);
    // A search that gives up returns NaN with kind -1; any other result must be a finite date.
    EXPECT_TRUE(std::isfinite(jde) || kind == -1) << kind;
    return std::vector{jde};
  });
  expect_bounded("lunar_eclipse", [](double T) {
    double mag = 0, partial = 0, total = 0;
    int kind = 0;
    const double jde = lunar_eclipse(jd_of(T), shadow_enlarged, mag, partial, total, kind);
    EXPECT_TRUE(std::isfinite(jde) || kind == -1) << kind;
    return std::vector{jde};
  });
  // Each of the four phase codes 0 to 3 is run.
  for (int phase = 0; phase < 4; ++phase)
    expect_bounded("moon_phase", [phase](double T) { return std::vector{moon_phase(jd_of(T), phase)}; });
  expect_bounded("equation_of_time",
                 [](double T) { return std::vector{equation_of_time(T, 1.0, eps, 0.0)}; });
  expect_bounded("rise_transit_set", [](double T) {
    double rise, transit, set;
    int flags;
    rise_transit_set(T, 69.0, 1.0, 0.3, 1.01, 0.31, 1.02, 0.32, -0.0145, 1.29, 0.71, rise, transit,
                     set, flags);
    return std::vector{rise, transit, set};
  });
}

TEST(BoundsEvents, EventNumbersAndYearsAtTheEndsOfInt) {
  // Both extremes of int serve as event numbers for the conjunction and elongation routines and as
  // years for the equinox and phenomenon routines.
  for (const int k : {INT_MIN, INT_MAX}) {
    SCOPED_TRACE(testing::Message() << "k = " << k);
    // Only the two conjunction kinds are checked, for each planet code listed.
    for (const int planet : {body_mercury, body_venus, body_mars, body_jupiter, body_saturn, body_uranus, body_neptune})
      for (const int kind : {phenomenon_inferior_conjunction, phenomenon_superior_conjunction})
        EXPECT_TRUE(std::isfinite(conjunction_opposition(planet, kind, k)));
    double elongation;
    EXPECT_TRUE(std::isfinite(greatest_elongation(body_venus, elongation_western, k, elongation)));
    for (const int season : {season_march_equinox, season_december_solstice}) EXPECT_TRUE(std::isfinite(equinox_solstice(k, season)));
    // A year at the end of int is some 7e9 of Mercury's synodic periods out: beyond int.
    EXPECT_EQ(phenomenon_number(k, body_mercury, phenomenon_inferior_conjunction), -1);
  }
}

TEST(BoundsEvents, CodesOutsideTheTablesGiveNaNOrMinusOne) {
  // Codes just outside the accepted range and the ends of int must all give NaN.
  for (const int phase : {-1, 4, INT_MIN, INT_MAX}) EXPECT_TRUE(std::isnan(moon_phase(2451545.0, phase)));
  for (const int row : {-1, 5, INT_MAX}) EXPECT_TRUE(std::isnan(lunation_polynomial(row, 10.0, 0.01)));
  for (const int season : {-1, 4, INT_MAX}) EXPECT_TRUE(std::isnan(equinox_solstice(2000, season)));
  // The outputs start at 7 and kind at 0, so the checks below show what a refused row writes.
  double mag = 7, partial = 7, total = 7;
  int kind = 0;
  // lunar_eclipse accepts only its two shadow rows; any other row returns NaN and sets kind to -1,
  // leaving magnitude and the durations unwritten.
  EXPECT_TRUE(std::isnan(lunar_eclipse(2451545.0, 2, mag, partial, total, kind)));
  EXPECT_EQ(kind, -1);
  for (const int index : {-1, 7, INT_MIN}) {
    // Both outputs start at 0, so NaN shows that the refusal writes them.
    double jde0 = 0, m = 0;
    mean_phenomenon(index, phenomenon_inferior_conjunction, 3, jde0, m);
    EXPECT_TRUE(std::isnan(jde0) && std::isnan(m)) << index;
  }
  struct Code { int planet, kind; };
  // Every pair is expected to be refused by all four routines: NaN from the three that return a
  // date, -1 from phenomenon_number.
  for (const Code c : {Code{0, 0}, Code{3, 0}, Code{9, 1}, Code{-1, 0}, Code{INT_MAX, 0}, Code{5, 2}, Code{5, -1}}) {
    SCOPED_TRACE(testing::Message() << "planet " << c.planet << " kind " << c.kind);
    EXPECT_TRUE(std::isnan(conjunction_opposition(c.planet, c.kind, 3)));
    EXPECT_EQ(phenomenon_number(2000, c.planet, c.kind), -1);
    double elongation = 0;
    EXPECT_TRUE(std::isnan(greatest_elongation(c.planet, c.kind, 3, elongation)));
    // elongation started at 0, so NaN here shows that the refusal also sets the output.
    EXPECT_TRUE(std::isnan(elongation));
  }
}

}  // namespace
