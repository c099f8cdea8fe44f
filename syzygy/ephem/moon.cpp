/*
 * Computes the Moon's geocentric ecliptic longitude, latitude and distance at T by summing three
 * periodic series whose row arguments are integer combinations of four fundamental angles, each a
 * polynomial in T. moon_place_with writes every row's argument, plus eight further angles, into
 * one array and gets all their sines and cosines from a single call to the given sincos function.
 * It then sums longitude and latitude from the sines and distance from the cosines, scaling each
 * row by E to the power of its multiple of M. moon_position keeps the arguments it used in a
 * per-thread variable, so the argument-less series functions re-sum the same instant only after a
 * moon_position call on the same thread.
 */
#include "syzygy/ephem/moon.hpp"

#include <cmath>
#include <cstddef>
#include <iterator>

#include "syzygy/core/math.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/ephem/internal/moon_series.hpp"
#include "syzygy/ephem/internal/series_kernel.hpp"

namespace syzygy {

namespace {

// Polynomial coefficients in degrees, T in Julian centuries (constant first).
constexpr double mean_longitude_poly[] = {218.3164591, 481267.88134236, -0.0013268, 1.855835e-6, 1.53388e-8};
constexpr double elongation_poly[] = {297.8502042, 445267.1115168, -0.00163, 1.831945e-6, 8.84447e-6};
// This array has four coefficients where the others have five, so its call passes degree 3 instead
// of 4.
constexpr double sun_anomaly_poly[] = {357.5291092, 35999.0502909, -0.0001536, 4.083299e-8};
constexpr double moon_anomaly_poly[] = {134.9634114, 477198.8676313, 0.008997, 1.434741e-5, 6.79717e-8};
constexpr double latitude_arg_poly[] = {93.2720993, 483202.0175273, -0.0034029, 2.836075e-7, 1.15833e-9};
constexpr double node_poly[] = {125.044555, -1934.1361849, 0.0020762, 2.139449e-6, 1.64973e-8};

// One row serves both the longitude and the distance series, because they share the row's
// argument; a zero coefficient drops the row from that series only.
struct LongitudeDistanceTerm {
  signed char d, m, mp, f;  // multiples of D, M, M', F
  signed char e_power;      // the term is multiplied by E to this power (0, 1 or 2)
  double sin_l;             // longitude, degrees, times sin(argument)
  double cos_r;             // distance, km, times cos(argument)
};
// Row order fixes the order of the floating-point additions in longitude_sum and distance_sum, so
// reordering rows can change the last bits of the result.
constexpr LongitudeDistanceTerm longitude_distance_terms[] = {  // summation order
    {0, 0, 1, 0, 0, 6.288774, -20905.355},
    {2, 0, -1, 0, 0, 1.274027, -3699.111},
    {2, 0, 0, 0, 0, 0.658314, -2955.968},
    {0, 0, 2, 0, 0, 0.213618, -569.925},
    {0, 1, 0, 0, 1, -0.185116, 48.888},
    {0, 0, 0, 2, 0, -0.114332, -3.149},
    {2, 0, -2, 0, 0, 0.058793, 246.158},
    {2, -1, -1, 0, 1, 0.057066, -152.138},
    {2, 0, 1, 0, 0, 0.053322, -170.733},
    {2, -1, 0, 0, 1, 0.045758, -204.586},
    {0, 1, -1, 0, 1, -0.040923, -129.62},
    {1, 0, 0, 0, 0, -0.03472, 108.743},
    {0, 1, 1, 0, 1, -0.030383, 104.755},
    {2, 0, 0, -2, 0, 0.015327, 10.321},
    {0, 0, 1, 2, 0, -0.012528, 0},
    {0, 0, 1, -2, 0, 0.01098, 79.661},
    {4, 0, -1, 0, 0, 0.010675, -34.782},
    {0, 0, 3, 0, 0, 0.010034, -23.21},
    {4, 0, -2, 0, 0, 0.008548, -21.636},
    {2, 1, -1, 0, 1, -0.007888, 24.208},
    {2, 1, 0, 0, 1, -0.006766, 30.824},
    {1, 0, -1, 0, 0, -0.005163, -8.379},
    {1, 1, 0, 0, 1, 0.004987, -16.675},
    {2, -1, 1, 0, 1, 0.004036, -12.831},
    {2, 0, 2, 0, 0, 0.003994, -10.445},
    {4, 0, 0, 0, 0, 0.003861, -11.65},
    {2, 0, -3, 0, 0, 0.003665, 14.403},
    {0, 1, -2, 0, 1, -0.002689, -7.003},
    {2, 0, -1, 2, 0, -0.002602, 0},
    {2, -1, -2, 0, 1, 0.00239, 10.056},
    {1, 0, 1, 0, 0, -0.002348, 6.322},
    {2, -2, 0, 0, 2, 0.002236, -9.884},
    {0, 1, 2, 0, 1, -0.00212, 5.751},
    {0, 2, 0, 0, 2, -0.002069, 0},
    {2, -2, -1, 0, 2, 0.002048, -4.95},
    {2, 0, 1, -2, 0, -0.001773, 4.13},
    {2, 0, 0, 2, 0, -0.001595, 0},
    {4, -1, -1, 0, 1, 0.001215, -3.958},
    {0, 0, 2, 2, 0, -0.00111, 0},
    {3, 0, -1, 0, 0, -0.000892, 3.258},
    {2, 1, 1, 0, 1, -0.00081, 2.616},
    {4, -1, -2, 0, 1, 0.000759, -1.897},
    {0, 2, -1, 0, 2, -0.000713, -2.117},
    {2, 2, -1, 0, 2, -0.0007, 2.354},
    {2, 1, -2, 0, 1, 0.000691, 0},
    {2, -1, 0, -2, 1, 0.000596, 0},
    {4, 0, 1, 0, 0, 0.000549, -1.423},
    {0, 0, 4, 0, 0, 0.000537, -1.117},
    {4, -1, 0, 0, 1, 0.00052, -1.571},
    {1, 0, -2, 0, 0, -0.000487, -1.739},
    {2, 1, 0, -2, 1, -0.000399, 0},
    {0, 0, 2, -2, 0, -0.000381, -4.421},
    {1, 1, 1, 0, 1, 0.000351, 0},
    {3, 0, -2, 0, 0, -0.00034, 0},
    {4, 0, -3, 0, 0, 0.00033, 0},
    {2, -1, 2, 0, 1, 0.000327, 0},
    {0, 2, 1, 0, 2, -0.000323, 1.165},
    {1, 1, -1, 0, 1, 0.000299, 0},
    {2, 0, 3, 0, 0, 0.000294, 0},
    {2, 0, -1, -2, 0, 0, 8.752},
};
// row_count comes from this table and also places the latitude rows and the additive block in
// moon_place_with, so both tables must keep exactly 60 rows.
static_assert(std::size(longitude_distance_terms) == 60);

struct LatitudeTerm {
  signed char d, m, mp, f;  // multiples of D, M, M', F
  signed char e_power;      // the term is multiplied by E to this power (0, 1 or 2)
  double sin_b;             // latitude, degrees, times sin(argument)
};
// Every sin_b here is non-zero, so latitude_sum skips no row.
constexpr LatitudeTerm latitude_terms[] = {  // summation order
    {0, 0, 0, 1, 0, 5.128122},
    {0, 0, 1, 1, 0, 0.280602},
    {0, 0, 1, -1, 0, 0.277693},
    {2, 0, 0, -1, 0, 0.173237},
    {2, 0, -1, 1, 0, 0.055413},
    {2, 0, -1, -1, 0, 0.046271},
    {2, 0, 0, 1, 0, 0.032573},
    {0, 0, 2, 1, 0, 0.017198},
    {2, 0, 1, -1, 0, 0.009266},
    {0, 0, 2, -1, 0, 0.008822},
    {2, -1, 0, -1, 1, 0.008216},
    {2, 0, -2, -1, 0, 0.004324},
    {2, 0, 1, 1, 0, 0.0042},
    {2, 1, 0, -1, 1, -0.003359},
    {2, -1, -1, 1, 1, 0.002463},
    {2, -1, 0, 1, 1, 0.002211},
    {2, -1, -1, -1, 1, 0.002065},
    {0, 1, -1, -1, 1, -0.00187},
    {4, 0, -1, -1, 0, 0.001828},
    {0, 1, 0, 1, 1, -0.001794},
    {0, 0, 0, 3, 0, -0.001749},
    {0, 1, -1, 1, 1, -0.001565},
    {1, 0, 0, 1, 0, -0.001491},
    {0, 1, 1, 1, 1, -0.001475},
    {0, 1, 1, -1, 1, -0.00141},
    {0, 1, 0, -1, 1, -0.001344},
    {1, 0, 0, -1, 0, -0.001335},
    {0, 0, 3, 1, 0, 0.001107},
    {4, 0, 0, -1, 0, 0.001021},
    {4, 0, -1, 1, 0, 0.000833},
    {0, 0, 1, -3, 0, 0.000777},
    {4, 0, -2, 1, 0, 0.000671},
    {2, 0, 0, -3, 0, 0.000607},
    {2, 0, 2, -1, 0, 0.000596},
    {2, -1, 1, -1, 1, 0.000491},
    {2, 0, -2, 1, 0, -0.000451},
    {0, 0, 3, -1, 0, 0.000439},
    {2, 0, 2, 1, 0, 0.000422},
    {2, 0, -3, -1, 0, 0.000421},
    {2, 1, -1, 1, 1, -0.000366},
    {2, 1, 0, 1, 1, -0.000351},
    {4, 0, 0, 1, 0, 0.000331},
    {2, -1, 1, 1, 1, 0.000315},
    {2, -2, 0, -1, 2, 0.000302},
    {0, 0, 1, 3, 0, -0.000283},
    {2, 1, 1, -1, 1, -0.000229},
    {1, 1, 0, -1, 1, 0.000223},
    {1, 1, 0, 1, 1, 0.000223},
    {0, 1, -2, -1, 1, -0.00022},
    {2, 1, -1, -1, 1, -0.00022},
    {1, 0, 1, 1, 0, -0.000185},
    {2, -1, -2, -1, 1, 0.000181},
    {0, 1, 2, 1, 1, -0.000177},
    {4, 0, -2, -1, 0, 0.000176},
    {4, -1, -1, -1, 1, 0.000166},
    {1, 0, 1, -1, 0, -0.000164},
    {4, 0, 1, -1, 0, 0.000132},
    {1, 0, -1, -1, 0, -0.000119},
    {4, -1, 0, -1, 1, 0.000115},
    {2, -2, 0, 1, 2, 0.000107},
};
static_assert(std::size(latitude_terms) == 60);

// The E factor goes with the multiple of M: E for +-M, E squared for +-2M.
template <class Term, std::size_t N>
constexpr bool e_powers_match(const Term (&terms)[N]) {
  // For example, the row {2, -1, -1, 0, 1} has |m| = 1 and so takes E once, and a row with m = -2
  // must carry e_power 2.
  for (const Term& t : terms)
    if (t.e_power != (t.m < 0 ? -t.m : t.m)) return false;
  return true;
}
static_assert(e_powers_match(longitude_distance_terms));
static_assert(e_powers_match(latitude_terms));

// 59 longitude, 60 latitude and 46 distance terms: 165 in all.
constexpr int count_nonzero_l() {
  int n = 0;
  // Counts the rows the sum does not skip; the comparison adds 0 or 1.
  for (const auto& t : longitude_distance_terms) n += t.sin_l != 0;
  return n;
}
constexpr int count_nonzero_r() {
  int n = 0;
  for (const auto& t : longitude_distance_terms) n += t.cos_r != 0;
  return n;
}
static_assert(count_nonzero_l() == 59 && count_nonzero_r() == 46);

// The series arguments of this thread's last moon_position call, read by the
// argument-less series sums.
thread_local MoonSeriesArgs last_series_args;

// The degree polynomial is converted to radians and reduced into the [0, 2pi) range that
// moon_arguments promises.
double angle_from_poly(const double c[], int degree, double T) {
  return reduce_2pi(poly_eval(c, degree, T) * rad_per_deg);
}

// The combination is not reduced. With d = 1.0 and mp = 0.5, the row 2D - M' gives 2 × 1.0 - 0.5 =
// 1.5 rad, and with four times D it can pass 8pi, so the sincos kernel receives unreduced angles.
double term_argument(const MoonSeriesArgs& a, int d, int m, int mp, int f) {
  return d * a.d + m * a.m + mp * a.mp + f * a.f;
}
}  // namespace

void moon_arguments(double T, double& omega, double& d, double& m, double& mp, double& f, double& e) {
  omega = angle_from_poly(node_poly, 4, T);
  d = angle_from_poly(elongation_poly, 4, T);
  m = angle_from_poly(sun_anomaly_poly, 3, T);
  mp = angle_from_poly(moon_anomaly_poly, 4, T);
  f = angle_from_poly(latitude_arg_poly, 4, T);
  // In Horner form this is 1 - 0.002516 T - 7.4e-6 T². At T = 0 it is exactly 1, and at T = -7.3
  // it is 1 + 0.0183668 - 0.0003943 ≈ 1.0180.
  e = 1 - (0.002516 + 7.4e-6 * T) * T;
}

namespace {

constexpr std::size_t row_count = std::size(longitude_distance_terms);  // 60, and 60 latitude rows
// The arguments of moon_place: the longitude and distance rows, the latitude
// rows, then the eight of the additive terms; whole batches of the kernel.
constexpr std::size_t additive_at = 2 * row_count, argument_count = additive_at + 8;
// The x, s and c arrays of moon_place_with are sized by argument_count, so the kernel only ever
// sees whole batches.
static_assert(argument_count % internal::series_batch == 0);

// The series arguments of the longitude and distance rows into x[0..60).
void longitude_distance_arguments(const MoonSeriesArgs& a, double* x) {
  // x[i] belongs to row i, and longitude_sum and distance_sum rely on that when they index the
  // sines and cosines by row.
  for (std::size_t i = 0; i < row_count; ++i) {
    const LongitudeDistanceTerm& t = longitude_distance_terms[i];
    x[i] = term_argument(a, t.d, t.m, t.mp, t.f);
  }
}

// The series arguments of the latitude rows into x[0..60).
void latitude_arguments(const MoonSeriesArgs& a, double* x) {
  for (std::size_t i = 0; i < std::size(latitude_terms); ++i) {
    const LatitudeTerm& t = latitude_terms[i];
    x[i] = term_argument(a, t.d, t.m, t.mp, t.f);
  }
}

// The three series from the sines and cosines of their rows' arguments,
// summed in table order.
double longitude_sum(const MoonSeriesArgs& a, const double* sin_arg) {
  // Each kept row adds coefficient × E^|m| × sin(argument). For example, the row {0, 1, 0, 0, 1,
  // -0.185116} adds -0.185116 × E × sin M. Rows with sin_l == 0 are skipped rather than added as
  // zero.
  double sum = 0;
  for (std::size_t i = 0; i < row_count; ++i) {
    const LongitudeDistanceTerm& t = longitude_distance_terms[i];
    if (t.sin_l == 0) continue;
    sum += t.sin_l * a.e_powers[t.e_power] * sin_arg[i];
  }
  return sum;
}

double distance_sum(const MoonSeriesArgs& a, const double* cos_arg) {
  double sum = 0;
  for (std::size_t i = 0; i < row_count; ++i) {
    const LongitudeDistanceTerm& t = longitude_distance_terms[i];
    // The 14 rows whose cos_r is zero are skipped, which leaves the 46 distance terms.
    if (t.cos_r == 0) continue;
    sum += t.cos_r * a.e_powers[t.e_power] * cos_arg[i];
  }
  return sum;
}

double latitude_sum(const MoonSeriesArgs& a, const double* sin_arg) {
  double sum = 0;
  for (std::size_t i = 0; i < std::size(latitude_terms); ++i)
    sum += latitude_terms[i].sin_b * a.e_powers[latitude_terms[i].e_power] * sin_arg[i];
  return sum;
}

}  // namespace

// Computes the cosines as well and discards them. The result leaves out the additive terms, so it
// is not the whole longitude offset of the position.
double moon_longitude_terms(const MoonSeriesArgs& a) {
  double x[row_count], s[row_count], c[row_count];
  longitude_distance_arguments(a, x);
  internal::series_sincos(x, s, c, row_count);
  return longitude_sum(a, s);
}

double moon_latitude_terms(const MoonSeriesArgs& a) {
  double x[row_count], s[row_count], c[row_count];
  latitude_arguments(a, x);
  internal::series_sincos(x, s, c, row_count);
  return latitude_sum(a, s);
}

// The distance has no additive terms, so 385000.56 plus this sum is the radius moon_place_with
// gives for the same arguments.
double moon_distance_terms(const MoonSeriesArgs& a) {
  double x[row_count], s[row_count], c[row_count];
  longitude_distance_arguments(a, x);
  internal::series_sincos(x, s, c, row_count);
  return distance_sum(a, c);
}

namespace internal {

// The sincos function is a parameter, so the same summation can run on the vectorised kernel
// (moon_place) or the scalar libm path in the tests.
MoonPlace moon_place_with(double T, SincosFn sincos) {
  MoonPlace place;
  MoonSeriesArgs& a = place.args;
  const double Lp = angle_from_poly(mean_longitude_poly, 4, T);
  double omega, e;
  moon_arguments(T, omega, a.d, a.m, a.mp, a.f, e);
  // These three angles skip angle_from_poly and are left unreduced, like the row arguments.
  const double a1 = (119.75 + 131.849 * T) * rad_per_deg;
  const double a2 = (53.09 + 479264.29 * T) * rad_per_deg;
  const double a3 = (313.45 + 481266.484 * T) * rad_per_deg;
  // e_powers[0] keeps its default of 1, the factor for rows with no multiple of M.
  a.e_powers[1] = e;
  a.e_powers[2] = e * e;
  const double F = a.f, Mp = a.mp;

  // Every argument once, all sines and cosines in one pass.
  double x[argument_count], s[argument_count], c[argument_count];
  longitude_distance_arguments(a, x);
  latitude_arguments(a, x + row_count);
  // Additive slots: 0 A1, 1 L' - F, 2 A2, 3 L', 4 A3, 5 F, 6 L' - M', 7 L' + M'. Of their cosines
  // only slot 5's is read.
  double* const add = x + additive_at;
  add[0] = a1;
  add[1] = Lp - F;
  add[2] = a2;
  add[3] = Lp;
  add[4] = a3;
  add[5] = F;
  add[6] = Lp - Mp;
  add[7] = Lp + Mp;
  // The cosines of the latitude rows and of most additive slots are computed but never read.
  sincos(x, s, c, argument_count);
  const double* const sin_add = s + additive_at;

  double sl = longitude_sum(a, s);
  double sb = latitude_sum(a, s + row_count);
  const double sr = distance_sum(a, c);
  sl += 0.003958 * sin_add[0] + 0.001962 * sin_add[1] + 0.000318 * sin_add[2];
  // 0.00035 sin A1 cos F is the pair 0.000175 sin(A1 - F) + 0.000175 sin(A1 + F).
  sb += -0.002235 * sin_add[3] + 0.000382 * sin_add[4] + 0.00035 * sin_add[0] * c[additive_at + 5] +
        0.000127 * sin_add[6] - 0.000115 * sin_add[7];

  // Lp lies in [0, 2pi), but a correction of several degrees can push lambda past either end. With
  // Lp = 0.01 rad and sl = -1.127526°, lambda = 0.01 - 0.019679 = -0.009679, raised to 6.27351. A
  // value above 2pi is kept as it is.
  double lambda = Lp + sl * rad_per_deg;
  if (lambda < 0) lambda = std::fmod(lambda, two_pi) + two_pi;  // exactly lambda + 2pi above -2pi
  // Latitude is the degree sum turned into radians; the distance is 385000.56 km plus the cosine
  // series.
  place.position = {lambda, sb * rad_per_deg, 385000.56 + sr};
  return place;
}

}  // namespace internal

MoonPlace moon_place(double T) { return internal::moon_place_with(T, internal::series_sincos); }

// Only the arguments are stored, after the position is computed; each thread has its own copy, so
// calls on other threads do not change what the argument-less sums read.
void moon_position(double T, SphericalCoord& result) {
  const MoonPlace place = moon_place(T);
  last_series_args = place.args;
  result = place.position;
}

// These recompute the series from the stored arguments. Before any moon_position call on this
// thread they use the defaults: all angles 0 and every E power 1.
double moon_longitude_terms() { return moon_longitude_terms(last_series_args); }
double moon_latitude_terms() { return moon_latitude_terms(last_series_args); }
double moon_distance_terms() { return moon_distance_terms(last_series_args); }

// For example, 358473.4 km gives 1000 arc-seconds. The result falls as the distance grows.
double moon_semidiameter(double delta_km) { return 358473400 / delta_km; }

}  // namespace syzygy
