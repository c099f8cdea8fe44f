#pragma once
// The appearance of the Sun, the Moon, Mars, Jupiter and Saturn's rings, and
// the places of Jupiter's four great satellites on its disk, at an instant,
// with the places taken from a sky (the series or a kernel). Each routine
// reads the body's apparent place from the sky at the instant's TT (the
// Sun's too where the disk needs it), the nutation and obliquity of the 1980
// theory at TT, and hands the mean-of-date places to the disk routines of
// this folder. Angles in radians; the ranges are those of the result types.
// Errors: as apparent_place (CoverageError for a body the sky lacks,
// EphemerisError for an instant outside a kernel's span; a NaN instant gives
// NaN results).

#include <array>

#include "syzygy/core/types.hpp"
#include "syzygy/observe/sky.hpp"
#include "syzygy/physical/jupiter.hpp"
#include "syzygy/physical/mars.hpp"
#include "syzygy/physical/moon_physical.hpp"
#include "syzygy/physical/saturn_rings.hpp"
#include "syzygy/physical/sun_physical.hpp"
#include "syzygy/time/instant.hpp"

namespace syzygy {

/// The Sun's disk (sun_physical_ephemeris) from the Sun's apparent longitude
/// less the nutation in longitude.
SunPhysical sun_physical_at(const Sky& sky, const Instant& at);

/// The Moon's librations, axis, phase and bright limb (moon_physical_ephemeris)
/// from the Moon's geometric place and the Sun's apparent longitude less the
/// nutation, its latitude and distance.
MoonPhysical moon_physical_at(const Sky& sky, const Instant& at);

/// The disk of Mars (mars_physical_ephemeris) from its heliocentric place at
/// the time its light left, the Earth's at the instant and its geocentric
/// geometric place.
MarsPhysical mars_physical_at(const Sky& sky, const Instant& at);

/// Jupiter's disk (jupiter_physical_ephemeris), the places as for Mars.
JupiterPhysical jupiter_physical_at(const Sky& sky, const Instant& at);

/// Saturn's rings (saturn_rings), the places as for Mars.
SaturnRings saturn_rings_at(const Sky& sky, const Instant& at);

/// Io, Europa, Ganymede and Callisto (indices galilean_io..galilean_callisto)
/// on Jupiter's disk as seen from the Earth's centre (galilean_apparent,
/// Jupiter equatorial radii, X west along the apparent equator, Y north, Z
/// away from the observer, Y not stretched for the flattening): the
/// satellites and Jupiter's axis at the time the light left Jupiter (TT less
/// the light time over Jupiter's distance), seen in the direction of
/// Jupiter's geometric place (ecliptic and mean equinox of date).
std::array<RectCoord, 4> galilean_on_disk(const Sky& sky, const Instant& at);

}  // namespace syzygy
