#pragma once
// Vectorised sines and cosines for the periodic series, and the Earth's and
// planets' terms laid out as columns for the series sums. Not installed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "syzygy/core/types.hpp"
#include "syzygy/ephem/planet_terms.hpp"

namespace syzygy::internal {

/// Sines into s[0..n) and cosines into c[0..n) of x[0..n) (radians), each
/// argument reduced once. Same accuracy and the same bits on every path as
/// series_cos: absolute error below 2.5e-16 for |x| up to 1.6e6, std::sin and
/// std::cos beyond that and for non-finite x. s and c must not alias x.
void series_sincos(const double* x, double* s, double* c, std::size_t n);

/// The same by std::sin and std::cos: the scalar reference for tests.
void series_sincos_libm(const double* x, double* s, double* c, std::size_t n);

/// The signature shared by the two above.
using SincosFn = void (*)(const double*, double*, double*, std::size_t);

/// Cosines per batch of the kernel: column runs are padded to a multiple of it.
inline constexpr std::size_t series_batch = 8;

/// A slot's terms as three columns (amplitude a, phase b in radians,
/// frequency c in radians per Julian millennium), each of the 18 series
/// padded with zero terms to a multiple of series_batch; series s occupies
/// [begin[s], begin[s + 1]).
struct TermColumns {
  std::vector<double> a, b, c;
  std::array<std::uint32_t, 19> begin{};
};

/// The columns of the terms of one slot, taken in file order (the index's
/// counts, terms[0] the first term of L0).
TermColumns term_columns(const TermIndexRecord& index, const PeriodicTerm* terms);

/// Sum of a[k] cos(b[k] + c[k] tau) over k in [0, n), n a multiple of
/// series_batch: the same IEEE operations in the same order as series_sum on
/// the unpadded terms, so the same bits.
double series_sum_columns(const double* a, const double* b, const double* c, std::size_t n, double tau);

/// The three series sums of a slot at T (Julian centuries from J2000.0), bit
/// for bit as term_series_sums on the same terms.
SphericalCoord term_columns_sums(const TermColumns& columns, double T);

}  // namespace syzygy::internal
