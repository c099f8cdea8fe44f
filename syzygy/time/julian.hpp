#pragma once
// Julian Day and calendar: Julian calendar up to 1582 October 4, Gregorian after it.
// Times: a Julian Day of any time scale; the conversions are the same for UT
// and TT, and the calendar date is on the Julian Day's own scale.

#include "syzygy/core/types.hpp"

namespace syzygy {

/// Julian Day of a calendar date (the day's fraction is the time of day).
/// Gregorian when year > 1582, or 1582 and month > 10, or 1582 October and day > 4.
/// Any int year and month give a finite result for a finite day (a month outside
/// 1..12 extends the count past the year's ends); a day NaN or infinite gives NaN
/// or an infinity.
double julian_day(const CalendarDate& date);

/// Calendar date and time of day of a Julian Day, negative ones included
/// (astronomical years: 0 is 1 BC, -1 is 2 BC). Second is not rounded.
/// A JD of 2e9 or more in size (some five million years), NaN or infinite gives
/// year, month, hour and minute 0 and day and second NaN.
void calendar_from_jd(double jd, DateTime& out);

}  // namespace syzygy
