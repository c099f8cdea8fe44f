#pragma once
// The whole public library.

#include "syzygy/core/ephemeris_state.hpp"
#include "syzygy/core/format.hpp"
#include "syzygy/core/math.hpp"
#include "syzygy/core/sexagesimal.hpp"
#include "syzygy/core/types.hpp"
#include "syzygy/time/centuries.hpp"
#include "syzygy/time/julian.hpp"
#include "syzygy/time/sidereal.hpp"
