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

/// Nutation and obliquity of date (radians): dpsi and deps as nutation gives
/// them, eps0 the mean obliquity, eps = eps0 + deps the true obliquity.
struct NutationObliquity {
  double dpsi, deps, eps0, eps;
};
/// The nutation and obliquity at T (Julian centuries from J2000.0, TT).
NutationObliquity nutation_obliquity(double T);

/// Greenwich apparent sidereal time (radians, [0, 2pi)): the mean sidereal
/// time at T_ut (Julian centuries from J2000.0, UT) plus the equation of the
/// equinoxes, dpsi cos eps, at T_tt (the same instant in TT). Against ERFA's
/// eraGst94 (the same 1982 mean sidereal time, the full 1980 nutation and the
/// equation of the equinoxes' terms in the Moon's node), 1900-2100: within
/// 0.0003 s.
double apparent_sidereal_time(double T_ut, double T_tt);

}  // namespace syzygy
