// The Sun's apparent topocentric place of the published pipeline against
// ERFA's own chain.

#include "syzygy/pull/record_force.hpp"

#include <erfa.h>
#include <erfam.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "syzygy/core/units.hpp"

namespace {

using syzygy::rad_per_deg;
using syzygy::rad_per_arcsec;
using syzygy::two_pi;

// The Sun's apparent geocentric place by ERFA's own chain: geometric Sun from
// the Earth's heliocentric position, aberration from the Earth's barycentric
// velocity, then precession and nutation (1976/1980) to the true equator and
// equinox of date. jd on the scale the caller chooses.
void erfa_sun_apparent(double jd, double& ra, double& dec) {
  double pvh[2][3], pvb[2][3], p[3], pn[3], v[3], ppr[3], rnpb[3][3], q[3], s;
  eraEpv00(jd, 0.0, pvh, pvb);
  eraSxp(-1.0, pvh[0], p);
  eraPn(p, &s, pn);
  eraSxp(ERFA_AULT / ERFA_DAYSEC, pvb[1], v);  // velocity in units of c
  eraAb(pn, v, s, std::sqrt(1 - eraPdp(v, v)), ppr);
  eraPnm80(jd, 0.0, rnpb);
  eraRxp(rnpb, ppr, q);
  eraC2s(q, &ra, &dec);
  ra = eraAnp(ra);
}

const syzygy::PlanetTerms& terms() {
  static const syzygy::PlanetTerms loaded = syzygy::PlanetTerms::load(SYZYGY_TERMS_DIR);
  return loaded;
}

TEST(SunApparentPlace, GeocentricPlaceAgreesWithErfaChain) {
  // An observer at the Earth's centre (latitude 0, height minus one
  // equatorial radius, so rho = 0) leaves the apparent geocentric place.
  // Both sides take the same instant. What separates the two: the Earth's
  // periodic series and their FK5 correction against ERFA's own fit, the frame
  // bias ERFA's chain leaves out (0.02"), the truncated nutation (0.003"), the
  // aberration from mean elements instead of the Earth's true barycentric
  // velocity (0.01"). Largest differences measured over 1900-2100 (every
  // 10.3 days): 0.053" in right ascension (times cos dec), 0.031" in
  // declination. Bound 0.2": well under the 20" of aberration or the 17" of
  // nutation in longitude, so dropping or doubling either is caught.
  syzygy::PullSite centre;
  centre.height_m = -6378140;
  double worst_ra = 0, worst_dec = 0;
  for (double jd = 2415020.5 + 0.3; jd <= 2488070.5; jd += 10.3) {
    const syzygy::SunApparent state = syzygy::sun_apparent_topocentric(jd, centre, terms());
    ASSERT_EQ(state.rho_cos_phi, 0.0);
    double ra, dec;
    erfa_sun_apparent(jd, ra, dec);
    const double d_ra = std::remainder(state.right_ascension - ra, two_pi) * std::cos(dec) / rad_per_arcsec;
    const double d_dec = (state.declination - dec) / rad_per_arcsec;
    worst_ra = std::max(worst_ra, std::fabs(d_ra));
    worst_dec = std::max(worst_dec, std::fabs(d_dec));
    EXPECT_LT(std::fabs(d_ra), 0.2) << jd;
    EXPECT_LT(std::fabs(d_dec), 0.2) << jd;
  }
  std::printf("Sun vs ERFA: %.3f\" in RA (times cos dec), %.3f\" in dec\n", worst_ra, worst_dec);
}

TEST(SunApparentPlace, DueSouthAtLocalApparentNoon) {
  // The instant of the Sun's upper transit found with ERFA (hour angle zero by
  // Greenwich apparent sidereal time), given to the pipeline as local time.
  // The azimuth must then be 0 to within the models' differences; a zone
  // applied with the wrong sign moves the instant by twice the zone (30 deg
  // of hour angle per two hours).
  struct Site { const char* name; double lat, lon_west, zone_hours; };
  const Site sites[] = {
      {"Paris", 48.8567, -2.3514, 1},
      {"New York", 40.7128, 74.0060, -5},
      {"Tokyo", 35.6762, -139.6503, 9},
      {"Reykjavik", 64.1466, 21.9426, 0},
  };
  struct Day { int y, m, d; };
  const Day days[] = {{1950, 12, 21}, {2024, 3, 20}, {2024, 6, 21}, {2080, 9, 22}};
  double worst = 0;
  for (const Site& site : sites) {
    for (const Day& day : days) {
      SCOPED_TRACE(testing::Message() << site.name << " " << day.y << "-" << day.m << "-" << day.d);
      double djm0, djm;
      ASSERT_EQ(eraCal2jd(day.y, day.m, day.d, &djm0, &djm), 0);
      double jd = djm0 + djm + 0.5 + site.lon_west / 360 - site.zone_hours / 24;
      for (int i = 0; i < 4; ++i) {
        double ra, dec;
        erfa_sun_apparent(jd, ra, dec);
        const double H = eraAnpm(eraGst94(jd, 0.0) - site.lon_west * rad_per_deg - ra);
        jd -= H / two_pi / 1.0027379;
      }
      syzygy::PullSite at;
      at.latitude = site.lat * rad_per_deg;
      at.longitude = -site.lon_west * rad_per_deg;
      const syzygy::SunApparent state = syzygy::sun_apparent_topocentric(jd, at, terms());
      // Both sides use the one instant (the zone only moved the local
      // instant the transit was sought from), so only the models differ (0.05" in
      // right ascension, see above), and the azimuth moves up to 3 times
      // faster than the hour angle near the zenith. Largest measured: 0.09".
      // Bound 5".
      EXPECT_NEAR(state.azimuth / rad_per_arcsec, 0.0, 5.0);
      EXPECT_GT(state.altitude, 0.0);
      worst = std::max(worst, std::fabs(state.azimuth) / rad_per_arcsec);
    }
  }
  std::printf("azimuth at local apparent noon: at most %.2f\"\n", worst);
}

TEST(SunApparentPlace, ParallaxAndAgreementWithThePull) {
  // Paris, 2024 June 21 at 12:00 UT.
  const double jd = 2460483.0;
  syzygy::PullSite paris;
  paris.latitude = 48.8567 * rad_per_deg;
  paris.longitude = 2.3514 * rad_per_deg;
  const syzygy::SunApparent at_site = syzygy::sun_apparent_topocentric(jd, paris, terms());
  // The parallax moves the Sun by at most 8.794" / 0.983 AU.
  syzygy::PullSite centre = paris;
  centre.latitude = 0;
  centre.height_m = -6378140;
  const syzygy::SunApparent geocentric = syzygy::sun_apparent_topocentric(jd, centre, terms());
  const double sep = eraSeps(at_site.right_ascension, at_site.declination, geocentric.right_ascension,
                             geocentric.declination);
  EXPECT_GT(sep, 1 * rad_per_arcsec);
  EXPECT_LT(sep, 9 * rad_per_arcsec);

  // The pull of a record of that instant (13:00 local, zone +1) takes the
  // Sun's direction of the same bits.
  paris.zone_hours = 1;
  const syzygy::RecordPull p = syzygy::record_pull(paris, syzygy::DataRecord{20240621, 13.0, 0}, syzygy::Sky(terms()));
  const syzygy::SunApparent sun = syzygy::sun_apparent_topocentric(p.jd_ut, paris, terms());
  EXPECT_EQ(p.sun.azimuth, sun.azimuth);
  EXPECT_EQ(p.sun.altitude, sun.altitude);
  EXPECT_EQ(p.jd_ut, syzygy::record_jd_ut(syzygy::DataRecord{20240621, 13.0, 0}, 1));
  EXPECT_NEAR(p.jd_ut, jd, 2e-7);  // the date split stores a day 1e-7 above its value
}

}  // namespace
