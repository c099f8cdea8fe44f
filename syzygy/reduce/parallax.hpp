#pragma once
// The observer's geocentric coordinates on the reference ellipsoid (equatorial
// radius 6378140 m, flattening 1/298.257) and the corrections from a geocentric
// to a topocentric equatorial place. Angles in radians.

namespace syzygy {

/// rho cos phi' and rho sin phi' (Earth equatorial radii) of an observer at
/// geographic latitude phi (north positive) and height h_m (metres above sea level).
/// Against ERFA (eraGd2gce on the same ellipsoid), latitudes
/// -90..90 degrees, heights -400..4300 m: within 1e-12 Earth radii (6 microns).
void observer_geocentric(double phi, double h_m, double& rho_cos_phi, double& rho_sin_phi);

/// Topocentric place by the rigorous rectangular method. sin_pi: sine of the
/// body's equatorial horizontal parallax; theta: local sidereal time (west
/// longitude subtracted). alpha, delta and the semidiameter s (any unit) are
/// replaced by their topocentric values; alpha in [0, 2pi).
void topocentric_rect(double sin_pi, double theta, double rho_cos_phi, double rho_sin_phi,
                      double& alpha, double& delta, double& s);

/// Topocentric place to first order in the parallax par (radians, small enough
/// that par and sin par coincide): for distant bodies such as the Sun. alpha,
/// delta corrected in place, alpha not reduced; at a pole (cos delta zero to
/// rounding) alpha is left unchanged.
void parallax_small(double par, double theta, double rho_cos_phi, double rho_sin_phi,
                    double& alpha, double& delta);

/// Topocentric place by the rigorous tangent formulae; arguments as for
/// topocentric_rect without the semidiameter. alpha not reduced to [0, 2pi).
void topocentric_equatorial(double sin_pi, double theta, double rho_cos_phi, double rho_sin_phi,
                            double& alpha, double& delta);

}  // namespace syzygy
