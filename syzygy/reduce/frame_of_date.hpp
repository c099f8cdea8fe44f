#pragma once
// The rotation from the ICRF (the frame of JPL's kernels) to the true equator
// and equinox of date, and the Earth's rotation, for the vector reductions of
// the kernel places: frame bias and precession of the IAU 2006 theory (the
// Fukushima-Williams angles), nutation of the IAU 2000B theory (77
// luni-solar terms and a fixed offset for the planetary terms; McCarthy and
// Luzum 2003), the Earth rotation angle and the IAU 2006 sidereal time.
//
// Times: jd_tt is TT, jd_ut is UT (taken as UT1), both Julian days. Angles in
// radians. The IAU 2000B nutation lies within 1 mas of the full IAU 2000A
// series over 1995-2050 and within a few mas over 1800-2200; the precession
// polynomials are meant for a few thousand years about J2000.0.
//
// Measured against ERFA over 1700-2300: eraNut00b, eraPfw06, eraFw2m and
// eraEra00 to 1e-14 rad (1e-12 rad for the rotation angle), and eraGst06 on
// the same matrix to 0.05 mas.

#include <array>

#include "syzygy/core/types.hpp"

namespace syzygy {

/// A 3x3 rotation matrix, by rows.
using Matrix3 = std::array<Vector3, 3>;

/// The product m v.
Vector3 rotate(const Matrix3& m, const Vector3& v);

/// The product m^T v (the inverse rotation).
Vector3 rotate_back(const Matrix3& m, const Vector3& v);

/// Nutation in longitude and obliquity (radians), IAU 2000B, at jd_tt.
struct Nutation {
  double dpsi, deps;
};
Nutation nutation_2000b(double jd_tt);

/// The Fukushima-Williams precession angles of the IAU 2006 theory with the
/// frame bias (radians): gamma_bar, phi_bar, psi_bar, and the mean obliquity
/// of date eps_a, at jd_tt.
struct PrecessionAngles {
  double gamma_bar, phi_bar, psi_bar, eps_a;
};
PrecessionAngles precession_angles_2006(double jd_tt);

/// The bias-precession matrix (ICRF to the mean equator and equinox of date)
/// at jd_tt.
Matrix3 bias_precession_matrix(double jd_tt);

/// The bias-precession-nutation matrix (ICRF to the true equator and equinox
/// of date) from the precession angles and the nutation.
Matrix3 bias_precession_nutation_matrix(const PrecessionAngles& pa, const Nutation& nut);

/// The Earth rotation angle ([0, 2pi)) at jd_ut.
double earth_rotation_angle(double jd_ut);

/// Greenwich apparent sidereal time ([0, 2pi)): the IAU 2006 mean sidereal
/// time plus the equation of the equinoxes (dpsi cos eps_a and its two
/// largest complementary terms; the rest stay under 0.03 mas). jd_ut for the
/// Earth's rotation, jd_tt for the precession and nutation.
double apparent_sidereal_time_2006(double jd_ut, double jd_tt, const PrecessionAngles& pa,
                                   const Nutation& nut);

}  // namespace syzygy
