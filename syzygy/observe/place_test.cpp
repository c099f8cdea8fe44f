#include "syzygy/observe/place.hpp"

#include <cmath>

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include "syzygy/core/units.hpp"
#include "syzygy/time/centuries.hpp"

namespace {

using syzygy::ApparentPlace;
using syzygy::rad_per_arcsec;
using syzygy::rad_per_deg;

const syzygy::PlanetTerms& terms() {
  static const syzygy::PlanetTerms t = syzygy::PlanetTerms::load(SYZYGY_TERMS_DIR);
  return t;
}

// ERFA's geocentric apparent place at jd_tt: a vector (AU) on the true equator
// and equinox of date. Sun and planets: eraEpv00 / eraPlan94, light time
// iterated, annual aberration (eraAb); the Moon: eraMoon98 geometric. Then the
// IAU 2006/2000A precession-nutation matrix.
void erfa_apparent(int body, double jd_tt, double out[3]) {
  const double d1 = 2400000.5, d2 = jd_tt - d1;
  double pvh[2][3], pvb[2][3], rnpb[3][3], p[3];
  eraEpv00(d1, d2, pvh, pvb);
  eraPnm06a(d1, d2, rnpb);
  if (body == syzygy::body_moon) {
    double pv[2][3];
    eraMoon98(d1, d2, pv);
    eraRxp(rnpb, pv[0], out);
    return;
  }
  if (body == syzygy::body_sun) {
    eraSxp(-1, pvh[0], p);
  } else {
    double tau = 0;
    for (int pass = 0; pass < 3; ++pass) {
      double pv[2][3];
      eraPlan94(d1, d2 - tau, body, pv);
      eraPmp(pv[0], pvh[0], p);
      tau = eraPm(p) * ERFA_AULT / ERFA_DAYSEC;
    }
  }
  double u[3], r, v[3], ab[3];
  eraPn(p, &r, u);
  const double c_au_per_day = ERFA_CMPS * ERFA_DAYSEC / ERFA_DAU;
  eraSxp(1 / c_au_per_day, pvb[1], v);
  eraAb(u, v, eraPm(pvh[0]), std::sqrt(1 - eraPm(v) * eraPm(v)), ab);
  eraSxp(r, ab, p);
  eraRxp(rnpb, p, out);
}

double separation(double ra1, double dec1, double ra2, double dec2) {
  return eraSeps(ra1, dec1, ra2, dec2);
}

TEST(ApparentPlace, AgreesWithErfaOverCenturies) {
  struct Case { int body; double lo, hi, tol_arcsec, tol_au; };  // years, limits
  // The limits: the Sun's and Mercury's series and the precession and nutation
  // of the 1976/1980 theories against 2006/2000A; the Moon's 165 terms; from
  // Venus out, eraPlan94's own errors (its documented largest over 1000-3000:
  // Mars 17", Jupiter 71", Saturn 81", Uranus 86", Neptune 11" in longitude;
  // distances to some 1e-4 of the planet's).
  const Case cases[] = {
      {syzygy::body_sun, 1800, 2200, 1.0, 2e-6},      {syzygy::body_sun, 1000, 3000, 5.0, 3e-6},
      {syzygy::body_moon, 1800, 2200, 5.0, 1e-5},     {syzygy::body_mercury, 1800, 2200, 2.0, 1e-4},
      {syzygy::body_venus, 1800, 2200, 10.0, 1e-4},   {syzygy::body_mars, 1800, 2200, 40.0, 2e-4},
      {syzygy::body_jupiter, 1800, 2200, 80.0, 1e-3}, {syzygy::body_saturn, 1800, 2200, 100.0, 2e-3},
      {syzygy::body_uranus, 1800, 2200, 100.0, 5e-3}, {syzygy::body_neptune, 1800, 2200, 20.0, 2e-3},
  };
  for (const Case& c : cases) {
    for (double year = c.lo; year <= c.hi; year += (c.hi - c.lo) / 97.3) {
      SCOPED_TRACE(testing::Message() << "body " << c.body << " year " << year);
      const double jd_ut = 2451545.0 + (year - 2000) * 365.25;
      const double dt = syzygy::delta_t(syzygy::julian_centuries(jd_ut));
      const ApparentPlace p = syzygy::apparent_place(terms(), c.body, jd_ut, std::nullopt, dt);
      double v[3], ra, dec;
      erfa_apparent(c.body, jd_ut + dt / 86400, v);
      eraC2s(v, &ra, &dec);
      const double sep = separation(p.ra, p.dec, ra, dec) / rad_per_arcsec;
      EXPECT_LT(sep, c.tol_arcsec);
      EXPECT_NEAR(p.distance, eraPm(v), c.tol_au);
      // The ecliptic place is the same place on the ecliptic of date.
      double ra2, dec2;
      eraS2c(p.longitude, p.latitude, v);
      double r1[3][3];
      eraIr(r1);
      eraRx(-p.obliquity, r1);
      double w[3];
      eraRxp(r1, v, w);
      eraC2s(w, &ra2, &dec2);
      EXPECT_LT(separation(p.ra, p.dec, ra2, dec2), 1e-9);
    }
  }
}

TEST(ApparentPlace, TopocentricMoonAndHorizonAgreeWithErfa) {
  // ERFA: the geocentric Moon less the site's geocentric vector turned by the
  // apparent sidereal time, then eraHd2ae for the horizon; the same ERFA
  // geocentric place minus our geocentric place is carried over, so only the
  // parallax and the frames are tested here.
  struct Case { double lat, lon, h, jd_ut; };
  const Case cases[] = {{51.48, 0, 50, 2460400.3}, {-33.87, 151.21, 58, 2460500.9},
                        {64.1, -21.9, 0, 2451545.6}, {0.5, -78.5, 2800, 2455000.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon << " at " << c.jd_ut);
    const syzygy::Observer site = syzygy::observer_from_degrees(c.lat, c.lon, c.h);
    const ApparentPlace p = syzygy::apparent_place(terms(), syzygy::body_moon, c.jd_ut, site, 69);
    double moon[3], obs[3], rot[3][3], o[3], topo[3], ra, dec;
    eraS2p(p.ra, p.dec, p.distance, moon);
    // eraGd2gc on the library's ellipsoid (6378.14 km, 1/298.257).
    ASSERT_EQ(eraGd2gce(6378140.0, 1 / 298.257, site.longitude, site.latitude, c.h, obs), 0);
    eraIr(rot);
    eraRz(-p.sidereal_time, rot);
    eraRxp(rot, obs, o);
    for (int i = 0; i < 3; ++i) topo[i] = moon[i] - o[i] / ERFA_DAU;
    eraC2s(topo, &ra, &dec);
    EXPECT_LT(separation(p.topo_ra, p.topo_dec, ra, dec) / rad_per_arcsec, 0.01);
    double az, alt;
    const double ha = eraAnpm(p.sidereal_time + site.longitude - ra);
    eraHd2ae(ha, dec, site.latitude, &az, &alt);
    EXPECT_NEAR(p.altitude, alt, 0.01 * rad_per_arcsec);
    EXPECT_NEAR(std::remainder(p.azimuth - az, syzygy::two_pi), 0, 0.01 * rad_per_arcsec / std::cos(alt));
    EXPECT_NEAR(p.hour_angle, ha, 0.01 * rad_per_arcsec);
    // The parallax moves the Moon by up to a degree toward the horizon.
    EXPECT_GT(separation(p.ra, p.dec, p.topo_ra, p.topo_dec), 0.1 * rad_per_deg);
  }
}

TEST(ApparentPlace, RefusesBodiesWithoutATheory) {
  for (int body : {-1, int{syzygy::body_earth}, 11}) {
    const ApparentPlace p = syzygy::apparent_place(terms(), body, 2451545.0);
    EXPECT_TRUE(std::isnan(p.ra) && std::isnan(p.dec) && std::isnan(p.distance)) << body;
  }
  // A site without the horizon data is geocentric only.
  const ApparentPlace p = syzygy::apparent_place(terms(), syzygy::body_sun, 2451545.0);
  EXPECT_TRUE(std::isfinite(p.ra) && std::isnan(p.altitude) && std::isnan(p.azimuth));
}

}  // namespace
