#pragma once
// Units of angle, time and distance: factors to multiply by, from std::numbers.

#include <numbers>

namespace syzygy {

inline constexpr double pi = std::numbers::pi;
inline constexpr double two_pi = 2 * std::numbers::pi;
inline constexpr double half_pi = std::numbers::pi / 2;

inline constexpr double rad_per_deg = std::numbers::pi / 180;     // radians per degree
inline constexpr double deg_per_rad = 180 / std::numbers::pi;     // degrees per radian
inline constexpr double rad_per_arcsec = std::numbers::pi / 648000;  // radians per arc-second
inline constexpr double rad_per_hour = std::numbers::pi / 12;     // radians per hour of right ascension
inline constexpr double hours_per_rad = 12 / std::numbers::pi;    // hours of right ascension per radian
inline constexpr double days_per_hour = 1.0 / 24;                  // days of time per hour

}  // namespace syzygy
