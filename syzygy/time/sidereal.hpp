#pragma once
// Mean sidereal time at Greenwich.
//
// Times far outside the theories: any T returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in T may overflow to NaN or an infinity. A T that
// is NaN or infinite gives results that are not finite.

namespace syzygy {

/// Greenwich mean sidereal time, radians in [0, 2pi).
/// T: Julian centuries from J2000.0 on the Universal Time scale.
/// Against ERFA (eraGmst82), 1900-2100: within 3.4e-5 s.
double mean_sidereal_time(double T);

/// Greenwich mean sidereal time at the 0h UT that starts the day of T,
/// radians in [0, 2pi). T as for mean_sidereal_time.
double sidereal_time_0h(double T);

}  // namespace syzygy
