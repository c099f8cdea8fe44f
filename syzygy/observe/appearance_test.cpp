#include "syzygy/observe/appearance.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include "syzygy/core/units.hpp"
#include "syzygy/orbits/photometry.hpp"
#include "syzygy/testing/skies.hpp"

namespace {

using syzygy::rad_per_deg;

using syzygy::Instant;
using syzygy::test::series_sky;

// A body's appearance from ERFA's geometry at jd_tt, all vectors on ERFA's
// J2000.0 equator (AU): the Earth from eraEpv00, a planet from eraPlan94 with
// its light time iterated, the Moon from eraMoon98. The elongation between the
// apparent directions (eraAb on each); the magnitude by planet_magnitude on
// this geometry, Saturn's ring terms from the IAU pole of Saturn.
syzygy::Appearance erfa_appearance(int body, double jd_tt) {
  const double d1 = 2400000.5, d2 = jd_tt - d1;
  double pvh[2][3], pvb[2][3];
  eraEpv00(d1, d2, pvh, pvb);
  double sun[3], geo[3], helio[3];  // the Sun and the body from the Earth, the body from the Sun
  eraSxp(-1, pvh[0], sun);
  if (body == syzygy::body_moon) {
    double pv[2][3];
    eraMoon98(d1, d2, pv);
    eraCp(pv[0], geo);
    eraPmp(geo, sun, helio);
  } else {
    double tau = 0;
    for (int pass = 0; pass < 3; ++pass) {
      double pv[2][3];
      eraPlan94(d1, d2 - tau, body, pv);
      eraCp(pv[0], helio);
      eraPmp(helio, pvh[0], geo);
      tau = eraPm(geo) * ERFA_AULT / ERFA_DAYSEC;
    }
  }
  const double c_au_per_day = ERFA_CMPS * ERFA_DAYSEC / ERFA_DAU;
  double v[3];
  eraSxp(1 / c_au_per_day, pvb[1], v);
  const double bm1 = std::sqrt(1 - eraPdp(v, v));
  auto apparent = [&](double p[3], bool aberration, double out[3]) {
    double u[3], r;
    eraPn(p, &r, u);
    if (aberration)
      eraAb(u, v, eraPm(pvh[0]), bm1, out);
    else
      eraCp(u, out);
  };
  double body_dir[3], sun_dir[3];
  apparent(geo, body != syzygy::body_moon, body_dir);  // the library's Moon carries no aberration
  apparent(sun, true, sun_dir);

  syzygy::Appearance a{};
  a.elongation = eraSepp(body_dir, sun_dir);
  double to_sun[3], to_earth[3];
  eraSxp(-1, helio, to_sun);
  eraSxp(-1, geo, to_earth);
  a.phase_angle = eraSepp(to_sun, to_earth);
  a.illuminated = (1 + std::cos(a.phase_angle)) / 2;
  a.magnitude = NAN;
  if (body == syzygy::body_moon) return a;
  double delta_u = 0, b = 0;
  if (body == syzygy::body_saturn) {
    const double T = (jd_tt - 2451545.0) / 36525;
    double pole[3], s_sun[3], s_earth[3];
    eraS2c((40.589 - 0.036 * T) * rad_per_deg, (83.537 - 0.004 * T) * rad_per_deg, pole);
    b = std::asin(eraPdp(pole, to_earth) / eraPm(to_earth));
    // The Sun's and the Earth's directions projected on Saturn's equator.
    double along[3];
    eraSxp(eraPdp(pole, to_sun), pole, along);
    eraPmp(to_sun, along, s_sun);
    eraSxp(eraPdp(pole, to_earth), pole, along);
    eraPmp(to_earth, along, s_earth);
    delta_u = eraSepp(s_sun, s_earth);
  }
  a.magnitude = syzygy::planet_magnitude(body, eraPm(helio), eraPm(geo), a.phase_angle, delta_u, b);
  return a;
}

TEST(Appearance, AgreesWithErfaGeometry) {
  struct Case { int body; double elongation_deg, phase_deg, fraction, magnitude; };  // tolerances
  // The limits: from Venus out, eraPlan94's own errors (up to 90" for Saturn),
  // which move a planet's elongation by as much, and its distances, which
  // differ by some 1e-5 of themselves and move the phase angle. The Moon's
  // phase angle is taken from the apparent elongation, so the Sun's aberration
  // (20", 0.0057 degree) enters it.
  const Case cases[] = {  // largest seen 2000-2030, rounded up
      {syzygy::body_moon, 0.0005, 0.007, 6e-5, 0},       {syzygy::body_mercury, 0.001, 0.002, 1.5e-5, 0.001},
      {syzygy::body_venus, 0.003, 0.004, 3e-5, 0.001},     {syzygy::body_mars, 0.012, 0.008, 3e-5, 0.001},
      {syzygy::body_jupiter, 0.02, 0.004, 1e-5, 0.001},    {syzygy::body_saturn, 0.03, 0.004, 1e-5, 0.002},
      {syzygy::body_uranus, 0.006, 0.001, 1e-5, 0.001},    {syzygy::body_neptune, 0.002, 0.001, 1e-5, 0.001},
  };
  constexpr double delta_t_s = 64.0;
  for (const Case& c : cases) {
    double worst[4] = {};
    for (double jd = 2451545.0; jd < 2462502.0; jd += 23) {  // 2000-2030
      SCOPED_TRACE(testing::Message() << "body " << c.body << " JD " << jd);
      const Instant at = Instant::from_ut1(jd, delta_t_s);
      const syzygy::ApparentPlace place = syzygy::apparent_place(series_sky(), c.body, at);
      const syzygy::Appearance a = syzygy::appearance(c.body, place, at);
      const syzygy::Appearance ref = erfa_appearance(c.body, jd + delta_t_s / 86400);
      worst[0] = std::max(worst[0], std::fabs(a.elongation - ref.elongation) / rad_per_deg);
      worst[1] = std::max(worst[1], std::fabs(a.phase_angle - ref.phase_angle) / rad_per_deg);
      worst[2] = std::max(worst[2], std::fabs(a.illuminated - ref.illuminated));
      if (c.body != syzygy::body_moon) worst[3] = std::max(worst[3], std::fabs(a.magnitude - ref.magnitude));
      else EXPECT_TRUE(std::isnan(a.magnitude));
    }
    std::printf("body %d: elongation %.5f deg, phase %.5f deg, fraction %.7f, magnitude %.5f\n", c.body,
                worst[0], worst[1], worst[2], worst[3]);
    EXPECT_LT(worst[0], c.elongation_deg) << c.body;
    EXPECT_LT(worst[1], c.phase_deg) << c.body;
    EXPECT_LT(worst[2], c.fraction) << c.body;
    EXPECT_LE(worst[3], c.magnitude) << c.body;
  }
}

TEST(Appearance, NothingForTheSunTheEarthOrUnknownBodies) {
  for (const int body : {int{syzygy::body_sun}, int{syzygy::body_earth}, -1, 11}) {
    const Instant at = Instant::from_ut1(2451545.0);
    const syzygy::ApparentPlace place = syzygy::apparent_place(series_sky(), syzygy::body_mars, at);
    const syzygy::Appearance a = syzygy::appearance(body, place, at);
    EXPECT_TRUE(std::isnan(a.elongation) && std::isnan(a.phase_angle) && std::isnan(a.illuminated) &&
                std::isnan(a.magnitude))
        << body;
  }
}

}  // namespace
