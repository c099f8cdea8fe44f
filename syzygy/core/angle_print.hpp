#pragma once
// Dates and angles in sexagesimal form written to standard output, with no
// line feed; the text depends on the arguments alone (no state is kept). Precision index n (0..7): 0 whole units, 1 units
// with one decimal, 2 minutes, 3 minutes with one decimal, 4 seconds, 5..7
// seconds with 1..3 decimals; outside 0..7 it is clamped to the nearest end.

#include "syzygy/core/types.hpp"

namespace syzygy {

/// Half of the last printed digit for each precision index, hours or degrees.
inline constexpr double rounding_half_units[8] = {
    0.5, 0.05, 0.00833333333, 0.0008333333333, 0.00013888889, 1.388889e-05, 1.38889e-06, 1.3889e-07};

/// month/day/year: 12/16/1998 (the day's fraction dropped).
void print_date(const CalendarDate& date);

/// The angle x (radians) in hours, minutes and seconds: 12h30m45s for n = 4.
void print_hours(double x, int n);

/// The signed angle x (radians) in degrees, arc-minutes and arc-seconds:
/// +48°30'45" for n = 4; the sign is always shown.
void print_degrees(double x, int n);

}  // namespace syzygy
