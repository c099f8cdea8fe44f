#pragma once
// Jupiter's four large satellites (I Io, II Europa, III Ganymede, IV Callisto):
// an analytical theory of their jovicentric longitudes, latitudes and radii,
// their rectangular coordinates on the ecliptic of date, and their places on
// Jupiter's disk as seen by a distant observer.
// Times: T in Julian centuries from J2000.0 of Terrestrial Time (TT).
//
// Distances are in Jupiter equatorial radii, angles in radians. Every routine
// computes its arguments afresh: reentrant, and independent of call order.
//
// Times far outside the theories: any T returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in T may overflow to NaN or an infinity. A T that
// is NaN or infinite gives results that are not finite.

#include "syzygy/core/types.hpp"

namespace syzygy {

/// The arguments shared by the four satellites' series at T (Julian centuries
/// from J2000.0), radians. The mean longitudes l1-l4 lie in (-2pi, 2pi) with
/// the sign of the elements' value; the other angles are not reduced.
struct GalileanArguments {
  double G;               // Jupiter's mean anomaly, great inequality included
  double l1, l2, l3, l4;  // mean longitudes
  double p1, p2, p3, p4;  // longitudes of the perijoves
  double Gp;              // Saturn's mean anomaly
  double phi;             // argument of the free libration
  double Pj;              // longitude of Jupiter's perihelion
  double w1, w2, w3, w4;  // longitudes of the nodes
  double psi;             // longitude of the node of Jupiter's equatorial plane
};
GalileanArguments galilean_arguments(double T);

/// Indices of galilean_rectangular and galilean_apparent.
enum GalileanIndex : int {
  galilean_io = 0,
  galilean_europa = 1,
  galilean_ganymede = 2,
  galilean_callisto = 3,
  galilean_pole = 4,  // Jupiter's north rotation axis
};

/// Jovicentric position of satellite I (Io) at T (Julian centuries from
/// J2000.0, no light time): longitude L (radians, referred to Jupiter's equator,
/// not reduced to a range), latitude B (radians), radius R (Jupiter radii).
void io_position(double T, SphericalCoord& out);
/// As io_position, for satellite II (Europa).
void europa_position(double T, SphericalCoord& out);
/// As io_position, for satellite III (Ganymede).
void ganymede_position(double T, SphericalCoord& out);
/// As io_position, for satellite IV (Callisto).
void callisto_position(double T, SphericalCoord& out);

/// The four position routines in satellite-index order 0 (Io) to 3 (Callisto).
using SatellitePositionFn = void (*)(double T, SphericalCoord& out);
inline constexpr SatellitePositionFn satellite_position_table[4] = {
    io_position, europa_position, ganymede_position, callisto_position};

/// Jovicentric rectangular coordinates on the ecliptic and equinox of date at T
/// (Julian centuries from J2000.0) of satellite index 0-3 (Jupiter radii), or
/// for index 4 the unit vector along Jupiter's north rotation axis.
/// Any other index gives x = y = z = NaN.
void galilean_rectangular(int index, double T, RectCoord& out);

/// A satellite's place on Jupiter's disk, in Jupiter equatorial radii: X along
/// the apparent equator, positive toward the west (decreasing longitude); Y
/// toward the projected north pole; Z along the line of sight, positive beyond
/// Jupiter. Includes the light-time shift in X and the scaling for the depth along the line of
/// sight. sat: galilean_rectangular of the same index; jupiter: Jupiter's longitude, latitude
/// (radians, ecliptic of date) and distance (AU) as seen by the observer; pole: the result of this
/// routine for index 4 (not read for index 4); flattened non-zero stretches Y by the ratio of
/// Jupiter's radii (1.071374). Index 4 returns the pole's direction before the disk is turned. An
/// index outside 0-4 gives NaN; a pole along the line of sight is undefined. out may be sat.
void galilean_apparent(int index, const RectCoord& sat, const SphericalCoord& jupiter,
                       const RectCoord& pole, int flattened, RectCoord& out);

}  // namespace syzygy
