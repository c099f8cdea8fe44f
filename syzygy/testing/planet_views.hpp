#pragma once
// Test helper: positions of a planet and the Earth from ERFA (an independent
// reference), on the ecliptic and mean equinox of date, for checking the
// physical ephemerides against published almanac values.

#include <erfa.h>

#include <cmath>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/types.hpp"

namespace syzygy::testing_support {

struct PlanetView {
  SphericalCoord helio;  // planet, heliocentric, at the time the light left it
  SphericalCoord earth;  // Earth, heliocentric, at jd
  SphericalCoord geo;    // planet from the Earth's centre, light time included
  double eps0, dpsi, deps;  // mean obliquity and nutation (1980 theory), radians
};

inline SphericalCoord ecliptic_of_date(double (&rm)[3][3], double (&p)[3]) {
  double v[3], lon, lat, r;
  eraRxp(rm, p, v);
  eraP2s(v, &lon, &lat, &r);
  return {eraAnp(lon), lat, r};
}

/// planet: ERFA's numbering for eraPlan94 (4 Mars, 5 Jupiter, 6 Saturn);
/// jd: Julian Ephemeris Day.
inline PlanetView planet_view(int planet, double jd) {
  double earth_pvh[2][3], earth_pvb[2][3], planet_pv[2][3], geo[3], rm[3][3];
  eraEpv00(jd, 0.0, earth_pvh, earth_pvb);
  double tau = 0.0;  // light time, days
  for (int iteration = 0; iteration < 4; ++iteration) {
    eraPlan94(jd - tau, 0.0, planet, planet_pv);
    for (int k = 0; k < 3; ++k) geo[k] = planet_pv[0][k] - earth_pvh[0][k];
    tau = light_days_per_au * std::sqrt(geo[0] * geo[0] + geo[1] * geo[1] + geo[2] * geo[2]);
  }
  eraEcm06(jd, 0.0, rm);
  PlanetView view{};
  view.helio = ecliptic_of_date(rm, planet_pv[0]);
  view.earth = ecliptic_of_date(rm, earth_pvh[0]);
  view.geo = ecliptic_of_date(rm, geo);
  eraNut80(jd, 0.0, &view.dpsi, &view.deps);
  view.eps0 = eraObl80(jd, 0.0);
  return view;
}

}  // namespace syzygy::testing_support
