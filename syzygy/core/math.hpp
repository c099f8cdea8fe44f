#pragma once
// The numeric and angle kit: polynomials, angle reduction, multiple angles,
// spherical and rectangular coordinates, rotations and three-point interpolation.
// Pure functions; angles in radians.

#include "syzygy/core/types.hpp"

namespace syzygy {

/// c[0] + c[1] x + ... + c[n] x^n by Horner's rule; degree 0 returns c[0].
/// A negative degree gives NaN and reads nothing.
double poly_eval(const double c[], int n, double x);

/// Integer part of x, truncated toward zero (2.7 gives 2, -2.7 gives -2).
double int_part(double x);

/// x (radians, any finite value) reduced to [0, 2pi). A negative x smaller
/// in size than about 1e-16 rounds up to exactly 2pi. Beyond about 1e15 rad
/// the result is still in range but says nothing of the angle; NaN or an
/// infinite x gives NaN.
double reduce_2pi(double x);

/// x (radians) reduced to [-pi, pi); pi itself maps to -pi. Any finite x
/// gives a value in range (meaningless beyond about 1e15 rad); NaN or an
/// infinite x gives NaN.
double reduce_pm_pi(double x);

/// s[k] = sin(kx), c[k] = cos(kx) for k = 1..n by the addition formulas.
/// Element 0 is not touched; element 1 is always written, even for n < 1.
void sincos_multiples(double x, int n, double s[], double c[]);

/// (longitude, latitude, radius) to (x, y, z), same unit as the radius.
void spherical_to_rect(const SphericalCoord& in, RectCoord& out);

/// (x, y, z) to (longitude in [0, 2pi), latitude in [-pi/2, pi/2], radius).
/// The zero vector gives longitude 0, latitude 0, radius 0.
void rect_to_spherical(const RectCoord& in, SphericalCoord& out);

/// The body's heliocentric position seen from the Earth's centre (geometric,
/// no light time): both turned rectangular, the Earth's subtracted.
void geocentric_from_heliocentric(const SphericalCoord& body, const SphericalCoord& earth,
                                  SphericalCoord& out);

/// The sum of two rectangular triples as (longitude in [0, 2pi), latitude, radius).
/// A zero sum gives latitude 0.
void sum_to_spherical(const RectCoord& a, const RectCoord& b, SphericalCoord& out);

/// v turned by the angle a about the x axis, given cos a and sin a; out may be v.
void rotate_about_x(const RectCoord& v, double cos_a, double sin_a, RectCoord& out);

/// v turned by the angle a about the z axis, given cos a and sin a; out may be v.
void rotate_about_z(const RectCoord& v, double cos_a, double sin_a, RectCoord& out);

/// Three-point interpolation of y1, y2, y3 (equal steps) at the factor n
/// counted from the middle value, in units of the step.
double interpolate3(double y1, double y2, double y3, double n);

/// The factor n at which interpolate3(y1, y2, y3, n) reaches v, by fixed-point
/// iteration (at most six steps, to 2e-8 in n).
double interpolate3_inverse(double y1, double y2, double y3, double v);

}  // namespace syzygy
