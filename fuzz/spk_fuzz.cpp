// The SPK kernel reader on arbitrary bytes: the input is read as a kernel and,
// when it is accepted, every listed segment is evaluated at three instants:
// its span's ends and middle.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "syzygy/ephem/spk.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const syzygy::Ephemeris e = syzygy::Ephemeris::from_bytes(std::vector<unsigned char>(data, data + size), "fuzz.bsp");
    for (const syzygy::SpkSegment& s : e.segments()) {
      for (double jd : {s.begin_jd_tdb, (s.begin_jd_tdb + s.end_jd_tdb) / 2, s.end_jd_tdb}) {
        try {
          e.state(s.target, s.center, jd);
          e.state(s.center, syzygy::naif::solar_system_barycenter, jd);
        } catch (const syzygy::EphemerisError&) {
        }
      }
      try {
        e.span(s.target, syzygy::naif::earth);
      } catch (const syzygy::EphemerisError&) {
      }
    }
  } catch (const syzygy::EphemerisError&) {
  }
  return 0;
}
