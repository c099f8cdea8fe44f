#include "syzygy/events/rise_set.hpp"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>

#include "syzygy/time/julian.hpp"
#include "syzygy/time/sidereal.hpp"
#include "syzygy/core/units.hpp"

namespace {

using syzygy::pi;
using syzygy::rad_per_deg;
constexpr double seconds = syzygy::two_pi / 86400;  // a second of time as a fraction of the day x 2pi

TEST(RiseTransitSet, PublishedExample) {
  // Venus at Boston (longitude 71 deg 05 min west, latitude 42 deg 20 min north)
  // on 1988 March 20, Delta-T 56 s, standard altitude -0.5667 deg. Published
  // fractions of the day: rising 0.51766, transit 0.81980, setting 0.12130.
  const double t0 = (syzygy::julian_day({1988, 3, 20.0}) - 2451545.0) / 36525;
  double rise = NAN, transit = NAN, set = NAN;
  int flags = -1;
  syzygy::rise_transit_set(t0, 56, 40.68021 * rad_per_deg, 18.04761 * rad_per_deg, 41.73129 * rad_per_deg,
                           18.44092 * rad_per_deg, 42.78204 * rad_per_deg, 18.82742 * rad_per_deg,
                           -0.5667 * rad_per_deg, (71 + 5 / 60.0) * rad_per_deg, (42 + 20 / 60.0) * rad_per_deg,
                           rise, transit, set, flags);
  EXPECT_EQ(flags, 0);
  EXPECT_NEAR(rise / (2 * pi), 0.51766, 0.5e-5);
  EXPECT_NEAR(transit / (2 * pi), 0.81980, 0.5e-5);
  EXPECT_NEAR(set / (2 * pi), 0.12130, 0.5e-5);
}

// The Sun's apparent geocentric right ascension and declination at TT jd
// (ERFA: Earth ephemeris, aberration, IAU 2006/2000A precession-nutation).
void sun_place(double jd, double& ra, double& dec) {
  double pvh[2][3], pvb[2][3], rnpb[3][3], n[3], p[3], t[3], v[3], r;
  eraEpv00(jd, 0, pvh, pvb);
  double u[3] = {-pvh[0][0], -pvh[0][1], -pvh[0][2]};
  eraPn(u, &r, n);
  eraSxp(1 / ERFA_DC, pvb[1], v);
  eraAb(n, v, r, std::sqrt(1 - eraPdp(v, v)), p);
  eraPnm06a(jd, 0, rnpb);
  eraRxp(rnpb, p, t);
  eraC2s(t, &ra, &dec);
}

// The Sun's geocentric apparent altitude minus h0 (radians) at UT day0 + m, and
// its hour angle, with ERFA's apparent sidereal time.
void sun_altitude(double day0, double m, double delta_t, double longitude, double latitude, double h0,
                  double& excess, double& hour_angle) {
  const double ut = day0 + m, tt = ut + delta_t / 86400;
  double ra, dec;
  sun_place(tt, ra, dec);
  hour_angle = std::remainder(eraGst06a(ut, 0, tt, 0) - longitude - ra, 2 * pi);
  excess = std::asin(std::sin(latitude) * std::sin(dec) + std::cos(latitude) * std::cos(dec) * std::cos(hour_angle)) - h0;
}

TEST(RiseTransitSet, SunAgreesWithErfa) {
  // Sunrise, noon and sunset (standard altitude -50 arcmin), each checked by
  // recomputing the Sun's altitude or hour angle at the returned instant from
  // ERFA's ephemeris and sidereal time. The residue comes from the mean
  // sidereal time (the equation of the equinoxes, about 1 s), three-point
  // interpolation and the 0.0002 day convergence limit; largest seen 1.1 s.
  struct Case { const char* site; double longitude, latitude; int year, month, day; };
  const Case cases[] = {
      {"Greenwich", 0.0015, 51.4769, 2024, 3, 20},  {"Greenwich", 0.0015, 51.4769, 2024, 6, 21},
      {"Greenwich", 0.0015, 51.4769, 2024, 12, 21}, {"Quito", 78.4678, -0.1807, 2000, 9, 22},
      {"Sydney", -151.2093, -33.8688, 2010, 1, 15}, {"Reykjavik", 21.9426, 64.1466, 2023, 6, 10},
  };
  const double delta_t = 69, h0 = -50.0 / 60 * rad_per_deg;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.site << " " << c.year << "-" << c.month << "-" << c.day);
    const double day0 = syzygy::julian_day({c.year, c.month, double(c.day)});
    double ra[3], dec[3];
    for (int i = 0; i < 3; ++i) sun_place(day0 - 1 + i, ra[i], dec[i]);  // 0h TT of D-1, D, D+1
    const double longitude = c.longitude * rad_per_deg, latitude = c.latitude * rad_per_deg;
    double rise, transit, set;
    int flags = -1;
    syzygy::rise_transit_set((day0 - 2451545.0) / 36525, delta_t, ra[0], dec[0], ra[1], dec[1], ra[2], dec[2], h0,
                             longitude, latitude, rise, transit, set, flags);
    ASSERT_EQ(flags, 0);
    double excess, hour_angle;
    sun_altitude(day0, transit / (2 * pi), delta_t, longitude, latitude, h0, excess, hour_angle);
    EXPECT_NEAR(hour_angle, 0, 2 * seconds) << "transit";
    // The altitude changes at 2 pi cos(latitude) cos(dec) sin(H) radians per day.
    for (const double m : {rise, set}) {
      sun_altitude(day0, m / (2 * pi), delta_t, longitude, latitude, h0, excess, hour_angle);
      const double rate = std::cos(latitude) * std::cos(dec[1]) * std::fabs(std::sin(hour_angle));
      EXPECT_NEAR(excess / rate, 0, 2 * seconds) << (m == rise ? "rise" : "set");
      EXPECT_EQ(hour_angle < 0, m == rise) << "rising east of the meridian, setting west";
      EXPECT_GE(m, 0);
      EXPECT_LE(m, 2 * pi);
    }
  }
}

// A body moving 0.01 rad a day in right ascension, constant declination, seen
// from a site with the given latitude and standard altitude h0.
struct Outcome {
  double rise, transit, set;
  int flags;
  double first_transit;  // the transit estimate before refinement, fraction x 2pi
};
Outcome observe(double alpha2, double declination, double latitude, double h0, double longitude = 0.3,
                double dec_rate = 0) {
  const double t0 = 0.1;
  Outcome o{NAN, NAN, NAN, -1, NAN};
  syzygy::rise_transit_set(t0, 60, alpha2 - 0.01, declination - dec_rate, alpha2, declination, alpha2 + 0.01,
                           declination + dec_rate, h0, longitude, latitude, o.rise, o.transit, o.set, o.flags);
  double m0 = (alpha2 + longitude - syzygy::mean_sidereal_time(t0)) / (2 * pi);
  if (m0 < 0) m0 += 1;
  o.first_transit = m0 * 2 * pi;
  return o;
}

TEST(RiseTransitSet, CircumpolarAndNeverRising) {
  // Latitude 70 degrees: declination +40 never sets, -40 never rises. Only the
  // transit is refined (it moves by a few minutes: the sidereal day is the
  // shorter and the body moves); rise and set are the
  // first transit estimate -/+ 12 hours, wrapped into the day (so equal), or the
  // estimate itself.
  const double latitude = 70 * rad_per_deg, h0 = -0.5667 * rad_per_deg;
  for (const double alpha2 : {1.0, 4.0}) {  // first transit estimate below and above half a day
    SCOPED_TRACE(testing::Message() << "alpha2 " << alpha2);
    const Outcome up = observe(alpha2, 40 * rad_per_deg, latitude, h0);
    EXPECT_EQ(up.flags, 16);
    EXPECT_NEAR(up.transit, up.first_transit, 300 * seconds);
    EXPECT_DOUBLE_EQ(up.rise, up.set);
    EXPECT_NEAR(std::fabs(up.rise - up.first_transit), pi, 1e-12);
    EXPECT_GE(up.rise, 0);
    EXPECT_LE(up.rise, 2 * pi);

    const Outcome down = observe(alpha2, -40 * rad_per_deg, latitude, h0);
    EXPECT_EQ(down.flags, 32);
    EXPECT_NEAR(down.transit, down.first_transit, 300 * seconds);
    EXPECT_EQ(down.rise, down.first_transit);
    EXPECT_EQ(down.set, down.first_transit);
  }
}

TEST(RiseTransitSet, GrazingTheStandardAltitude) {
  // Equator, declination 0, standard altitude +90 or -90 degrees: cos H0 is
  // exactly 1 or -1, taken as crossing (flags 0) with H0 = 0 or pi: rise and set
  // coincide with the transit, or with the lower culmination half a day away.
  const Outcome zenith = observe(1.0, 0, 0, pi / 2);
  EXPECT_EQ(zenith.flags, 0);
  EXPECT_NEAR(zenith.rise, zenith.transit, 1 * seconds);
  EXPECT_NEAR(zenith.set, zenith.transit, 1 * seconds);
  const Outcome nadir = observe(1.0, 0, 0, -pi / 2);
  EXPECT_EQ(nadir.flags, 0);
  EXPECT_NEAR(nadir.rise, nadir.set, 1 * seconds);
  EXPECT_NEAR(std::fabs(nadir.rise - nadir.transit), pi, 0.01);

  // With the declination changing the zenith passage is missed by a hair: the
  // rise/set correction divides by a vanishing sin H and does not converge. The
  // refinement stops after 50 steps: the flags carry 64 and the estimates stay
  // finite, near the transit.
  const Outcome missed = observe(1.0, 0, 0, pi / 2, 0.3, 0.001);
  EXPECT_EQ(missed.flags, 64);
  EXPECT_NEAR(missed.rise, missed.transit, 0.01);
  EXPECT_NEAR(missed.set, missed.transit, 0.01);
}

TEST(RiseTransitSet, TransitBeyondTheDayAndRightAscensionThrough360) {
  // A first transit estimate between 1 and 1.5 days is not reduced, and the
  // refined transit stays beyond the day.
  const Outcome late = observe(6.0, 0.2, 0.8, -0.01, 3.0);
  EXPECT_GT(late.first_transit, 2 * pi);
  EXPECT_NEAR(late.transit, late.first_transit, 300 * seconds);
  EXPECT_GT(late.transit, 2 * pi);
  EXPECT_GE(late.rise, 0);
  EXPECT_LE(late.set, 2 * pi);

  // Right ascensions 358, 359, 1 degrees interpolate through 360: the same
  // times as 358, 359, 361 and as -2, -1, 1.
  auto times = [](double a1, double a2, double a3) {
    double r, t, s;
    int f;
    syzygy::rise_transit_set(0.05, 65, a1 * rad_per_deg, 0.1, a2 * rad_per_deg, 0.1, a3 * rad_per_deg, 0.1,
                             -0.01, 0.2, 0.7, r, t, s, f);
    return std::array<double, 3>{r, t, s};
  };
  const auto wrapped = times(358, 359, 1), straight = times(358, 359, 361), shifted = times(-2, -1, 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(wrapped[i], straight[i], 1e-9) << i;
    EXPECT_NEAR(std::remainder(wrapped[i] - shifted[i], 2 * pi), 0, 1e-9) << i;
  }
}

TEST(MoonStandardAltitude, FromHorizontalParallax) {
  // Mean parallax 57 arcmin 02.6 arcsec gives about +0.125 degree; the extremes
  // 53.9 and 61.5 arcmin give +0.087 and +0.179 degree.
  struct Case { double parallax_arcmin, h0_deg; };
  const Case cases[] = {{57 + 2.6 / 60, 0.7275 * (57 + 2.6 / 60) / 60 - 0.5667}, {53.9, 0.0868}, {61.5, 0.1790}};
  for (const Case& c : cases)
    EXPECT_NEAR(syzygy::moon_standard_altitude(c.parallax_arcmin / 60 * rad_per_deg) / rad_per_deg, c.h0_deg, 1e-4)
        << c.parallax_arcmin;
}

}  // namespace
