#pragma once
// The Moon's position with a chosen sine-cosine routine. Not installed.

#include "syzygy/ephem/internal/series_kernel.hpp"
#include "syzygy/ephem/moon.hpp"

namespace syzygy::internal {

/// moon_place(T) with every sine and cosine of its series taken from sincos:
/// series_sincos gives moon_place itself, series_sincos_libm the scalar path.
MoonPlace moon_place_with(double T, SincosFn sincos);

}  // namespace syzygy::internal
