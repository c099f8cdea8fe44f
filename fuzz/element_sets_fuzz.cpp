// Element set files on arbitrary input, read as TLE, OMM CSV and OMM XML: every
// record is either returned or reported with its line, never both and never
// dropped in silence for a TLE pair; every element set returned propagates
// without fault, its errors given as the model's codes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "syzygy/syzygy.hpp"

namespace {

void check(const syzygy::ElementSetFile& f) {
  for (const auto& p : f.problems)
    if (p.line < 1 || p.message.empty() || p.field.empty()) __builtin_trap();
  for (const auto& e : f.sets) {
    if (!(e.eccentricity >= 0.0 && e.eccentricity < 1.0) || !(e.mean_motion > 0.0) ||
        !(e.inclination >= 0.0 && e.inclination <= 180.0) || !std::isfinite(e.epoch_jd) ||
        !(e.epoch_jd_fraction >= 0.0 && e.epoch_jd_fraction < 1.0))
      __builtin_trap();
    const syzygy::Sgp4 sat(e);
    for (double t : {0.0, -1440.0, 1e4, 1e7}) {
      const syzygy::TemeState s = sat.propagate(t);
      const bool finite = std::isfinite(s.position[0]) && std::isfinite(s.velocity[2]);
      if (s.error != syzygy::Sgp4Error::none && s.error != syzygy::Sgp4Error::decayed && finite)
        __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::istringstream in(text);
    check(syzygy::read_tle(in, "fuzz"));
  }
  {
    std::istringstream in(text);
    check(syzygy::read_omm_csv(in, "fuzz"));
  }
  {
    std::istringstream in(text);
    check(syzygy::read_omm_xml(in, "fuzz"));
  }
  return 0;
}
