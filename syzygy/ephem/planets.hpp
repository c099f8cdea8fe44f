#pragma once
// Heliocentric positions of the major planets from the loaded periodic terms,
// and the dispatch by body code that adds Pluto.
//
// Times far outside the theories: any T returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in T may overflow to NaN or an infinity. A T that
// is NaN or infinite gives results that are not finite.

#include "syzygy/core/types.hpp"

namespace syzygy {

/// Display names indexed by BodyId: "the Sun", "Mercury", ..., "Pluto".
inline constexpr const char* body_names[10] = {
    "the Sun", "Mercury", "Venus", "the Earth", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto",
};

/// Heliocentric ecliptic longitude L (radians), latitude B (radians) and radius
/// vector R (AU) of the body in term slot 0..8, corrected to the FK5 system.
/// T: Julian centuries from J2000.0 (TT). Slots 1..8 are
/// referred to the ecliptic and equinox of date, slot 0 to those of J2000.0.
/// L is in [0, 2pi) before the FK5 correction and may leave it by a fraction of
/// an arcsecond after. An empty slot or a body outside 0..8 gives NaN in all three.
/// The series sums reproduce the check values published with the series to
/// 5e-11 (Mercury 5.2e-10, from the smallest terms the index format drops); the
/// apparent places built on them are measured against ERFA in place.hpp.
void terms_heliocentric(int body, double T, SphericalCoord& result);

/// The same position for body 0..9: Pluto (9) from its own series, referred to
/// the ecliptic and equinox of J2000.0 (not of date, unlike slots 1..8) and
/// without FK5 correction; any other body from its term slot, which the caller
/// loads first. A body outside 0..9 gives NaN in all three.
void body_heliocentric(int body, double T, SphericalCoord& result);

}  // namespace syzygy
