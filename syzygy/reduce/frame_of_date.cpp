/*
 * These routines build the rotation from the ICRF to the true equator and equinox of date. They
 * also compute the Earth's rotation. nutation_2000b sums the luni-solar table over five Delaunay
 * arguments, and precession_angles_2006 evaluates the four Fukushima-Williams polynomials.
 * fw_matrix turns those angles into a matrix, either with nutation added to psi_bar and eps_a or
 * without it for the mean frame. apparent_sidereal_time_2006 reuses the same angles and nutation,
 * so callers compute them once per instant and pass them to both the matrix and the sidereal time.
 */
#include "syzygy/reduce/frame_of_date.hpp"

#include <cmath>

#include "syzygy/core/units.hpp"

namespace syzygy {

namespace {

constexpr double j2000 = 2451545.0;
constexpr double days_per_century = 36525.0;
constexpr double arcsec_per_turn = 1296000.0;
// An arcsecond holds 1e7 steps of 0.1 microarcsecond; the table coefficients are in those steps.
constexpr double rad_per_0_1uas = rad_per_arcsec / 1e7;  // radians per 0.1 microarcsecond

double centuries(double jd) { return (jd - j2000) / days_per_century; }

// A Delaunay argument: arcsec + arcsec per century times t, as radians.
double delaunay(double a0, double a1, double t) {
  // fmod removes whole turns while the value is still in arcseconds. This keeps the argument small
  // before the sine is taken. The sign of t is kept, so the result may be negative, which sin and
  // cos accept.
  return std::fmod(a0 + a1 * t, arcsec_per_turn) * rad_per_arcsec;
}

// The 77 luni-solar terms: multiples of l, l', F, D, Omega; then, in units of
// 0.1 microarcsecond (and per Julian century): dpsi's sine, t sine and cosine
// coefficients and deps's cosine, t cosine and sine coefficients.
struct Term2000b {
  // Integer multiples of l, l', F, D and Omega, in that order.
  signed char l, lp, f, d, om;
  // Coefficients for dpsi (sine, t times sine, cosine) and for deps (cosine, t times cosine,
  // sine).
  double ps, pst, pc, ec, ect, es;
};
constexpr Term2000b terms_2000b[] = {
    {0, 0, 0, 0, 1, -172064161, -174666, 33386, 92052331, 9086, 15377},
    {0, 0, 2, -2, 2, -13170906, -1675, -13696, 5730336, -3015, -4587},
    {0, 0, 2, 0, 2, -2276413, -234, 2796, 978459, -485, 1374},
    {0, 0, 0, 0, 2, 2074554, 207, -698, -897492, 470, -291},
    {0, 1, 0, 0, 0, 1475877, -3633, 11817, 73871, -184, -1924},
    {0, 1, 2, -2, 2, -516821, 1226, -524, 224386, -677, -174},
    {1, 0, 0, 0, 0, 711159, 73, -872, -6750, 0, 358},
    {0, 0, 2, 0, 1, -387298, -367, 380, 200728, 18, 318},
    {1, 0, 2, 0, 2, -301461, -36, 816, 129025, -63, 367},
    {0, -1, 2, -2, 2, 215829, -494, 111, -95929, 299, 132},
    {0, 0, 2, -2, 1, 128227, 137, 181, -68982, -9, 39},
    {-1, 0, 2, 0, 2, 123457, 11, 19, -53311, 32, -4},
    {-1, 0, 0, 2, 0, 156994, 10, -168, -1235, 0, 82},
    {1, 0, 0, 0, 1, 63110, 63, 27, -33228, 0, -9},
    {-1, 0, 0, 0, 1, -57976, -63, -189, 31429, 0, -75},
    {-1, 0, 2, 2, 2, -59641, -11, 149, 25543, -11, 66},
    {1, 0, 2, 0, 1, -51613, -42, 129, 26366, 0, 78},
    {-2, 0, 2, 0, 1, 45893, 50, 31, -24236, -10, 20},
    {0, 0, 0, 2, 0, 63384, 11, -150, -1220, 0, 29},
    {0, 0, 2, 2, 2, -38571, -1, 158, 16452, -11, 68},
    {0, -2, 2, -2, 2, 32481, 0, 0, -13870, 0, 0},
    {-2, 0, 0, 2, 0, -47722, 0, -18, 477, 0, -25},
    {2, 0, 2, 0, 2, -31046, -1, 131, 13238, -11, 59},
    {1, 0, 2, -2, 2, 28593, 0, -1, -12338, 10, -3},
    {-1, 0, 2, 0, 1, 20441, 21, 10, -10758, 0, -3},
    {2, 0, 0, 0, 0, 29243, 0, -74, -609, 0, 13},
    {0, 0, 2, 0, 0, 25887, 0, -66, -550, 0, 11},
    {0, 1, 0, 0, 1, -14053, -25, 79, 8551, -2, -45},
    {-1, 0, 0, 2, 1, 15164, 10, 11, -8001, 0, -1},
    {0, 2, 2, -2, 2, -15794, 72, -16, 6850, -42, -5},
    {0, 0, -2, 2, 0, 21783, 0, 13, -167, 0, 13},
    {1, 0, 0, -2, 1, -12873, -10, -37, 6953, 0, -14},
    {0, -1, 0, 0, 1, -12654, 11, 63, 6415, 0, 26},
    {-1, 0, 2, 2, 1, -10204, 0, 25, 5222, 0, 15},
    {0, 2, 0, 0, 0, 16707, -85, -10, 168, -1, 10},
    {1, 0, 2, 2, 2, -7691, 0, 44, 3268, 0, 19},
    {-2, 0, 2, 0, 0, -11024, 0, -14, 104, 0, 2},
    {0, 1, 2, 0, 2, 7566, -21, -11, -3250, 0, -5},
    {0, 0, 2, 2, 1, -6637, -11, 25, 3353, 0, 14},
    {0, -1, 2, 0, 2, -7141, 21, 8, 3070, 0, 4},
    {0, 0, 0, 2, 1, -6302, -11, 2, 3272, 0, 4},
    {1, 0, 2, -2, 1, 5800, 10, 2, -3045, 0, -1},
    {2, 0, 2, -2, 2, 6443, 0, -7, -2768, 0, -4},
    {-2, 0, 0, 2, 1, -5774, -11, -15, 3041, 0, -5},
    {2, 0, 2, 0, 1, -5350, 0, 21, 2695, 0, 12},
    {0, -1, 2, -2, 1, -4752, -11, -3, 2719, 0, -3},
    {0, 0, 0, -2, 1, -4940, -11, -21, 2720, 0, -9},
    {-1, -1, 0, 2, 0, 7350, 0, -8, -51, 0, 4},
    {2, 0, 0, -2, 1, 4065, 0, 6, -2206, 0, 1},
    {1, 0, 0, 2, 0, 6579, 0, -24, -199, 0, 2},
    {0, 1, 2, -2, 1, 3579, 0, 5, -1900, 0, 1},
    {1, -1, 0, 0, 0, 4725, 0, -6, -41, 0, 3},
    {-2, 0, 2, 0, 2, -3075, 0, -2, 1313, 0, -1},
    {3, 0, 2, 0, 2, -2904, 0, 15, 1233, 0, 7},
    {0, -1, 0, 2, 0, 4348, 0, -10, -81, 0, 2},
    {1, -1, 2, 0, 2, -2878, 0, 8, 1232, 0, 4},
    {0, 0, 0, 1, 0, -4230, 0, 5, -20, 0, -2},
    {-1, -1, 2, 2, 2, -2819, 0, 7, 1207, 0, 3},
    {-1, 0, 2, 0, 0, -4056, 0, 5, 40, 0, -2},
    {0, -1, 2, 2, 2, -2647, 0, 11, 1129, 0, 5},
    {-2, 0, 0, 0, 1, -2294, 0, -10, 1266, 0, -4},
    {1, 1, 2, 0, 2, 2481, 0, -7, -1062, 0, -3},
    {2, 0, 0, 0, 1, 2179, 0, -2, -1129, 0, -2},
    {-1, 1, 0, 1, 0, 3276, 0, 1, -9, 0, 0},
    {1, 1, 0, 0, 0, -3389, 0, 5, 35, 0, -2},
    {1, 0, 2, 0, 0, 3339, 0, -13, -107, 0, 1},
    {-1, 0, 2, -2, 1, -1987, 0, -6, 1073, 0, -2},
    {1, 0, 0, 0, 2, -1981, 0, 0, 854, 0, 0},
    {-1, 0, 0, 1, 0, 4026, 0, -353, -553, 0, -139},
    {0, 0, 2, 1, 2, 1660, 0, -5, -710, 0, -2},
    {-1, 0, 2, 4, 2, -1521, 0, 9, 647, 0, 4},
    {-1, 1, 0, 1, 1, 1314, 0, 0, -700, 0, 0},
    {0, -2, 2, -2, 1, -1283, 0, 0, 672, 0, 0},
    {1, 0, 2, 2, 1, -1331, 0, 8, 663, 0, 4},
    {-2, 0, 2, 2, 2, 1383, 0, -2, -594, 0, -2},
    {-1, 0, 0, 0, 2, 1405, 0, 4, -610, 0, 2},
    {1, 1, 2, -2, 2, 1290, 0, 0, -556, 0, 0},
};

// The fixed offsets in place of the planetary terms (radians).
constexpr double planetary_dpsi = -0.135e-3 * rad_per_arcsec;
constexpr double planetary_deps = 0.388e-3 * rad_per_arcsec;

// R1(a), R3(a): rotations of the frame by a about the x and z axes.
Matrix3 rot_x(double a) {
  const double s = std::sin(a), c = std::cos(a);
  // A frame rotation: the transposed sense of rotating a vector by a.
  return {{{1, 0, 0}, {0, c, s}, {0, -s, c}}};
}
Matrix3 rot_z(double a) {
  const double s = std::sin(a), c = std::cos(a);
  return {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
}
Matrix3 multiply(const Matrix3& a, const Matrix3& b) {
  Matrix3 m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  return m;
}

// The matrix from the four Fukushima-Williams angles: R1(-eps) R3(-psi) R1(phi) R3(gamma).
Matrix3 fw_matrix(double gamma, double phi, double psi, double eps) {
  // The rightmost factor acts first on a vector: gamma about z, then phi about x, then -psi about
  // z, and finally -eps about x.
  return multiply(rot_x(-eps), multiply(rot_z(-psi), multiply(rot_x(phi), rot_z(gamma))));
}

double wrap(double a) {
  a = std::fmod(a, two_pi);
  // fmod keeps the sign of its input, so a negative remainder is shifted up by one turn. For
  // example, -0.5 becomes 5.783.
  return a < 0 ? a + two_pi : a;
}

}  // namespace

Vector3 rotate(const Matrix3& m, const Vector3& v) {
  return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
          m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// The columns are used as rows, so this computes the transpose. It inverts rotate only because the
// matrices are orthogonal.
Vector3 rotate_back(const Matrix3& m, const Vector3& v) {
  return {m[0][0] * v[0] + m[1][0] * v[1] + m[2][0] * v[2], m[0][1] * v[0] + m[1][1] * v[1] + m[2][1] * v[2],
          m[0][2] * v[0] + m[1][2] * v[1] + m[2][2] * v[2]};
}

Nutation nutation_2000b(double jd_tt) {
  const double t = centuries(jd_tt);
  const double l = delaunay(485868.249036, 1717915923.2178, t);   // the Moon's mean anomaly
  const double lp = delaunay(1287104.79305, 129596581.0481, t);   // the Sun's mean anomaly
  const double f = delaunay(335779.526232, 1739527262.8478, t);   // the Moon's argument of latitude
  const double d = delaunay(1072260.70369, 1602961601.2090, t);   // the Moon's elongation
  const double om = delaunay(450160.398036, -6962890.5431, t);    // the Moon's node
  double dp = 0, de = 0;
  // The table runs from the largest term down. Summing it backwards adds the small terms first,
  // which limits rounding in the total.
  for (auto it = std::rbegin(terms_2000b); it != std::rend(terms_2000b); ++it) {  // smallest first
    const Term2000b& x = *it;
    const double arg = std::fmod(x.l * l + x.lp * lp + x.f * f + x.d * d + x.om * om, two_pi);
    const double s = std::sin(arg), c = std::cos(arg);
    // Only the leading sine and cosine coefficients carry a t term; the crossed terms are
    // constant.
    dp += (x.ps + x.pst * t) * s + x.pc * c;
    de += (x.ec + x.ect * t) * c + x.es * s;
  }
  // The planetary offsets are added after the conversion, because they are already in radians.
  return {dp * rad_per_0_1uas + planetary_dpsi, de * rad_per_0_1uas + planetary_deps};
}

PrecessionAngles precession_angles_2006(double jd_tt) {
  const double t = centuries(jd_tt);
  PrecessionAngles p;
  // Each angle is a fifth-degree polynomial in t, in arcseconds, evaluated in Horner form and then
  // converted to radians.
  p.gamma_bar = (-0.052928 + (10.556378 + (0.4932044 + (-0.00031238 + (-0.000002788 + 0.0000000260 * t) * t) * t) * t) * t) *
                rad_per_arcsec;
  p.phi_bar = (84381.412819 +
               (-46.811016 + (0.0511268 + (0.00053289 + (-0.000000440 + -0.0000000176 * t) * t) * t) * t) * t) *
              rad_per_arcsec;
  p.psi_bar = (-0.041775 +
               (5038.481484 + (1.5584175 + (-0.00018522 + (-0.000026452 + -0.0000000148 * t) * t) * t) * t) * t) *
              rad_per_arcsec;
  p.eps_a = (84381.406 +
             (-46.836769 + (-0.0001831 + (0.00200340 + (-0.000000576 + -0.0000000434 * t) * t) * t) * t) * t) *
            rad_per_arcsec;
  return p;
}

Matrix3 bias_precession_matrix(double jd_tt) {
  const PrecessionAngles p = precession_angles_2006(jd_tt);
  // No nutation is applied here, so this matrix leads only to the mean equator and equinox of
  // date.
  return fw_matrix(p.gamma_bar, p.phi_bar, p.psi_bar, p.eps_a);
}

Matrix3 bias_precession_nutation_matrix(const PrecessionAngles& pa, const Nutation& nut) {
  // Nutation enters through psi_bar (in longitude) and eps_a (in obliquity) only; gamma_bar and
  // phi_bar stay as they are.
  return fw_matrix(pa.gamma_bar, pa.phi_bar, pa.psi_bar + nut.dpsi, pa.eps_a + nut.deps);
}

double earth_rotation_angle(double jd_ut) {
  // Days from J2000.0 split so that the whole days' turns drop out exactly.
  const double whole = std::floor(jd_ut), frac = jd_ut - whole;
  const double d = (whole - j2000) + frac;
  return wrap(two_pi * (frac + 0.7790572732640 + 0.00273781191135448 * d));
}

double apparent_sidereal_time_2006(double jd_ut, double jd_tt, const PrecessionAngles& pa, const Nutation& nut) {
  const double t = centuries(jd_tt);
  // Mean sidereal time is the rotation angle plus a polynomial in TT centuries, given in
  // arcseconds.
  const double gmst =
      earth_rotation_angle(jd_ut) +
      (0.014506 + (4612.156534 + (1.3915817 + (-0.00000044 + (-0.000029956 + -0.0000000368 * t) * t) * t) * t) * t) *
          rad_per_arcsec;
  // The same Omega argument as in the nutation series.
  const double om = delaunay(450160.398036, -6962890.5431, t);
  const double complementary = (2640.96e-6 * std::sin(om) + 63.52e-6 * std::sin(2 * om)) * rad_per_arcsec;
  // The equation of the equinoxes here uses the mean obliquity eps_a. The sum is wrapped into [0,
  // 2π).
  return wrap(gmst + nut.dpsi * std::cos(pa.eps_a) + complementary);
}

}  // namespace syzygy
