#include "syzygy/ephem/series_sum.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

namespace syzygy {

namespace {

// The cosine kernel. x = n pi/2 + r with n the nearest integer to x 2/pi and
// r in about [-pi/4, pi/4]; cos x is then cos r, -sin r, -cos r or sin r as n
// mod 4 is 0, 1, 2 or 3. pi/2 is split in three parts of 33 significant bits:
// for |n| < 2^20 the products n p1 and n p2 are exact and x - n p1 is exact
// (Sterbenz), so r carries one rounding of the second subtraction and a
// negligible one of the third; the part of pi/2 left out (8.5e-32) costs
// under 1e-25. sin r and cos r are the minimax polynomials on [-pi/4, pi/4]
// of the classic freely distributed C math library (error under 2^-58), cos r
// with its correction term for 1 - r^2/2. Only +, -, * and bit operations on
// the IEEE representation: the loops vectorise, and every path gives the same bits.
constexpr double two_over_pi = 6.36619772367581382433e-01;
constexpr double pio2_1 = 1.57079632673412561417e+00;   // first 33 bits of pi/2
constexpr double pio2_2 = 6.07710050630396597660e-11;   // next 33 bits
constexpr double pio2_3 = 2.02226624871116645580e-21;   // next 33 bits
constexpr double round_shift = 6755399441055744.0;      // 1.5 * 2^52: rounds to an integer
constexpr double kernel_limit = 1.6e6;                  // keeps |n| below 2^20
constexpr std::uint64_t limit_bits = std::bit_cast<std::uint64_t>(kernel_limit);
constexpr std::uint64_t magnitude_mask = ~(std::uint64_t{1} << 63);

constexpr double s1 = -1.66666666666666324348e-01, s2 = 8.33333333332248946124e-03,
                 s3 = -1.98412698298579493134e-04, s4 = 2.75573137070700676789e-06,
                 s5 = -2.50507602534068634195e-08, s6 = 1.58969099521155010221e-10;
constexpr double c1 = 4.16666666666666019037e-02, c2 = -1.38888888888741095749e-03,
                 c3 = 2.48015872894767294178e-05, c4 = -2.75573143513906633035e-07,
                 c5 = 2.08757232129817482790e-09, c6 = -1.13596475577881948265e-11;

constexpr std::size_t batch = 8;  // cosines per pass: two AVX2 or four SSE2 registers

// Cosines of one batch; arguments beyond the kernel's range or not finite are
// recomputed with std::cos.
[[gnu::always_inline]] inline void cos_batch(const double* x, double* y) {
  std::uint64_t outside = 0;  // nonzero when some argument needs std::cos
  for (std::size_t j = 0; j < batch; ++j) {
    const double t = x[j] * two_over_pi + round_shift;
    const double n = t - round_shift;
    const double r = ((x[j] - n * pio2_1) - n * pio2_2) - n * pio2_3;
    const double z = r * r;
    const double sin_r = r + z * r * (s1 + z * (s2 + z * (s3 + z * (s4 + z * (s5 + z * s6)))));
    const double poly = z * z * (c1 + z * (c2 + z * (c3 + z * (c4 + z * (c5 + z * c6)))));
    const double hz = 0.5 * z, w = 1.0 - hz;
    const double cos_r = w + (((1.0 - w) - hz) + poly);
    // n mod 4 sits in the low bits of t: odd n takes the sine, n = 1, 2 the minus sign.
    const std::uint64_t q = std::bit_cast<std::uint64_t>(t);
    const std::uint64_t take_sin = 0 - (q & 1);
    const std::uint64_t sign = ((q + 1) & 2) << 62;
    const std::uint64_t v =
        (std::bit_cast<std::uint64_t>(sin_r) & take_sin) | (std::bit_cast<std::uint64_t>(cos_r) & ~take_sin);
    y[j] = std::bit_cast<double>(v ^ sign);
    // |x| > kernel_limit, or NaN, compared on the representation: the top bit
    // of the difference is set exactly when |x| has the larger pattern.
    outside |= (limit_bits - (std::bit_cast<std::uint64_t>(x[j]) & magnitude_mask)) >> 63;
  }
  if (outside != 0)
    for (std::size_t j = 0; j < batch; ++j)
      if (!(std::fabs(x[j]) <= kernel_limit)) y[j] = std::cos(x[j]);
}

[[gnu::always_inline]] inline void cos_run(const double* x, double* y, std::size_t n) {
  std::size_t k = 0;
  for (; k + batch <= n; k += batch) {
    double in[batch], out[batch];
    for (std::size_t j = 0; j < batch; ++j) in[j] = x[k + j];
    cos_batch(in, out);
    for (std::size_t j = 0; j < batch; ++j) y[k + j] = out[j];
  }
  if (k < n) {
    double in[batch] = {}, out[batch];
    for (std::size_t j = 0; k + j < n; ++j) in[j] = x[k + j];
    cos_batch(in, out);
    for (std::size_t j = 0; k + j < n; ++j) y[k + j] = out[j];
  }
}

[[gnu::always_inline]] inline double sum_run(const PeriodicTerm* terms, std::size_t n, double tau) {
  double acc[4] = {0, 0, 0, 0};
  for (std::size_t k = 0; k < n; k += batch) {
    // A short last batch is padded with zero arguments and amplitudes, which add 0.
    const std::size_t m = n - k < batch ? n - k : batch;
    double a[batch] = {}, x[batch] = {}, y[batch];
    for (std::size_t j = 0; j < m; ++j) {
      a[j] = terms[k + j].a;
      x[j] = terms[k + j].b + terms[k + j].c * tau;
    }
    cos_batch(x, y);
    for (std::size_t j = 0; j < batch; ++j) acc[j % 4] += a[j] * y[j];
  }
  return (acc[0] + acc[1]) + (acc[2] + acc[3]);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] double sum_avx2(const PeriodicTerm* terms, std::size_t n, double tau) {
  return sum_run(terms, n, tau);
}
[[gnu::target("avx2")]] void cos_avx2(const double* x, double* y, std::size_t n) { cos_run(x, y, n); }

// The same kernel on 512-bit registers (one batch per register). The file is
// compiled with floating-point contraction off, so that the instructions sets
// that bring fused multiply-add still perform the separate operations.
#if defined(__clang__)
#define SYZYGY_AVX512 [[gnu::target("avx512f,avx512dq"), clang::min_vector_width(512)]]
#else
#define SYZYGY_AVX512 [[gnu::target("avx512f,avx512dq,prefer-vector-width=512")]]
#endif
SYZYGY_AVX512 double sum_avx512(const PeriodicTerm* terms, std::size_t n, double tau) {
  return sum_run(terms, n, tau);
}

bool have_avx512() {
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512dq") != 0;
  }();
  return yes;
}

bool have_avx2() {
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return yes;
}
#endif

}  // namespace

double series_sum_portable(std::span<const PeriodicTerm> terms, double tau) {
  return sum_run(terms.data(), terms.size(), tau);
}

double series_sum(std::span<const PeriodicTerm> terms, double tau) {
#if defined(__x86_64__) || defined(__i386__)
  if (have_avx512()) return sum_avx512(terms.data(), terms.size(), tau);
  if (have_avx2()) return sum_avx2(terms.data(), terms.size(), tau);
#endif
  return series_sum_portable(terms, tau);
}

void series_cos(const double* x, double* y, std::size_t n) {
#if defined(__x86_64__) || defined(__i386__)
  if (have_avx2()) return cos_avx2(x, y, n);
#endif
  cos_run(x, y, n);
}

}  // namespace syzygy
