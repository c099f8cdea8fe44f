#pragma once
// The packed sexagesimal reals users type and data files hold: hh.mmss for
// hours, dd.mmss for angles, YYYY.MMDD for dates.

#include "syzygy/core/types.hpp"

namespace syzygy {

/// hh.mmss (non-negative) to radians. Seconds get 1e-6 added; no sign handling
/// (-1.30 splits as -2 h + 70 min).
/// Any finite value gives a finite result; NaN or an infinite value gives NaN.
double hms_to_radians(double hms);

/// Signed dd.mmss to radians; the sign belongs to the whole value (-0.3 is -30').
/// Seconds get 1e-6 added. Unscaled decimal values may split one unit of the
/// last digit low: 48.3 gives 48 deg 30' 40" (scaled by packed_scale first,
/// as the console answers and the data file's header are, it gives 48 deg 30').
/// Any finite value gives a finite result; NaN or an infinite value gives NaN.
double dms_to_radians(double dms);

/// YYYY.MMDD (sign on the whole value) to year, month and day; the day gets
/// 1e-7 added and further digits are its decimals. No calendar checks (month 13
/// or day 32 pass as written). A year beyond the int range, NaN or an infinite
/// value gives year 0, month 0 and day NaN.
void split_date(double ymd, CalendarDate& date);

}  // namespace syzygy
