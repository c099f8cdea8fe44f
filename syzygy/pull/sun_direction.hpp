#pragma once
// The Sun's apparent topocentric direction at a site, from a sky's source of
// the Sun's place, in the frame of the pull (azimuth from the south,
// westward).

#include "syzygy/core/units.hpp"
#include "syzygy/observe/sky.hpp"
#include "syzygy/pull/record_force.hpp"
#include "syzygy/time/instant.hpp"

namespace syzygy {

/// An azimuth from the north through the east (radians, [0, 2pi)) turned to
/// the pull's azimuth from the south, westward: azimuth - pi, in [-pi, pi).
inline double azimuth_from_south(double azimuth_from_north) { return azimuth_from_north - pi; }

/// The Sun's apparent topocentric direction, radians.
struct SunDirection {
  double right_ascension;  ///< topocentric, true equator and equinox of date
  double declination;
  double azimuth;   ///< from the south, westward
  double altitude;  ///< above the horizon, no refraction
};

/// The Sun's apparent topocentric direction at the instant at, seen from site
/// (its zone unused), from the source sky gives the Sun.
///
/// From the series: sun_apparent_topocentric at at.jd_ut1(), bit for bit (UT
/// serves every quantity, no Delta-T, no light time); a Julian Day outside
/// [0, 1e9) or a site coordinate that is not finite gives NaN throughout.
///
/// From a kernel: apparent_place at the site (light time, deflection,
/// aberration, the IAU 2006/2000B frame of date) at the instant's TT, the
/// azimuth turned by azimuth_from_south; an instant or a site coordinate that
/// is not finite, or a latitude beyond +-pi/2, gives NaN throughout. An
/// instant outside the kernel's span throws EphemerisError naming it and the
/// span. A sky without the Sun throws CoverageError.
SunDirection sun_direction(const Sky& sky, const Instant& at, const PullSite& site);

}  // namespace syzygy
