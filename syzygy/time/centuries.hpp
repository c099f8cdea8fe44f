#pragma once
// Julian centuries from J2000.0 and Delta-T.
//
// Times far outside the theories: any T returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in T may overflow to NaN or an infinity. A T that
// is NaN or infinite gives results that are not finite.

namespace syzygy {

/// Julian centuries of 36525 days from J2000.0 (JD 2451545.0).
double julian_centuries(double jd);

/// Delta-T = TT - UT in seconds for T in Julian centuries from J2000.0: a table
/// of observed values 1620-1992 (extended linearly to 2000) and parabolas outside.
/// Jumps by about 40 s at 2000.0 and 5 s at 1620.0.
double delta_t(double T);

}  // namespace syzygy
