#pragma once
// Sums of periodic terms a cos(b + c tau), with the cosines evaluated in
// vector batches. Not installed.

#include <cstddef>
#include <span>

#include "syzygy/ephem/planet_terms.hpp"

namespace syzygy {

/// Sum over the terms of a cos(b + c tau), tau in Julian millennia from
/// J2000.0 (the units of PeriodicTerm). The arguments b + c tau are formed as
/// in a plain loop; the cosines come from series_cos and the products are
/// accumulated in four interleaved partial sums (term k into sum k mod 4),
/// added as (s0 + s1) + (s2 + s3): the result does not depend on whether the
/// machine has AVX2 or AVX-512. Within 1e-12 of the plain loop's sum relative
/// to the sum of |a|. An empty run gives 0; a NaN or infinite argument gives NaN.
double series_sum(std::span<const PeriodicTerm> terms, double tau);

/// Cosines of x[0..n) into y[0..n) (radians; y may alias x). For |x| up to
/// 1.6e6 the absolute error against the true cosine of the double x is below
/// 2.5e-16, about one unit in the last place near 1 (largest found: 1.5e-16);
/// larger or non-finite arguments are handed to std::cos. The AVX2 path, chosen
/// at run time on x86-64 (as the AVX-512 one for the sums), performs the same
/// IEEE operations in the same order as the portable one (no fused
/// multiply-add), so all give the same bits.
void series_cos(const double* x, double* y, std::size_t n);

/// Internal, for tests: series_sum by the portable path, whatever the machine.
double series_sum_portable(std::span<const PeriodicTerm> terms, double tau);

}  // namespace syzygy
