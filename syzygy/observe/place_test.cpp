#include "syzygy/observe/place.hpp"

#include <cmath>

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include "syzygy/core/units.hpp"
#include "syzygy/testing/de405_kernel.hpp"
#include "syzygy/testing/skies.hpp"
#include "syzygy/time/centuries.hpp"

namespace {

using syzygy::ApparentPlace;
using syzygy::rad_per_arcsec;
using syzygy::rad_per_deg;

using syzygy::Instant;
using syzygy::test::de405_sky;
using syzygy::test::series_sky;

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
      const ApparentPlace p = syzygy::apparent_place(series_sky(), c.body, Instant::from_ut1(jd_ut, dt));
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
    const ApparentPlace p =
        syzygy::apparent_place(series_sky(), syzygy::body_moon, Instant::from_ut1(c.jd_ut, 69), site);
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
    const ApparentPlace p = syzygy::apparent_place(series_sky(), body, Instant::from_ut1(2451545.0));
    EXPECT_TRUE(std::isnan(p.ra) && std::isnan(p.dec) && std::isnan(p.distance)) << body;
  }
  // A site without the horizon data is geocentric only.
  const ApparentPlace p = syzygy::apparent_place(series_sky(), syzygy::body_sun, Instant::from_ut1(2451545.0));
  EXPECT_TRUE(std::isfinite(p.ra) && std::isnan(p.altitude) && std::isnan(p.azimuth));
}

// ---------------------------------------------------------------------------
// Places from a kernel, against ERFA's reductions of the same kernel vectors.

constexpr double mas = 1e-3 * rad_per_arcsec;

// The NAIF code the oracle places for a body code (the generated DE405 kernel
// holds the planets' barycentres only).
int naif_of(int body) {
  if (body == syzygy::body_sun) return syzygy::naif::sun;
  if (body == syzygy::body_moon) return syzygy::naif::moon;
  return body;
}

struct OraclePlace {
  double ra, dec, distance_au, gast;
};

// ERFA's apparent place of a kernel body at jd_ut (TT = UT + dt seconds): TDB
// from eraDtdb; the observer from eraApcg (the Earth's centre) or eraApco (a
// site, no polar motion); light time iterated on the kernel's barycentric
// positions; the Sun's deflection by eraLd with the body's direction from the
// Sun; eraAb; then IAU 2006 precession and IAU 2000B nutation (eraPfw06,
// eraNut00b, eraFw2m), and eraGst06 for the sidereal time.
OraclePlace erfa_kernel_place(const syzygy::Ephemeris& k, int body, double jd_ut, double dt,
                              const syzygy::Observer* site) {
  const double au = ERFA_DAU / 1000;  // km
  const double tt = jd_ut + dt / 86400;
  const double ut_frac = jd_ut - std::floor(jd_ut);
  const double tdb_offset = dt / 86400 + eraDtdb(tt, 0, ut_frac, 0, 0, 0) / 86400;
  const syzygy::StateVector earth = k.state(syzygy::naif::earth, 0, jd_ut, tdb_offset);
  const syzygy::Vector3 sun = k.position_km(syzygy::naif::sun, 0, jd_ut, tdb_offset);
  double ebpv[2][3], ehp[3];
  for (int i = 0; i < 3; ++i) {
    ebpv[0][i] = earth.position_km[i] / au;
    ebpv[1][i] = earth.velocity_km_s[i] * 86400 / au;
    ehp[i] = (earth.position_km[i] - sun[i]) / au;
  }
  double gamb, phib, psib, epsa, dpsi, deps, rnpb[3][3];
  eraPfw06(tt, 0, &gamb, &phib, &psib, &epsa);
  eraNut00b(tt, 0, &dpsi, &deps);
  eraFw2m(gamb, phib, psib + dpsi, epsa + deps, rnpb);
  eraASTROM astrom;
  if (site) {
    double x, y;
    eraBpn2xy(rnpb, &x, &y);
    eraApco(jd_ut, tdb_offset, ebpv, ehp, x, y, eraS06(tt, 0, x, y), eraEra00(jd_ut, 0), site->longitude,
            site->latitude, site->height, 0, 0, 0, 0, 0, &astrom);
  } else {
    eraApcg(jd_ut, tdb_offset, ebpv, ehp, &astrom);
  }
  const int code = naif_of(body);
  double tau = 0, p[3], b[3];
  for (int pass = 0; pass < 5; ++pass) {
    const syzygy::Vector3 bk = k.position_km(code, 0, jd_ut, tdb_offset - tau);
    for (int i = 0; i < 3; ++i) b[i] = bk[i] / au;
    eraPmp(b, astrom.eb, p);
    tau = eraPm(p) * ERFA_AULT / ERFA_DAYSEC;
  }
  double dist, u[3], pnat[3], ppr[3], out[3];
  eraPn(p, &dist, u);
  if (body == syzygy::body_sun) {
    eraCp(u, pnat);
  } else {
    double q[3], sb[3], r;
    for (int i = 0; i < 3; ++i) sb[i] = astrom.eh[i] * astrom.em + p[i];
    eraPn(sb, &r, q);
    eraLd(1.0, u, q, astrom.eh, astrom.em, 1e-6 / std::max(astrom.em * astrom.em, 1.0), pnat);
  }
  eraAb(pnat, astrom.v, astrom.em, astrom.bm1, ppr);
  eraRxp(rnpb, ppr, out);
  OraclePlace o;
  eraC2s(out, &o.ra, &o.dec);
  o.ra = eraAnp(o.ra);
  o.distance_au = dist;
  o.gast = eraGst06(jd_ut, 0, tt, 0, rnpb);
  return o;
}

// Instants spread over the test kernel's span, uneven in the time of day.
std::vector<double> kernel_instants(int count) {
  const auto& k = syzygy::test::de405_kernel();
  std::vector<double> v;
  for (int i = 0; i < count; ++i) v.push_back(k.first_jd + (k.last_jd - k.first_jd) * (i + 0.37) / count);
  return v;
}

TEST(ApparentPlaceFromKernel, GeocentricAgreesWithErfaWithinAMilliarcsecond) {
  const syzygy::Ephemeris& k = syzygy::test::de405_kernel().kernel;
  double worst = 0;
  for (int body = 0; body <= syzygy::body_moon; ++body) {
    if (body == syzygy::body_earth) continue;
    for (double jd : kernel_instants(120)) {
      SCOPED_TRACE(testing::Message() << "body " << body << " at " << jd);
      const double dt = 32.184 + 37 + 3 * std::sin(jd);  // any TT - UT will do
      const ApparentPlace p = syzygy::apparent_place(de405_sky(), body, Instant::from_ut1(jd, dt));
      const OraclePlace o = erfa_kernel_place(k, body, jd, dt, nullptr);
      const double sep = separation(p.ra, p.dec, o.ra, o.dec);
      worst = std::max(worst, sep);
      EXPECT_LT(sep, 1 * mas);
      // The Sun's and the Moon's distance at the instant, a planet's at the time
      // its light left it; TDB to some 30 us.
      const double au_km = ERFA_DAU / 1000;
      const double tdb = (dt + eraDtdb(jd + dt / 86400, 0, jd - std::floor(jd), 0, 0, 0)) / 86400;
      syzygy::Vector3 now = k.position_km(naif_of(body), syzygy::naif::earth, jd, tdb);
      const double distance =
          body == syzygy::body_sun || body == syzygy::body_moon ? eraPm(now.data()) / au_km : o.distance_au;
      EXPECT_NEAR(p.distance, distance, 1e-10 * distance);
      EXPECT_NEAR(std::remainder(p.sidereal_time - o.gast, syzygy::two_pi), 0, 0.1 * mas);
      // The ecliptic place is the same direction on the true ecliptic of date.
      double v[3], w[3], r1[3][3], ra2, dec2;
      eraS2c(p.longitude, p.latitude, v);
      eraIr(r1);
      eraRx(-p.obliquity, r1);
      eraRxp(r1, v, w);
      eraC2s(w, &ra2, &dec2);
      EXPECT_LT(separation(p.ra, p.dec, ra2, dec2), 1e-9);
    }
  }
  std::printf("geocentric, worst separation from ERFA: %.4f mas\n", worst / mas);
}

TEST(ApparentPlaceFromKernel, TopocentricAgreesWithErfaWithinAMilliarcsecond) {
  const syzygy::Ephemeris& k = syzygy::test::de405_kernel().kernel;
  struct Site { double lat, lon, h; };
  const Site sites[] = {{51.48, 0, 50}, {-33.87, 151.21, 58}, {64.1, -21.9, 0}, {0.5, -78.5, 2800}, {-89.9, 0, 2835}};
  double worst = 0;
  for (const Site& s : sites)
    for (int body : {int{syzygy::body_moon}, int{syzygy::body_sun}, int{syzygy::body_mars}}) {
      for (double jd : kernel_instants(40)) {
        SCOPED_TRACE(testing::Message() << "body " << body << " at " << s.lat << ", " << s.lon << ", " << jd);
        const syzygy::Observer site = syzygy::observer_from_degrees(s.lat, s.lon, s.h);
        const ApparentPlace p = syzygy::apparent_place(de405_sky(), body, Instant::from_ut1(jd, 69.2), site);
        const OraclePlace o = erfa_kernel_place(k, body, jd, 69.2, &site);
        const double sep = separation(p.topo_ra, p.topo_dec, o.ra, o.dec);
        if (body == syzygy::body_moon) worst = std::max(worst, sep);
        EXPECT_LT(sep, 1 * mas);
        // The horizon from the topocentric place and ERFA's sidereal time.
        double az, alt;
        const double ha = eraAnpm(o.gast + site.longitude - o.ra);
        eraHd2ae(ha, o.dec, site.latitude, &az, &alt);
        EXPECT_NEAR(p.altitude, alt, 1 * mas);
        EXPECT_NEAR(std::remainder(p.azimuth - az, syzygy::two_pi) * std::cos(alt), 0, 1 * mas);
        EXPECT_NEAR(std::remainder(p.hour_angle - ha, syzygy::two_pi) * std::cos(o.dec), 0, 1 * mas);
        // The parallax moves the Moon by up to a degree toward the horizon.
        if (body == syzygy::body_moon) {
          EXPECT_NEAR(separation(p.ra, p.dec, p.topo_ra, p.topo_dec), p.parallax * std::cos(alt),
                      0.005 * p.parallax + 2 * rad_per_arcsec);
        }
      }
    }
  std::printf("topocentric Moon, worst separation from ERFA: %.4f mas\n", worst / mas);
}

TEST(ApparentPlaceFromKernel, OtherFieldsAgreeWithTheSeries) {
  // The fields ERFA's places do not check (geometric, heliocentric and the
  // Sun's place) against the series path, within the series' own errors.
  for (int body : {int{syzygy::body_sun}, int{syzygy::body_moon}, int{syzygy::body_mars}, int{syzygy::body_saturn}}) {
    for (double jd : kernel_instants(10)) {
      SCOPED_TRACE(testing::Message() << "body " << body << " at " << jd);
      const ApparentPlace a = syzygy::apparent_place(de405_sky(), body, Instant::from_ut1(jd, 69.2));
      const ApparentPlace b = syzygy::apparent_place(series_sky(), body, Instant::from_ut1(jd, 69.2));
      const double tol = body == syzygy::body_saturn ? 200 * rad_per_arcsec : 20 * rad_per_arcsec;
      EXPECT_LT(separation(a.ra, a.dec, b.ra, b.dec), tol);
      EXPECT_LT(separation(a.geometric.longitude, a.geometric.latitude, b.geometric.longitude, b.geometric.latitude),
                tol);
      EXPECT_NEAR(a.geometric.radius, b.geometric.radius, 1e-4 * b.geometric.radius);
      EXPECT_LT(separation(a.earth.longitude, a.earth.latitude, b.earth.longitude, b.earth.latitude), 2 * rad_per_arcsec);
      EXPECT_NEAR(a.earth.radius, b.earth.radius, 1e-6);
      EXPECT_LT(separation(a.sun_longitude, a.sun_latitude, b.sun_longitude, b.sun_latitude), 2 * rad_per_arcsec);
      EXPECT_NEAR(a.sun_distance, b.sun_distance, 1e-6);
      EXPECT_NEAR(a.obliquity, b.obliquity, 0.1 * rad_per_arcsec);
      EXPECT_NEAR(a.parallax, b.parallax, 1e-4 * b.parallax);
      if (body == syzygy::body_mars || body == syzygy::body_saturn) {
        EXPECT_LT(separation(a.heliocentric.longitude, a.heliocentric.latitude, b.heliocentric.longitude,
                             b.heliocentric.latitude), tol);
        EXPECT_NEAR(a.heliocentric.radius, b.heliocentric.radius, 1e-4 * b.heliocentric.radius);
      } else {
        EXPECT_TRUE(std::isnan(a.heliocentric.longitude));
      }
    }
  }
}

TEST(ApparentPlaceFromKernel, OutsideTheKernelAndBadBodies) {
  const auto& k = syzygy::test::de405_kernel();
  for (double jd : {k.first_jd - 20000, k.last_jd + 20000}) {
    try {
      syzygy::apparent_place(de405_sky(), syzygy::body_moon, Instant::from_ut1(jd, 69));
      ADD_FAILURE() << "no error at " << jd;
    } catch (const syzygy::EphemerisError& e) {
      EXPECT_NE(std::string(e.what()).find("is not covered at "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("the kernel covers it from "), std::string::npos) << e.what();
    }
  }
  for (int body : {-1, int{syzygy::body_earth}, 11}) {
    const ApparentPlace p = syzygy::apparent_place(de405_sky(), body, Instant::from_ut1(k.first_jd + 1));
    EXPECT_TRUE(std::isnan(p.ra) && std::isnan(p.distance) && std::isnan(p.sidereal_time)) << body;
  }
  const ApparentPlace p = syzygy::apparent_place(de405_sky(), syzygy::body_sun, Instant::from_ut1(NAN));
  EXPECT_TRUE(std::isnan(p.ra) && std::isnan(p.topo_ra));
  // A site off the Earth leaves the topocentric fields NaN and the rest whole.
  for (const syzygy::Observer site : {syzygy::Observer{2.0, 0, 0}, syzygy::Observer{NAN, 0, 0},
                                      syzygy::Observer{0.5, NAN, 0}}) {
    const ApparentPlace q =
        syzygy::apparent_place(de405_sky(), syzygy::body_moon, Instant::from_ut1(k.first_jd + 1, 69), site);
    EXPECT_TRUE(std::isfinite(q.ra) && std::isnan(q.topo_ra) && std::isnan(q.altitude) && std::isnan(q.azimuth));
  }
}

}  // namespace
