#pragma once
// Geometry of a body's rotation pole as seen from the Earth, shared by the
// physical ephemerides (internal to the library). Angles in radians; a pole
// (lon0, lat0) and a direction (lon, lat) in one frame, ecliptic or equatorial.

#include <cmath>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/math.hpp"
#include "syzygy/core/types.hpp"

namespace syzygy::detail {

/// The constant of aberration to the precision the physical ephemerides are
/// defined with (radians): aberration_constant rounded, kept so that their
/// results stay as defined.
inline constexpr double physical_aberration_constant = aberration_constant_rounded;

/// Declination, on the body's equator of pole (lon0, lat0), of the point whose
/// direction from the body is opposite to (lon, lat): the planetocentric
/// declination of the Earth (or the Sun) seen at (lon, lat).
inline double planetocentric_declination(double lon0, double lat0, double lon, double lat) {
  return -std::asin(std::sin(lat0) * std::sin(lat) +
                    std::cos(lat0) * std::cos(lat) * std::cos(lon0 - lon));
}

/// Position angle of the pole (alpha0, delta0) at a body seen at (alpha, delta),
/// from the north through the east, in [0, 2pi).
inline double position_angle(double alpha0, double delta0, double alpha, double delta) {
  return reduce_2pi(std::atan2(std::cos(delta0) * std::sin(alpha0 - alpha),
                               std::sin(delta0) * std::cos(delta) -
                                   std::cos(delta0) * std::sin(delta) * std::cos(alpha0 - alpha)));
}

/// Right ascension and declination, on the equator given by the obliquity eps,
/// of a geocentric ecliptic position (by its rectangular components).
inline void ecliptic_position_to_equatorial(const SphericalCoord& geo, double eps, double& alpha,
                                            double& delta) {
  RectCoord v;
  spherical_to_rect(geo, v);
  const double y = v.y * std::cos(eps) - v.z * std::sin(eps);
  const double z = v.y * std::sin(eps) + v.z * std::cos(eps);
  alpha = std::atan2(y, v.x);
  delta = std::atan(z / std::sqrt(v.x * v.x + y * y));
}

/// Angle from the body's prime-meridian node to the sub-Earth meridian, for a
/// pole (alpha0, delta0) and the body seen at (alpha, delta); radians.
inline double meridian_angle(double alpha0, double delta0, double alpha, double delta) {
  return std::atan2(std::sin(delta0) * std::cos(delta) * std::cos(alpha0 - alpha) -
                        std::cos(delta0) * std::sin(delta),
                    std::cos(delta) * std::sin(alpha0 - alpha));
}

}  // namespace syzygy::detail
