#pragma once
// Annual aberration of an equatorial place and the elliptic terms of
// aberration (E-terms) contained in B1950.0/FK4 catalogue places.
// Times: T in Julian centuries from J2000.0 of Terrestrial Time (TT).
//
// Times far outside the theories: any T returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in T may overflow to NaN or an infinity. A T that
// is NaN or infinite gives results that are not finite.

namespace syzygy {

/// The Sun's true geometric longitude theta (radians, mean equinox of date, NOT
/// reduced to [0, 2pi)) and the eccentricity e of the Earth's orbit, from the
/// mean elements and the equation of the centre. T: Julian centuries from J2000.0.
void sun_true_longitude(double T, double& theta, double& e);

/// Modes of annual_aberration.
enum AberrationMode : int {
  aberration_circular = 0,            // without the eccentricity terms
  aberration_with_eccentricity = 2,   // with the terms in the eccentricity of the Earth's orbit
};

/// Modes of aberration_e_terms.
enum ETermsMode : int {
  e_terms_put_in = 0,    // subtracts the correction
  e_terms_take_out = 1,  // adds the correction (catalogue place to one without E-terms)
};

/// Annual aberration (constant 20.49552") applied in place to the right ascension
/// alpha and declination delta (radians, not reduced afterwards); eps is the
/// obliquity (radians), T in Julian centuries from J2000.0. mode 2 includes the
/// terms in the eccentricity of the Earth's orbit, any other value omits them.
/// Both corrections use alpha and delta as passed in. At a pole (cos delta zero
/// to rounding) alpha is left unchanged and only delta is corrected. Mode 2
/// against ERFA (eraAb with eraEpv00's barycentric velocity), 2000-2001:
/// within 0.031".
void annual_aberration(double T, double eps, int mode, double& alpha, double& delta);

/// E-terms of aberration applied in place to alpha, delta (radians, FK4):
/// mode 1 adds the correction (takes the E-terms out of a catalogue place), any
/// other value subtracts it (puts them in). About 0.34" at most. At a pole
/// (cos delta zero to rounding) alpha is left unchanged.
void aberration_e_terms(int mode, double& alpha, double& delta);

}  // namespace syzygy
