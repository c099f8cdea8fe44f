#pragma once
// Records shared by the whole library.

#include <array>

namespace syzygy {

/// A Cartesian vector: x, y, z (the unit and frame are the routine's).
using Vector3 = std::array<double, 3>;

/// A position in spherical form: a longitude-like angle and a latitude-like
/// angle (radians) and a distance (AU for the Sun and planets, km for the Moon).
/// Also used for equatorial places (right ascension, declination, distance).
struct SphericalCoord {
  double longitude;
  double latitude;
  double radius;
};

/// A rectangular triple.
struct RectCoord {
  double x;
  double y;
  double z;
};

/// A calendar date: astronomical year numbering (year 0 is 1 BC), month 1..12,
/// day with the time of day as its fraction (0.5 is noon). Julian calendar up
/// to 1582 October 4, Gregorian after it.
struct CalendarDate {
  int year;
  int month;
  double day;
};

/// A calendar date with its time of day split out; the day keeps its fraction
/// and hour, minute, second repeat that fraction.
struct DateTime {
  int year;
  int month;
  double day;
  int hour;
  int minute;
  double second;
};

/// Body codes: 0 the Sun, 1 Mercury, 2 Venus, 3 the Earth, 4 Mars, 5 Jupiter,
/// 6 Saturn, 7 Uranus, 8 Neptune, 9 Pluto.
using BodyId = int;

/// The body codes by name.
enum Body : BodyId {
  body_sun = 0,
  body_mercury = 1,
  body_venus = 2,
  body_earth = 3,
  body_mars = 4,
  body_jupiter = 5,
  body_saturn = 6,
  body_uranus = 7,
  body_neptune = 8,
  body_pluto = 9,
};

}  // namespace syzygy
