// The gravity data-file reader on arbitrary bytes: header, titles and record
// lines read and checked, and the first sound record computed, whose force
// must then be finite.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/gravity/data_file.hpp"
#include "app/gravity/validate.hpp"
#include "syzygy/syzygy.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
  if (f == nullptr) return 0;
  gravity::DataReader in{f};
  syzygy::EphemerisState s;
  std::string line, note;
  double lat = 0, lon = 0, zone = 0;
  read_header_line(in, line);
  if (gravity::scan_header(line, lat, lon, zone, note) > 2 && !gravity::check_site(lat, lon, zone)) {
    s.latitude = syzygy::dms_to_radians(lat * gravity::prompt_scale);
    s.longitude = syzygy::dms_to_radians(lon * gravity::prompt_scale);
    s.time_zone = zone / 24;
  }
  read_header_line(in, line);
  long number = 0;
  bool computed = false;
  while (gravity::read_record_line(in, line, number)) {
    gravity::Record r{};
    if (gravity::record_fault(line, r) || computed) continue;
    const gravity::Force force = gravity::record_force(s, r, FUZZ_TERMS_DIR);
    if (!std::isfinite(force.magnitude) || !std::isfinite(force.azimuth) || !std::isfinite(force.altitude))
      __builtin_trap();  // a sound record must give a finite force
    computed = true;
  }
  std::fclose(f);
  return 0;
}
