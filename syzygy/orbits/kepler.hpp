#pragma once
// True anomaly of a body in an elliptic, parabolic or near-parabolic orbit about
// the Sun. Times in Julian centuries (converted to days inside), distances in AU,
// angles in radians; the motion uses the Gaussian constant k = 0.01720209895.
// Times: intervals since perihelion in Terrestrial Time (TT).

namespace syzygy {

/// True anomaly v in [-pi, pi] from the mean anomaly M (radians, any value) and
/// eccentricity e in [0, 1), by Newton's method on Kepler's equation to 1e-6 rad
/// in the eccentric anomaly. M is first reduced to [-pi, pi) (pi becomes -pi).
/// Stops after 100 iterations and returns the last estimate (NaN input: NaN).
/// At e = 0.5, a quarter period after perihelion, it gives the published root
/// E = 2.0209799 rad to 1e-7.
double true_anomaly_elliptic(double M, double e);

/// True anomaly v in (-pi, pi) of a parabolic orbit, dt Julian centuries after
/// perihelion passage (negative before), q the perihelion distance (AU).
/// Barker's equation by Newton's method to 1e-6 in tan(v/2), 100 iterations at
/// most (enough from the starting value for any |dt|/q^1.5 below about 1e22).
double true_anomaly_parabolic(double dt, double q);

/// True anomaly v (radians) of an orbit of eccentricity e close to 1 (either
/// side), dt Julian centuries after perihelion passage, q the perihelion distance
/// (AU). Series in powers of (1 - e)/(1 + e) tan^2(v/2), at most 49 terms in each
/// of at most 49 Newton passes; accurate while |1 - e|/(1 + e) tan^2(v/2) stays
/// well below 1, otherwise the result of the last pass.
double true_anomaly_near_parabolic(double dt, double q, double e);

}  // namespace syzygy
