#pragma once
// Heliocentric motion of a small body by two-body motion about the Sun (GM of
// the Sun from core/constants.hpp), for elliptic, parabolic and hyperbolic
// orbits, from osculating elements on the ecliptic and equinox of J2000.0.
// Times are Julian Days of TT or TDB (the difference, under 2 ms, is below the
// model); positions in AU and velocities in AU/day.

#include "syzygy/core/types.hpp"
#include "syzygy/orbits/mpc_elements.hpp"

namespace syzygy {

/// A conic orbit about the Sun. Angles in radians on the J2000 ecliptic.
struct ConicOrbit {
  double epoch_jd = 0;         // JD (TT) at which mean_anomaly holds; the perihelion time when it is 0
  double mean_anomaly = 0;     // M at epoch_jd, radians (elliptic orbits only; otherwise 0)
  double semi_major_axis = 0;  // a, AU, as published for an elliptic orbit; NaN: q / (1 - e)
  double perihelion_distance = 0;  // q, AU, > 0
  double eccentricity = 0;         // e >= 0
  double inclination = 0;          // i
  double ascending_node = 0;       // Omega
  double argument_of_perihelion = 0;  // omega
};

/// Position (AU) and velocity (AU/day).
struct HeliocentricState {
  Vector3 position;
  Vector3 velocity;
};

/// The orbit of a body read from an elements file: an asteroid's mean anomaly
/// at its epoch and a, a comet's perihelion time (M = 0 there) and q.
ConicOrbit conic_orbit(const SmallBodyElements& elements);

/// Heliocentric position and velocity at jd (TT/TDB) on the ecliptic and
/// equinox of J2000.0. Universal variables (Stumpff functions) from the state
/// at perihelion: one equation for every e, with no loss of precision as e
/// approaches 1 from either side. An elliptic orbit's mean anomaly is advanced
/// in double-double arithmetic and reduced to (-pi, pi] first, so that many
/// revolutions cost no precision. An orbit with q <= 0 or e < 0, or jd NaN,
/// gives NaN.
HeliocentricState two_body_state_ecliptic(const ConicOrbit& orbit, double jd);

/// The same state turned onto the ICRF/J2000 equator by the obliquity of the
/// elements' J2000 ecliptic, 84381.448" (obliquity_j2000).
HeliocentricState two_body_state(const ConicOrbit& orbit, double jd);

/// Visual magnitude of a small body r AU from the Sun and delta AU from the
/// observer at phase angle beta (radians, [0, pi)): asteroids by the H, G law,
/// comets by m = g + 5 log10(delta) + 2.5 k log10(r) with the file's g and k
/// (the published k multiplies 2.5 log10 r: its usual value 4 gives 10 log10 r).
/// A magnitude parameter that the file leaves blank gives NaN.
double small_body_magnitude(const SmallBodyElements& elements, double r, double delta, double beta);

}  // namespace syzygy
