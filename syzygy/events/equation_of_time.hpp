#pragma once
// The equation of time.
//
// Times far outside the theories: any T returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in T may overflow to NaN or an infinity. A T that
// is NaN or infinite gives results that are not finite.

namespace syzygy {

/// Equation of time, apparent minus mean solar time, as an angle in radians in
/// [-pi, pi) (2pi is 24 hours; positive when the apparent Sun is ahead).
/// T: Julian centuries (TT) from J2000.0; alpha: the Sun's apparent right
/// ascension; epsilon: the true obliquity; delta_psi: the nutation in longitude
/// (all radians, of the same instant). A sum of exactly +pi gives -pi.
/// Against the Greenwich hour angle of the true Sun from ERFA (eraGst06a,
/// apparent right ascension), daily through 2000: within 0.5 s of time.
double equation_of_time(double T, double alpha, double epsilon, double delta_psi);

}  // namespace syzygy
