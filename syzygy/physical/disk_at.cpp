/*
 * Computes each body's disk quantities at an instant. inputs gathers, once per call, T in Julian
 * centuries of TT, the nutation and obliquity at that T, and the body's apparent place. Each
 * routine then passes the parts it needs to the matching disk routine. The Sun gets o.eps with
 * dpsi alone, while the Moon, Mars, Jupiter and Saturn get o.eps0 with both dpsi and deps, and the
 * Moon also reads the Sun's place. galilean_on_disk instead moves T back by Jupiter's light time
 * and projects Jupiter's axis before any satellite.
 */
#include "syzygy/physical/disk_at.hpp"

#include "syzygy/core/constants.hpp"
#include "syzygy/observe/place.hpp"
#include "syzygy/physical/galilean.hpp"
#include "syzygy/reduce/nutation.hpp"
#include "syzygy/time/centuries.hpp"

namespace syzygy {

namespace {

struct DiskInputs {
  double T;  // Julian centuries from J2000.0, TT
  NutationObliquity o;
  ApparentPlace place;
};

// T comes from the instant's TT and the nutation is taken at that same T, so all three parts refer
// to one moment.
DiskInputs inputs(const Sky& sky, BodyId body, const Instant& at) {
  const double T = julian_centuries(at.jd_tt());
  return {T, nutation_obliquity(T), apparent_place(sky, body, at)};
}

}  // namespace

SunPhysical sun_physical_at(const Sky& sky, const Instant& at) {
  const DiskInputs in = inputs(sky, body_sun, at);
  SunPhysical out;
  sun_physical_ephemeris(in.T, in.place.longitude - in.o.dpsi, in.o.eps, in.o.dpsi, out);
  return out;
}

MoonPhysical moon_physical_at(const Sky& sky, const Instant& at) {
  const DiskInputs in = inputs(sky, body_moon, at);
  // A second apparent place, the Sun's, gives the longitude, latitude and distance of the Sun that
  // the librations and phase need.
  const ApparentPlace sun = apparent_place(sky, body_sun, at);
  SphericalCoord moon = in.place.geometric;
  const SphericalCoord sun_geo{sun.longitude - in.o.dpsi, sun.latitude, sun.sun_distance};
  MoonPhysical out;
  moon_physical_ephemeris(in.T, moon, sun_geo, in.o.eps0, in.o.dpsi, in.o.deps, out);
  return out;
}

MarsPhysical mars_physical_at(const Sky& sky, const Instant& at) {
  const DiskInputs in = inputs(sky, body_mars, at);
  SphericalCoord helio = in.place.heliocentric, geo = in.place.geometric;
  MarsPhysical out;
  mars_physical_ephemeris(in.T, helio, in.place.earth, geo, in.o.eps0, in.o.dpsi, in.o.deps, out);
  return out;
}

JupiterPhysical jupiter_physical_at(const Sky& sky, const Instant& at) {
  const DiskInputs in = inputs(sky, body_jupiter, at);
  JupiterPhysical out;
  jupiter_physical_ephemeris(in.T, in.place.heliocentric, in.place.earth, in.place.geometric, in.o.eps0,
                             in.o.dpsi, in.o.deps, out);
  return out;
}

SaturnRings saturn_rings_at(const Sky& sky, const Instant& at) {
  const DiskInputs in = inputs(sky, body_saturn, at);
  SphericalCoord helio = in.place.heliocentric, geo = in.place.geometric;
  SaturnRings out;
  saturn_rings(in.T, helio, geo, in.o.eps0, in.o.dpsi, in.o.deps, out);
  return out;
}

std::array<RectCoord, 4> galilean_on_disk(const Sky& sky, const Instant& at) {
  const ApparentPlace j = apparent_place(sky, body_jupiter, at);
  // light_days_per_au times the distance gives days, and 36525 turns them into centuries: at 5 AU
  // that is about 0.029 day, or about 7.9e-7 centuries.
  const double T = julian_centuries(at.jd_tt()) - light_days_per_au * j.distance / 36525;
  RectCoord axis, pole;
  galilean_rectangular(galilean_pole, T, axis);
  // For the pole index galilean_apparent returns before it reads its pole argument, so passing
  // axis there does no harm; the projected pole then orients every satellite below.
  galilean_apparent(galilean_pole, axis, j.geometric, axis, /*flattened=*/0, pole);
  std::array<RectCoord, 4> out;
  for (int s = galilean_io; s <= galilean_callisto; ++s) {
    RectCoord sat;
    galilean_rectangular(s, T, sat);
    galilean_apparent(s, sat, j.geometric, pole, /*flattened=*/0, out[static_cast<std::size_t>(s)]);
  }
  return out;
}

}  // namespace syzygy
