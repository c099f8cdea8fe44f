/*
 * Free functions with no shared state, turning angles, coordinates and table values into one
 * another. The angle reductions first try a fast floor-based formula and fall back to an exact
 * library remainder only when rounding leaves the result out of range. The coordinate routines all
 * pass through RectCoord: geocentric_from_heliocentric converts both inputs with
 * spherical_to_rect, subtracts, and converts back with rect_to_spherical. Both back-conversions
 * use latitude_of, so a zero vector gives latitude 0.
 */
#include "syzygy/core/math.hpp"

#include <cmath>
#include <limits>

#include "syzygy/core/units.hpp"

namespace syzygy {

double poly_eval(const double c[], int n, double x) {
  if (n < 0) return std::numeric_limits<double>::quiet_NaN();
  // c must hold n + 1 values; Horner's rule starts from the top coefficient, e.g. c = {1, 2, 3}, x
  // = 2: r = 3, then 3*2 + 2 = 8, then 8*2 + 1 = 17.
  double r = c[n];
  for (int k = n - 1; k >= 0; --k) r = r * x + c[k];
  return r;
}

double int_part(double x) {
  double whole;
  std::modf(x, &whole);
  return whole;
}

double reduce_2pi(double x) {
  // Fast path: x = -0.1 floors x / two_pi to -1, so r = two_pi - 0.1; the closed test accepts the
  // rounded upper end two_pi.
  const double r = x - std::floor(x / two_pi) * two_pi;
  if (r >= 0 && r <= two_pi) return r;
  // |x| so large that the product lost the turn: the exact remainder instead
  // (NaN for a non-finite x).
  const double f = std::fmod(x, two_pi);
  return f < 0 ? f + two_pi : f;
}

double reduce_pm_pi(double x) {
  // Adding 0.5 before floor picks the nearest whole turn: 1.5 pi gives floor(1.25) = 1 and r =
  // -0.5 pi.
  const double r = x - std::floor(x / two_pi + 0.5) * two_pi;
  if (r >= -pi && r <= pi) return r;
  const double f = std::remainder(x, two_pi);  // in [-pi, pi]; NaN for a non-finite x
  // std::remainder can return +pi on a tie; moving it to -pi keeps the range half-open.
  return f >= pi ? f - two_pi : f;
}

void sincos_multiples(double x, int n, double s[], double c[]) {
  const double sx = std::sin(x), cx = std::cos(x);
  s[1] = sx;
  c[1] = cx;
  for (int k = 2; k <= n; ++k) {
    // Each step uses only the previous pair: sin(kx) = sin((k-1)x)cos x + cos((k-1)x)sin x. The
    // arrays need at least max(n, 1) + 1 elements.
    s[k] = s[k - 1] * cx + c[k - 1] * sx;
    c[k] = c[k - 1] * cx - s[k - 1] * sx;
  }
}

void spherical_to_rect(const SphericalCoord& in, RectCoord& out) {
  const double cb = std::cos(in.latitude);
  // cb is shared by x and y, which both lie in the plane scaled by the cosine of the latitude.
  const RectCoord r{in.radius * std::cos(in.longitude) * cb, in.radius * std::sin(in.longitude) * cb,
                    in.radius * std::sin(in.latitude)};
  out = r;
}

namespace {
// Latitude asin(z / r), 0 for the zero vector (NaN stays NaN).
double latitude_of(double z, double r) { return r == 0.0 ? 0.0 : std::asin(z / r); }
}  // namespace

void rect_to_spherical(const RectCoord& in, SphericalCoord& out) {
  const RectCoord v = in;
  out.longitude = std::atan2(v.y, v.x);
  // atan2 gives (-pi, pi]; a negative result is moved up one turn, e.g. (0, -1, 0) gives -pi/2,
  // then 1.5 pi.
  if (out.longitude < 0.0) out.longitude += two_pi;
  out.radius = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  out.latitude = latitude_of(v.z, out.radius);
}

void geocentric_from_heliocentric(const SphericalCoord& body, const SphericalCoord& earth,
                                  SphericalCoord& out) {
  RectCoord b, e;
  spherical_to_rect(body, b);
  spherical_to_rect(earth, e);
  // The geocentric vector is the body's minus the Earth's, both in the same heliocentric frame.
  rect_to_spherical(RectCoord{b.x - e.x, b.y - e.y, b.z - e.z}, out);
}

void sum_to_spherical(const RectCoord& a, const RectCoord& b, SphericalCoord& out) {
  const double s0 = a.x + b.x, s1 = a.y + b.y, s2 = a.z + b.z;
  out.radius = std::sqrt(s0 * s0 + s1 * s1 + s2 * s2);
  out.longitude = reduce_2pi(std::atan2(s1, s0));
  out.latitude = latitude_of(s2, out.radius);
}

void rotate_about_x(const RectCoord& v, double cos_a, double sin_a, RectCoord& out) {
  // All three new components are built before out is written, so out may be the same object as v.
  const RectCoord r{v.x, cos_a * v.y - sin_a * v.z, sin_a * v.y + cos_a * v.z};
  out = r;
}

void rotate_about_z(const RectCoord& v, double cos_a, double sin_a, RectCoord& out) {
  const RectCoord r{cos_a * v.x - sin_a * v.y, sin_a * v.x + cos_a * v.y, v.z};
  out = r;
}

double interpolate3(double y1, double y2, double y3, double n) {
  const double a = y2 - y1, b = y3 - y2, c = b - a;
  // Equal to y2 + (n/2)(a + b + n c); for 1, 2, 3 at n = 0.5: a = b = 1, c = 0, giving 2 * 0.5 / 2
  // + 2 = 2.5.
  return ((a + b) + n * c) * n / 2 + y2;
}

double interpolate3_inverse(double y1, double y2, double y3, double v) {
  // With m = n/2 the forward formula reads d = m (p + q m), so the loop iterates m = d / (p + q m)
  // from the straight-line guess d / p.
  const double d = v - y2, p = y3 - y1, q = 2 * (y3 - 2 * y2 + y1);
  double m = d / p;
  for (int step = 0; step < 6; ++step) {
    const double m_old = m;
    m = d / (p + q * m_old);
    if (std::fabs(m_old - m) <= 1e-8) break;
  }
  // m is half the factor, hence the doubling; for 1, 2, 3 and v = 2.6: d = 0.6, p = 2, q = 0, m =
  // 0.3, result 0.6.
  return 2 * m;
}

}  // namespace syzygy
