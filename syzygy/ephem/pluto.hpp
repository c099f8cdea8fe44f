#pragma once
// Heliocentric position of Pluto from its own periodic series.
//
// Times far outside the theories: any T returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in T may overflow to NaN or an infinity. A T that
// is NaN or infinite gives results that are not finite.

#include "syzygy/core/types.hpp"

namespace syzygy {

/// Heliocentric ecliptic longitude (radians, [0, 2pi)), latitude (radians) and
/// radius vector (AU) of Pluto, referred to the ecliptic and equinox of J2000.0
/// (the VSOP87D planets of body_heliocentric are referred to those of date); no
/// FK5 correction. T: Julian centuries from J2000.0 (TT); a 43-term series valid
/// for 1885-2099.
/// Against reference positions, to their printed digits: 1e-5 degree and
/// 1e-6 AU (no independent Pluto is at hand: ERFA has none).
void pluto_heliocentric(double T, SphericalCoord& result);

/// The span the series serve, as Julian Days: from 1885 January 1, 0h
/// (pluto_first_jd) up to, not including, 2100 January 1, 0h (pluto_end_jd).
inline constexpr double pluto_first_jd = 2409542.5, pluto_end_jd = 2488069.5;

}  // namespace syzygy
