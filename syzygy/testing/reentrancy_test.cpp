// The library's routines from four threads at once: each thread's results
// must equal a single-threaded run bit for bit.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <thread>
#include <vector>

#include "syzygy/core/math.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/ephem/moon.hpp"
#include "syzygy/ephem/planet_terms.hpp"
#include "syzygy/events/eclipses.hpp"
#include "syzygy/events/phases.hpp"
#include "syzygy/events/rise_set.hpp"
#include "syzygy/events/rise_set_search.hpp"
#include "syzygy/events/seasons.hpp"
#include "syzygy/physical/galilean.hpp"
#include "syzygy/physical/jupiter.hpp"
#include "syzygy/physical/mars.hpp"
#include "syzygy/physical/moon_physical.hpp"
#include "syzygy/physical/saturn_rings.hpp"
#include "syzygy/physical/sun_physical.hpp"
#include "syzygy/observe/place.hpp"
#include "syzygy/reduce/nutation.hpp"

namespace {

using namespace syzygy;

// Sets how many instants there are, and so the sizes of expected and got; the thread steps below
// must stay coprime to it.
constexpr int instant_count = 40;

// Instant i: Julian centuries from J2000.0, spread over 1900-2100 and off any
// round value.
double instant(int i) { return -1.0 + 2.0 * i / instant_count + 0.000123 * i; }

// Every result of one instant, as raw bit patterns (NaN compares equal to itself).
std::vector<std::uint64_t> results_at(const PlanetTerms& terms, const Sky& sky, int i) {
  // Stores results as bit patterns, so EXPECT_EQ demands identical bits, and a NaN matches a NaN
  // in the same slot.
  std::vector<std::uint64_t> out;
  auto put = [&out](double v) { out.push_back(std::bit_cast<std::uint64_t>(v)); };
  auto put3 = [&put](const SphericalCoord& s) { put(s.longitude); put(s.latitude); put(s.radius); };
  const double T = instant(i);
  const double jd = 2451545.0 + 36525.0 * T;

  for (int slot = 0; slot < 9; ++slot) put3(terms.heliocentric(slot, T));

  const MoonPlace moon = moon_place(T);
  put3(moon.position);
  put(moon_longitude_terms(moon.args));
  SphericalCoord moon_pos;
  moon_position(T, moon_pos);
  put3(moon_pos);
  // Read right after this thread's moon_position call: if that value were shared between threads,
  // another thread's call could change it between the two lines, and the mismatch would show here.
  put(moon_longitude_terms());  // this thread's last moon_position call

  double dpsi, deps;
  nutation(T, dpsi, deps);
  put(dpsi);
  put(deps);
  const double eps0 = mean_obliquity(T);

  for (int phase = 0; phase < 4; ++phase) put(moon_phase(jd, phase));
  double magnitude = 0, partial = 0, total = 0;
  int kind = 0;
  // magnitude and kind are reused by both eclipse calls, so each call's values are put before the
  // next call overwrites them.
  put(solar_eclipse(jd, magnitude, kind));
  put(magnitude);
  put(kind);
  put(lunar_eclipse(jd, syzygy::shadow_standard, magnitude, partial, total, kind));
  put(magnitude);
  put(partial);
  put(total);
  put(kind);
  // Years run 1900 to 2095 in steps of 5 as i runs from 0 to 39.
  for (int season = 0; season < 4; ++season) put(equinox_solstice(1900 + 5 * i, season));

  double rise, transit, set;
  int flags;
  rise_transit_set(0.5 * i, 60.0, 0.1 * i, 0.3, 0.1 * i + 0.017, 0.31, 0.1 * i + 0.034, 0.32,
                   -0.0145, 1.3, 0.73, rise, transit, set, flags);
  put(rise);
  put(transit);
  put(set);
  put(flags);

  const Observer site = observer_from_degrees(-40 + 2 * i, -170 + 9 * i, 10 * i);
  for (const BodyId body : {BodyId{body_sun}, BodyId{body_mars}, body_moon}) {
    const ApparentPlace p = apparent_place(sky, body, Instant::from_ut1(jd), site);
    put(p.ra);
    put(p.topo_dec);
    put(p.altitude);
    put(p.azimuth);
  }
  // Odd instants search the Moon and even ones the Sun, over a two-day window.
  for (const RiseSetEvent& e : rise_set_events(sky, i % 2 ? body_moon : BodyId{body_sun}, site, Instant::from_ut1(jd),
                                               Instant::from_ut1(jd + 2)))
    put(e.jd_ut);

  // Satellites in an order that depends on the instant.
  for (int k = 0; k < 5; ++k) {
    RectCoord r;
    // Starting at satellite i % 5 changes the call order from one instant to the next.
    galilean_rectangular((k + i) % 5, T, r);
    put(r.x);
    put(r.y);
    put(r.z);
  }

  const SphericalCoord earth = terms.heliocentric(syzygy::slot_earth, T);
  auto geo_of = [&earth](SphericalCoord helio) {
    SphericalCoord geo;
    geocentric_from_heliocentric(helio, earth, geo);
    return geo;
  };
  JupiterPhysical jupiter;
  const SphericalCoord jupiter_helio = terms.heliocentric(syzygy::slot_jupiter, T);
  jupiter_physical_ephemeris(T, jupiter_helio, earth, geo_of(jupiter_helio), eps0, dpsi, deps, jupiter);
  put(jupiter.omega1);
  put(jupiter.p);
  MarsPhysical mars;
  SphericalCoord mars_helio = terms.heliocentric(syzygy::slot_mars, T), mars_geo = geo_of(mars_helio);
  mars_physical_ephemeris(T, mars_helio, earth, mars_geo, eps0, dpsi, deps, mars);
  put(mars.omega);
  put(mars.defect);
  SaturnRings rings;
  SphericalCoord saturn_helio = terms.heliocentric(syzygy::slot_saturn, T), saturn_geo = geo_of(saturn_helio);
  saturn_rings(T, saturn_helio, saturn_geo, eps0, dpsi, deps, rings);
  put(rings.b_earth);
  put(rings.major_axis);
  MoonPhysical moon_disk;
  SphericalCoord moon_geo = moon.position;
  // Turns the Earth's heliocentric place into the Sun's geocentric one: longitude plus pi,
  // latitude negated, same distance.
  const SphericalCoord sun{earth.longitude + pi, -earth.latitude, earth.radius};
  moon_physical_ephemeris(T, moon_geo, sun, eps0, dpsi, deps, moon_disk);
  put(moon_disk.l);
  put(moon_disk.chi);
  SunPhysical sun_disk;
  sun_physical_ephemeris(T, sun.longitude, eps0 + deps, dpsi, sun_disk);
  put(sun_disk.l0);
  put(carrington_number(jd));
  return out;
}

// The reference results come from one thread before any other starts, so they cannot be disturbed
// by concurrent calls.
TEST(Reentrancy, FourThreadsMatchOneThreadBitForBit) {
  const PlanetTerms terms = PlanetTerms::load(SYZYGY_TERMS_DIR);
  const Sky sky(terms);  // one sky, shared by every thread
  std::vector<std::vector<std::uint64_t>> expected(instant_count);
  for (int i = 0; i < instant_count; ++i) expected[i] = results_at(terms, sky, i);

  constexpr int thread_count = 4;
  // Each step shares no factor with 40, so n * step visits every instant once per round; the
  // offset 7 * t shifts each thread's starting point.
  static constexpr int step[thread_count] = {1, 3, 7, 9};  // prime to instant_count
  std::vector<std::vector<std::vector<std::uint64_t>>> got(
      thread_count, std::vector<std::vector<std::uint64_t>>(instant_count));
  {
    // jthread joins when destroyed, so leaving this block waits for every thread, and got is
    // complete before the comparisons.
    std::vector<std::jthread> threads;
    for (int t = 0; t < thread_count; ++t)
      threads.emplace_back([&terms, &sky, &got, t] {
        // Each thread walks the instants from its own starting point, three
        // rounds, so that the calls interleave differently in every thread.
        for (int round = 0; round < 3; ++round)
          for (int n = 0; n < instant_count; ++n) {
            // For example, t = 2 and n = 3 give (3 * 7 + 14) % 40 = 35.
            const int i = (n * step[t] + 7 * t) % instant_count;
            // Each thread writes only its own got[t], so no two threads write the same vector;
            // later rounds overwrite earlier ones and must match them bit for bit.
            got[t][i] = results_at(terms, sky, i);
          }
      });
  }
  // Each thread's final-round results are compared, instant by instant, with the single-threaded
  // run.
  for (int t = 0; t < thread_count; ++t)
    for (int i = 0; i < instant_count; ++i) EXPECT_EQ(got[t][i], expected[i]) << "thread " << t << ", instant " << i;
}

}  // namespace
