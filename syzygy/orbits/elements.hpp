#pragma once
// Mean orbital elements of the major planets (polynomials in time, mean equinox
// of the date or J2000.0) and heliocentric equatorial positions from orbital
// elements for elliptic, parabolic and hyperbolic orbits.
// Times: T in Julian centuries from J2000.0 of Terrestrial Time (TT).
//
// Times far outside the theories: any T returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in T may overflow to NaN or an infinity. A T that
// is NaN or infinite gives results that are not finite.

#include "syzygy/core/types.hpp"

namespace syzygy {

/// Orbital elements. Angles in radians, distances in AU.
struct OrbitalElements {
  double epoch;              // Julian centuries from J2000.0 (dynamical time)
  double mean_anomaly;       // at the epoch
  double semi_major_axis;    // a
  double perihelion_distance;  // q (parabolic and hyperbolic orbits)
  double mean_motion;        // n, radians per day
  double eccentricity;       // e
  double longitude_of_perihelion;  // varpi = Omega + omega
  double argument_of_perihelion;   // omega
  double ascending_node;     // Omega
  double inclination;        // i
};

/// Orientation of an orbit in the equatorial frame: a point at true anomaly v and
/// radius vector r lies at x = r ax sin(Ax + omega + v), and likewise for y, z.
struct OrbitFrameConstants {
  double Ax, Ay, Az;  // radians
  double ax, ay, az;  // dimensionless
};

/// Reference frames of planet_elements and planet_position_from_elements.
enum ElementsReference : int {
  reference_j2000 = 0,    // ecliptic and mean equinox of J2000.0 (so is any value but 3)
  reference_of_date = 3,  // ecliptic and mean equinox of the date
};

/// Mean elements of planet body (1 Mercury .. 8 Neptune; 3 is the Earth-Moon
/// barycentre's orbit) at T Julian centuries from J2000.0 (dynamical time).
/// reference 3: ecliptic and mean equinox of the date; any other value: J2000.0.
/// Mean anomaly L - varpi not reduced; every field is set but perihelion_distance.
/// A body outside 1..8 sets every field to NaN.
void planet_elements(double T, int body, int reference, OrbitalElements& elements);

/// Heliocentric equatorial position (AU) of planet body (1..8) at T from its mean
/// Keplerian elements (no perturbations). epsilon: obliquity of the ecliptic for
/// the reference (of the date for reference 3, of J2000.0 otherwise), radians.
/// A body outside 1..8, or T NaN or infinite, gives NaN in x, y and z.
/// Against ERFA (eraPlan94: the same mean elements with periodic perturbations),
/// 1900-2100: within 20", 22", 24", 122", 1235", 2651", 3632" and 2221" for
/// Mercury to Neptune, and 2.5e-5 to 4.4e-3 of the radius: the perturbations
/// left out.
void planet_position_from_elements(double T, int body, int reference, double epsilon,
                                   RectCoord& position);

/// Orientation constants of an orbit (from its node and inclination only) for the
/// ecliptic of obliquity epsilon (radians) to which the elements refer.
void orbit_frame_constants(const OrbitalElements& elements, double epsilon,
                           OrbitFrameConstants& constants);

/// Heliocentric equatorial position (AU) at t Julian centuries from J2000.0 of a
/// body in the orbit given by elements: e < 1 elliptic (mean anomaly at the epoch,
/// a, n), e == 1 parabolic, e > 1 near-parabolic series (epoch = perihelion
/// passage, q).
void orbit_position(double t, const OrbitalElements& elements,
                    const OrbitFrameConstants& constants, RectCoord& position);

}  // namespace syzygy
