// The Moon's geocentric ecliptic longitude and latitude (degrees, mean equinox
// of date) and its distance (km) at 1992 April 12.0 TT, from an installed Syzygy.

#include <cstdio>

#include "syzygy/syzygy.hpp"

int main() {
  const double T = syzygy::julian_centuries(syzygy::julian_day(syzygy::CalendarDate{1992, 4, 12.0}));
  syzygy::SphericalCoord moon{};
  syzygy::moon_position(T, moon);
  std::printf("moon 1992-04-12T00:00 TT: longitude %.6f deg, latitude %.6f deg, distance %.1f km\n",
              moon.longitude * syzygy::deg_per_rad, moon.latitude * syzygy::deg_per_rad, moon.radius);
  return 0;
}
