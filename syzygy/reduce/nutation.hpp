#pragma once
// Nutation in longitude and obliquity and the mean obliquity of the ecliptic.
//
// Times far outside the theories: any T returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in T may overflow to NaN or an infinity. A T that
// is NaN or infinite gives results that are not finite.

namespace syzygy {

/// Nutation in longitude dpsi and in obliquity deps (radians, each under 20"),
/// 1980 IAU theory truncated to 63 terms. T: Julian centuries from J2000.0.
void nutation(double T, double& dpsi, double& deps);

/// Mean obliquity of the ecliptic (radians), a polynomial of degree ten in units
/// of 10000 Julian years; T: Julian centuries from J2000.0. Valid within
/// 10000 years of J2000.0.
double mean_obliquity(double T);

}  // namespace syzygy
