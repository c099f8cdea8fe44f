#pragma once
// Mean sidereal time at Greenwich.

namespace syzygy {

/// Greenwich mean sidereal time, radians in [0, 2pi).
/// T: Julian centuries from J2000.0 on the Universal Time scale.
double mean_sidereal_time(double T);

/// Greenwich mean sidereal time at the 0h UT that starts the day of T,
/// radians in [0, 2pi). T as for mean_sidereal_time.
double sidereal_time_0h(double T);

}  // namespace syzygy
