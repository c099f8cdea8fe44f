#pragma once
// Solar and lunar eclipses: instant of greatest eclipse, kind and magnitude.
// Instants are Julian Ephemeris Days (TT).

namespace syzygy {

/// Kinds of eclipse. Solar searches give 1..6, lunar searches 1, 6 or 7.
enum EclipseKind : int {
  eclipse_total = 1,                // solar: central total; lunar: total
  eclipse_annular = 2,              // central annular
  eclipse_annular_total = 3,        // central annular-total
  eclipse_noncentral_total = 4,
  eclipse_noncentral_annular = 5,
  eclipse_partial = 6,
  eclipse_penumbral = 7,            // lunar only
};

/// Shadow constants of lunar_eclipse.
enum ShadowRow : int {
  shadow_standard = 0,
  shadow_enlarged = 1,  // a slightly larger shadow
};

/// Shadow geometry at lunation k (integer: new moon; integer + 0.5: full moon).
/// Out: jde, the instant of greatest eclipse (JDE, TT); u, the radius of the umbral
/// cone in the fundamental plane, and gamma = |least distance of the shadow axis
/// from the Earth's centre (solar) or the Moon's (lunar)|, both in Earth
/// equatorial radii; m_prime, the Moon's mean anomaly (radians, [0, 2pi)).
/// When no eclipse is possible (|sin F| >= 0.36): u = 0, gamma = 2 and jde is the
/// mean syzygy.
void eclipse_quantities(double k, double& jde, double& u, double& gamma, double& m_prime);

/// The first solar eclipse at a mean new moon more than 0.03 lunation (about
/// 0.9 day) after jd: returns its greatest eclipse (JDE, TT) and writes its kind
/// (1..6); a non-central eclipse is total when u <= 0, annular when u > 0.
/// magnitude is written only for a partial eclipse (kind 6), otherwise left as it was. A jd that is not finite, or a search reaching 100 lunations, gives
/// NaN and kind -1.
/// Against published eclipse catalogues: instants of greatest eclipse within
/// 31 s (bound 2 min), magnitudes of partial eclipses within 0.005.
double solar_eclipse(double jd, double& magnitude, int& kind);

/// The first lunar eclipse at a full moon from the one following the first mean
/// new moon more than 0.03 lunation after jd: returns its greatest eclipse (JDE,
/// TT). row selects the shadow constants (0, or 1 for a slightly larger shadow).
/// Writes the kind (1, 6 or 7); the magnitude, umbral for kinds 1 and 6, penumbral
/// for 7; the semiduration (days) of the partial phase, or of the penumbral phase
/// for kind 7; and, for kind 1 only, the semiduration of totality (left as it was
/// for kinds 6 and 7). A row other than 0 or 1, a jd that is not finite, or a
/// search reaching 100 lunations gives NaN and kind -1, the other outputs untouched.
/// Against published eclipse catalogues: instants of greatest eclipse within
/// 3 min, umbral (penumbral) magnitudes within 0.01.
double lunar_eclipse(double jd, int row, double& magnitude, double& semiduration_partial,
                     double& semiduration_total, int& kind);

}  // namespace syzygy
