#pragma once
// The geometry of a site that the tide routines share: its geodetic latitude,
// longitude and height on the WGS84 ellipsoid from its Earth-fixed position,
// and its local east, north and up (ellipsoid normal) axes.

#include <cmath>

#include "syzygy/core/types.hpp"
#include "syzygy/core/constants.hpp"

namespace syzygy::tides_internal {

inline double dot(const Vector3& a, const Vector3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

/// Geodetic latitude, longitude (radians, east positive, in (-pi, pi]) and
/// height (m) above the WGS84 ellipsoid.
struct Geodetic {
  double latitude, longitude, height;
};

/// The geodetic coordinates of the Earth-fixed position p (m). Exact to well
/// under a micrometre in height and 1e-12 rad in latitude for any point within
/// 100 km of the surface; on the polar axis the longitude is 0. The origin gives
/// latitude 0 at height minus the equatorial radius (never a useful site; the
/// callers refuse it before).
inline Geodetic geodetic_from_position(const Vector3& p) {
  constexpr double a = wgs84_equatorial_radius_m, f = wgs84_flattening;
  constexpr double e2 = f * (2 - f);
  const double rho = std::hypot(p[0], p[1]);
  const double lon = (rho > 0) ? std::atan2(p[1], p[0]) : 0.0;
  // Fixed-point iteration on the latitude: converges by a factor e2 a step.
  // The height h = rho cos(lat) + z sin(lat) - a sqrt(1 - e2 sin^2 lat) holds
  // at every latitude, the poles included.
  double lat = std::atan2(p[2], rho * (1 - e2));
  double h = 0;
  for (int i = 0; i < 6; ++i) {
    const double s = std::sin(lat), c = std::cos(lat);
    const double w = std::sqrt(1 - e2 * s * s);
    h = rho * c + p[2] * s - a * w;
    const double n = a / w;
    lat = std::atan2(p[2], rho * (1 - e2 * n / (n + h)));
  }
  {
    const double s = std::sin(lat), c = std::cos(lat);
    h = rho * c + p[2] * s - a * std::sqrt(1 - e2 * s * s);
  }
  return {lat, lon, h};
}

/// Unit vectors of the local east, north and up (ellipsoid normal) at a
/// geodetic latitude and longitude, in the Earth-fixed frame.
struct LocalFrame {
  Vector3 east, north, up;
};

inline LocalFrame local_frame(double latitude, double longitude) {
  const double sl = std::sin(latitude), cl = std::cos(latitude);
  const double so = std::sin(longitude), co = std::cos(longitude);
  return {{-so, co, 0.0}, {-sl * co, -sl * so, cl}, {cl * co, cl * so, sl}};
}

}  // namespace syzygy::tides_internal
