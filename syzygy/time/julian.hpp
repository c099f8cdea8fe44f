#pragma once
// Julian Day and calendar: Julian calendar up to 1582 October 4, Gregorian after it.

#include "syzygy/core/types.hpp"

namespace syzygy {

/// Julian Day of a calendar date (the day's fraction is the time of day).
/// Gregorian when year > 1582, or 1582 and month > 10, or 1582 October and day > 4.
double julian_day(const CalendarDate& date);

/// Calendar date and time of day of a Julian Day (JD >= 0). Second is not rounded.
void calendar_from_jd(double jd, DateTime& out);

}  // namespace syzygy
