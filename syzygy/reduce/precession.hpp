#pragma once
// Rigorous precession of equatorial places with the FK5 (IAU 1976) and the FK4
// angles, and conversion of star places with proper motion between the
// B1950.0/FK4 and J2000.0/FK5 systems.
// Times: epochs in Julian centuries from J2000.0 of Terrestrial Time (TT).
//
// Times far outside the theories: any T returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in T may overflow to NaN or an infinity. A T that
// is NaN or infinite gives results that are not finite.

namespace syzygy {

/// Precession of the right ascension alpha and declination delta (radians, in
/// place) from the mean equator and equinox of epoch T0 to that of epoch T (both
/// Julian centuries from J2000.0), IAU 1976 angles. alpha comes out in [0, 2pi),
/// delta in [-pi/2, pi/2].
/// Against ERFA (eraPrec76, the same IAU 1976 angles), epochs
/// 1800-2200: within 1e-6 arc-second (4e-10" seen).
void precess_fk5(double T0, double T, double& alpha, double& delta);

/// As precess_fk5 with the FK4 (Newcomb) angles, whose time arguments are
/// tropical centuries from B1900.0; T0 and T are still Julian centuries from J2000.0.
void precess_fk4(double T0, double T, double& alpha, double& delta);

/// Correction of the FK4 equinox to the FK5 one, E = 0.0775 s + 0.085 s T of
/// right ascension (T Julian centuries from J2000.0), returned in radians.
double equinox_correction(double T);

/// J2000.0/FK5 place (alpha, delta radians, in place) of a star with FK5 proper
/// motions mu_alpha, mu_delta (J2000.0 frame, radians per Julian century, mu_alpha
/// in alpha itself) to its B1950.0/FK4 place, E-terms of aberration included,
/// within 0.02" of the rigorous matrix method for catalogue stars. alpha is not
/// reduced (it may fall just outside [0, 2pi)). At delta = +-90 deg the E-terms
/// leave alpha unchanged; a place they carry over a pole is re-expressed with
/// |delta| <= pi/2 (alpha shifted by pi).
void fk5_to_fk4(double& alpha, double& delta, double mu_alpha, double mu_delta);

/// B1950.0/FK4 place (alpha, delta radians, in place, E-terms included) of a star
/// with FK4 proper motions mu_alpha, mu_delta (B1950.0 frame, as catalogued but in
/// radians per Julian century, mu_alpha in alpha itself) to its J2000.0/FK5 place,
/// within 0.02" of the rigorous matrix method for catalogue stars. alpha is not
/// reduced (it may fall just outside [0, 2pi)). At delta = +-90 deg the E-terms
/// leave alpha unchanged. Not the exact inverse of fk5_to_fk4 (the precession
/// angles differ).
void fk4_to_fk5(double& alpha, double& delta, double mu_alpha, double mu_delta);

}  // namespace syzygy
