#pragma once
// A Julian Day in two parts, the form in which the library carries instants
// on any time scale.

#include <limits>

namespace syzygy {

/// A Julian Day split in two: the instant is whole + part (days). Any split is
/// allowed; keeping part small (a fraction of a day, or an offset such as
/// Delta-T) keeps the sum's rounding out of the arithmetic. Conversions that
/// take one keep the caller's larger part as it is and put the change in the
/// other, as ERFA does.
struct JulianDate {
  double whole = std::numeric_limits<double>::quiet_NaN();
  double part = 0;
  /// The instant as one number (rounded to the double nearest the sum).
  double jd() const { return whole + part; }
};

}  // namespace syzygy
