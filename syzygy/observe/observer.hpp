#pragma once
// A site on the Earth and its geometry on the WGS84 ellipsoid: the site's
// position in the Earth-fixed frame and its local east, north and up axes.

#include "syzygy/core/constants.hpp"
#include "syzygy/core/types.hpp"

namespace syzygy {

/// An observer: geodetic latitude (radians, north positive, within +-pi/2),
/// longitude (radians, east positive) and height above the WGS84 ellipsoid
/// (metres).
struct Observer {
  double latitude;
  double longitude;
  double height;
};

/// The observer from degrees (latitude north, longitude east positive) and
/// metres above the ellipsoid.
Observer observer_from_degrees(double latitude_deg, double longitude_deg, double height_m = 0);

/// The site's position in the Earth-fixed frame (metres): x toward longitude 0
/// on the equator, z toward the north pole. Agrees with ERFA's eraGd2gc
/// (WGS84) to 1e-9 m. NaN components for a latitude beyond +-pi/2.
Vector3 observer_position_m(const Observer& site);

/// The site's local axes as unit vectors in the Earth-fixed frame: east,
/// north, and up along the ellipsoid normal (not the geocentric radius).
struct LocalAxes {
  Vector3 east, north, up;
};
LocalAxes local_axes(const Observer& site);

}  // namespace syzygy
