#include "syzygy/ephem/internal/series_sum.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "syzygy/ephem/internal/series_kernel.hpp"

namespace syzygy {

namespace {

// The cosine kernel. x = n pi/2 + r with n the nearest integer to x 2/pi and
// r in about [-pi/4, pi/4]; cos x is then cos r, -sin r, -cos r or sin r as n
// mod 4 is 0, 1, 2 or 3, and sin x = cos(x - pi/2) the same with n - 1. pi/2
// is split in three parts of 33 significant bits: for |n| < 2^20 the products
// n p1 and n p2 are exact and x - n p1 is exact (Sterbenz), so r carries one
// rounding of the second subtraction and a negligible one of the third; the
// part of pi/2 left out (8.5e-32) costs under 1e-25. sin r and cos r are the
// minimax polynomials on [-pi/4, pi/4] of the classic freely distributed C
// math library (error under 2^-58), cos r with its correction term for
// 1 - r^2/2. Only +, -, * and bit operations on the IEEE representation, on
// vectors of eight doubles (one 512-bit register, two 256-bit or four 128-bit
// ones as the machine has them): every path gives the same bits.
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

constexpr std::size_t batch = internal::series_batch;

#if defined(__GNUC__)
// The vector values never cross a call: every routine taking or giving one is
// inlined into its caller, so the calling convention for them does not matter.
// (Their bit casts use the compiler's builtin, not std::bit_cast, which an
// unoptimised build would call with the vector in a register of another width.)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
using v8d = double __attribute__((vector_size(64)));
using v8u = std::uint64_t __attribute__((vector_size(64)));
using v4d = double __attribute__((vector_size(32)));

[[gnu::always_inline]] inline v8d load(const double* p) {
  v8d v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
[[gnu::always_inline]] inline void store(double* p, const v8d& v) { std::memcpy(p, &v, sizeof v); }

// One batch reduced once: sin r, cos r and the quadrant's bits.
struct Reduced {
  v8d sin_r, cos_r;
  v8u q;
};

[[gnu::always_inline]] inline void reduce(const v8d& x, Reduced& out) {
  const v8d t = x * two_over_pi + round_shift;
  const v8d n = t - round_shift;
  const v8d r = ((x - n * pio2_1) - n * pio2_2) - n * pio2_3;
  const v8d z = r * r;
  out.sin_r = r + z * r * (s1 + z * (s2 + z * (s3 + z * (s4 + z * (s5 + z * s6)))));
  const v8d poly = z * z * (c1 + z * (c2 + z * (c3 + z * (c4 + z * (c5 + z * c6)))));
  const v8d hz = 0.5 * z, w = 1.0 - hz;
  out.cos_r = w + (((1.0 - w) - hz) + poly);
  out.q = __builtin_bit_cast(v8u, t);  // n mod 4 sits in its low bits
}

// 1 in the lanes where |x| > kernel_limit or x is NaN, 0 elsewhere, compared
// on the representation: the top bit of the difference is set exactly when
// |x| has the larger pattern.
[[gnu::always_inline]] inline v8u beyond(const v8d& x) {
  return (limit_bits - (__builtin_bit_cast(v8u, x) & magnitude_mask)) >> 63;
}

[[gnu::always_inline]] inline bool any(const v8u& v) {
  std::uint64_t a = 0;
  for (std::size_t j = 0; j < batch; ++j) a |= v[j];
  return a != 0;
}

// cos(n pi/2 + r) for q the bits of n: odd n takes the sine, n = 1, 2 (mod 4)
// the minus sign. sin x is the same with q - 1.
[[gnu::always_inline]] inline v8d quadrant(const Reduced& a, const v8u& q) {
  const v8u take_sin = 0 - (q & 1);
  const v8u sign = ((q + 1) & 2) << 62;
  const v8u v = (__builtin_bit_cast(v8u, a.sin_r) & take_sin) | (__builtin_bit_cast(v8u, a.cos_r) & ~take_sin);
  return __builtin_bit_cast(v8d, v ^ sign);
}

// Cosines of a batch by the kernel alone: valid where beyond(x) is 0.
[[gnu::always_inline]] inline v8d kernel_cos(const v8d& x) {
  Reduced a;
  reduce(x, a);
  return quadrant(a, a.q);
}

// Cosines of a batch, arguments beyond the kernel's range by std::cos.
[[gnu::always_inline]] inline v8d cos_batch(const v8d& x) {
  v8d y = kernel_cos(x);
  if (any(beyond(x)))
    for (std::size_t j = 0; j < batch; ++j)
      if (!(std::fabs(x[j]) <= kernel_limit)) y[j] = std::cos(x[j]);
  return y;
}

[[gnu::always_inline]] inline void sincos_batch(const v8d& x, v8d& s, v8d& c) {
  Reduced a;
  reduce(x, a);
  c = quadrant(a, a.q);
  s = quadrant(a, a.q - 1);
  if (any(beyond(x)))
    for (std::size_t j = 0; j < batch; ++j)
      if (!(std::fabs(x[j]) <= kernel_limit)) {
        s[j] = std::sin(x[j]);
        c[j] = std::cos(x[j]);
      }
}

// Runs of any length: the last short batch is padded with zero arguments.
[[gnu::always_inline]] inline void cos_run(const double* x, double* y, std::size_t n) {
  std::size_t k = 0;
  for (; k + batch <= n; k += batch) store(y + k, cos_batch(load(x + k)));
  if (k < n) {
    double in[batch] = {}, out[batch];
    std::memcpy(in, x + k, (n - k) * sizeof(double));
    store(out, cos_batch(load(in)));
    std::memcpy(y + k, out, (n - k) * sizeof(double));
  }
}

[[gnu::always_inline]] inline void sincos_run(const double* x, double* s, double* c, std::size_t n) {
  std::size_t k = 0;
  v8d vs, vc;
  for (; k + batch <= n; k += batch) {
    sincos_batch(load(x + k), vs, vc);
    store(s + k, vs);
    store(c + k, vc);
  }
  if (k < n) {
    double in[batch] = {}, out_s[batch], out_c[batch];
    std::memcpy(in, x + k, (n - k) * sizeof(double));
    sincos_batch(load(in), vs, vc);
    store(out_s, vs);
    store(out_c, vc);
    std::memcpy(s + k, out_s, (n - k) * sizeof(double));
    std::memcpy(c + k, out_c, (n - k) * sizeof(double));
  }
}

// The products of one batch into four partial sums held in a register: term
// k into sum k mod 4, the batch's first half before its second.
[[gnu::always_inline]] inline void accumulate(v4d& acc, const v8d& p) {
  acc += __builtin_shufflevector(p, p, 0, 1, 2, 3);
  acc += __builtin_shufflevector(p, p, 4, 5, 6, 7);
}

[[gnu::always_inline]] inline double total(const v4d& acc) { return (acc[0] + acc[1]) + (acc[2] + acc[3]); }

// A sum over batches given by batch_at(k, a, x) (amplitudes and arguments of
// the batch from term k). The kernel runs alone, the arguments' range being
// checked once at the end; when some argument lay beyond it (rare: |b + c tau|
// above 1.6e6), the sum is made again with those cosines from std::cos, which
// leaves every other product, and so the result's bits, as they were.
template <class BatchAt>
[[gnu::always_inline]] inline double sum_batches(std::size_t n, BatchAt batch_at) {
  v4d acc = {0, 0, 0, 0};
  v8u outside = {};
  for (std::size_t k = 0; k < n; k += batch) {
    v8d a, x;
    batch_at(k, a, x);
    outside |= beyond(x);
    accumulate(acc, a * kernel_cos(x));
  }
  if (!any(outside)) return total(acc);
  acc = v4d{0, 0, 0, 0};
  for (std::size_t k = 0; k < n; k += batch) {
    v8d a, x;
    batch_at(k, a, x);
    accumulate(acc, a * cos_batch(x));
  }
  return total(acc);
}

// Terms as records: each batch gathered, a short last one padded with zero
// arguments and amplitudes, which add 0.
[[gnu::always_inline]] inline double sum_records(const PeriodicTerm* terms, std::size_t n, double tau) {
  return sum_batches(n, [terms, n, tau](std::size_t k, v8d& a, v8d& x) {
    const std::size_t m = n - k < batch ? n - k : batch;
    a = v8d{};
    x = v8d{};
    for (std::size_t j = 0; j < m; ++j) {
      a[j] = terms[k + j].a;
      x[j] = terms[k + j].b + terms[k + j].c * tau;
    }
  });
}

// Terms as columns padded to whole batches with zero terms (argument
// 0 + 0 tau, amplitude 0): the same operations as sum_records.
[[gnu::always_inline]] inline double sum_columns(const double* a, const double* b, const double* c, std::size_t n,
                                                 double tau) {
  return sum_batches(n, [a, b, c, tau](std::size_t k, v8d& amplitude, v8d& x) {
    amplitude = load(a + k);
    x = load(b + k) + load(c + k) * tau;
  });
}

#if defined(__x86_64__) || defined(__i386__)
#define SYZYGY_AVX2 [[gnu::target("avx2")]]
// The file is compiled with floating-point contraction off, so that the
// instruction sets that bring fused multiply-add still perform the separate
// operations.
#if defined(__clang__)
#define SYZYGY_AVX512 [[gnu::target("avx512f,avx512dq"), clang::min_vector_width(512)]]
#else
#define SYZYGY_AVX512 [[gnu::target("avx512f,avx512dq,prefer-vector-width=512")]]
#endif

SYZYGY_AVX2 double records_avx2(const PeriodicTerm* t, std::size_t n, double tau) { return sum_records(t, n, tau); }
SYZYGY_AVX512 double records_avx512(const PeriodicTerm* t, std::size_t n, double tau) {
  return sum_records(t, n, tau);
}
SYZYGY_AVX2 double columns_avx2(const double* a, const double* b, const double* c, std::size_t n, double tau) {
  return sum_columns(a, b, c, n, tau);
}
SYZYGY_AVX512 double columns_avx512(const double* a, const double* b, const double* c, std::size_t n, double tau) {
  return sum_columns(a, b, c, n, tau);
}
SYZYGY_AVX2 void cos_avx2(const double* x, double* y, std::size_t n) { cos_run(x, y, n); }
SYZYGY_AVX2 void sincos_avx2(const double* x, double* s, double* c, std::size_t n) { sincos_run(x, s, c, n); }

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
  return sum_records(terms.data(), terms.size(), tau);
}

double series_sum(std::span<const PeriodicTerm> terms, double tau) {
#if defined(__x86_64__) || defined(__i386__)
  if (have_avx512()) return records_avx512(terms.data(), terms.size(), tau);
  if (have_avx2()) return records_avx2(terms.data(), terms.size(), tau);
#endif
  return series_sum_portable(terms, tau);
}

void series_cos(const double* x, double* y, std::size_t n) {
#if defined(__x86_64__) || defined(__i386__)
  if (have_avx2()) return cos_avx2(x, y, n);
#endif
  cos_run(x, y, n);
}

namespace internal {

void series_sincos(const double* x, double* s, double* c, std::size_t n) {
#if defined(__x86_64__) || defined(__i386__)
  if (have_avx2()) return sincos_avx2(x, s, c, n);
#endif
  sincos_run(x, s, c, n);
}

void series_sincos_libm(const double* x, double* s, double* c, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    s[k] = std::sin(x[k]);
    c[k] = std::cos(x[k]);
  }
}

double series_sum_columns(const double* a, const double* b, const double* c, std::size_t n, double tau) {
#if defined(__x86_64__) || defined(__i386__)
  if (have_avx512()) return columns_avx512(a, b, c, n, tau);
  if (have_avx2()) return columns_avx2(a, b, c, n, tau);
#endif
  return sum_columns(a, b, c, n, tau);
}

TermColumns term_columns(const TermIndexRecord& index, const PeriodicTerm* terms) {
  TermColumns out;
  std::size_t padded = 0;
  for (std::size_t s = 0; s < 18; ++s) {
    out.begin[s] = static_cast<std::uint32_t>(padded);
    const auto count = static_cast<std::size_t>(index.series[s].count);
    padded += (count + batch - 1) / batch * batch;
  }
  out.begin[18] = static_cast<std::uint32_t>(padded);
  out.a.assign(padded, 0.0);
  out.b.assign(padded, 0.0);
  out.c.assign(padded, 0.0);
  const PeriodicTerm* term = terms;
  for (std::size_t s = 0; s < 18; ++s)
    for (std::size_t k = out.begin[s], n = 0; n < static_cast<std::size_t>(index.series[s].count); ++k, ++n, ++term) {
      out.a[k] = term->a;
      out.b[k] = term->b;
      out.c[k] = term->c;
    }
  return out;
}

SphericalCoord term_columns_sums(const TermColumns& columns, double T) {
  const double tau = T / 10.0;
  double coord[3];
  for (int c = 0; c < 3; ++c) {
    double sum = 0.0, power = 1.0;
    for (int p = 0; p < 6; ++p) {
      const std::size_t s = static_cast<std::size_t>(6 * c + p);
      const std::size_t begin = columns.begin[s];
      const double series = series_sum_columns(columns.a.data() + begin, columns.b.data() + begin,
                                               columns.c.data() + begin, columns.begin[s + 1] - begin, tau);
      sum += series * power;
      power *= tau;
    }
    coord[c] = sum;
  }
  return {coord[0], coord[1], coord[2]};
}

}  // namespace internal

}  // namespace syzygy
