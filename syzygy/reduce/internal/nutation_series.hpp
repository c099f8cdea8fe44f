#pragma once
// The nutation with a chosen sine-cosine routine. Not installed.

#include "syzygy/ephem/internal/series_kernel.hpp"

namespace syzygy::internal {

/// nutation(T, dpsi, deps) with the sines and cosines of its series taken from
/// sincos: series_sincos gives nutation itself, series_sincos_libm the scalar path.
void nutation_with(double T, SincosFn sincos, double& dpsi, double& deps);

}  // namespace syzygy::internal
