/*
 * Holds the single process-wide ephemeris state, created on first call.
 */
#include "syzygy/core/ephemeris_state.hpp"

namespace syzygy {

EphemerisState& ephemeris_state() {
  static EphemerisState state;
  return state;
}

}  // namespace syzygy
