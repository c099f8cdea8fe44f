// The SPK kernel reader on arbitrary bytes, against a clean kernel (the
// corpus's de405-2024-01.bsp, little- or big-endian alike). A kernel that is
// accepted is evaluated for every body against the barycentre, and the Moon
// and the Sun against the Earth, at instants over the clean kernel's span and
// at its segments' ends. Findings (abort): an answer that is not finite, or,
// when the kernel lists the same bodies, centres, types and frames as the
// clean one, an answer that differs from the clean one by more than the joins
// of adjacent records allow (a coefficient's low bits can change without a
// sign in the file: 1e-11 of the distance and of the speed). A kernel whose
// segments name other bodies or centres is another kernel: its answers need
// only be finite.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "syzygy/ephem/spk.hpp"

namespace {

struct Query {
  int target, center;
};
constexpr Query queries[] = {{1, 0}, {2, 0},  {3, 0},   {4, 0},   {5, 0},     {6, 0},   {7, 0},
                             {8, 0}, {9, 0}, {10, 0}, {301, 0}, {399, 0}, {301, 399}, {10, 399}};
constexpr double instants[] = {2460304.5, 2460311.37, 2460329.9, 2460330.5, 2460347.123, 2460368.5};

const syzygy::Ephemeris& clean() {
  static const syzygy::Ephemeris k = [] {
    std::ifstream in(FUZZ_CLEAN_KERNEL, std::ios::binary);
    return syzygy::Ephemeris::from_bytes(
        std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
        "clean.bsp");
  }();
  return k;
}

bool same_listing(const syzygy::Ephemeris& a, const syzygy::Ephemeris& b) {
  if (a.segments().size() != b.segments().size()) return false;
  for (std::size_t i = 0; i < a.segments().size(); ++i) {
    const syzygy::SpkSegment &s = a.segments()[i], &t = b.segments()[i];
    if (s.target != t.target || s.center != t.center || s.type != t.type || s.frame != t.frame) return false;
  }
  return true;
}

void check(const syzygy::Ephemeris& e, const Query& q, double jd, bool compare) {
  syzygy::StateVector s{};
  try {
    s = e.state(q.target, q.center, jd);
  } catch (const syzygy::EphemerisError&) {
    return;
  }
  for (int c = 0; c < 3; ++c)
    if (!std::isfinite(s.position_km[c]) || !std::isfinite(s.velocity_km_s[c])) std::abort();
  if (!compare) return;
  const syzygy::StateVector r = clean().state(q.target, q.center, jd);
  const double scale = std::hypot(r.position_km[0], r.position_km[1], r.position_km[2]);
  const double speed = std::hypot(r.velocity_km_s[0], r.velocity_km_s[1], r.velocity_km_s[2]);
  for (int c = 0; c < 3; ++c) {
    if (!(std::fabs(s.position_km[c] - r.position_km[c]) <= 1e-11 * scale + 1e-9)) std::abort();
    if (!(std::fabs(s.velocity_km_s[c] - r.velocity_km_s[c]) <= 1e-11 * speed + 1e-12)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const syzygy::Ephemeris e = syzygy::Ephemeris::from_bytes(std::vector<unsigned char>(data, data + size), "fuzz.bsp");
    const bool compare = same_listing(e, clean());
    for (const Query& q : queries)
      for (const double jd : instants) check(e, q, jd, compare);
    for (const syzygy::SpkSegment& s : e.segments())
      for (const double jd : {s.begin_jd_tdb, (s.begin_jd_tdb + s.end_jd_tdb) / 2, s.end_jd_tdb})
        check(e, Query{s.target, s.center}, jd, compare && jd >= 2460304.5 && jd <= 2460368.5);
    for (const syzygy::SpkSegment& s : e.segments()) {
      try {
        e.span(s.target, syzygy::naif::earth);
      } catch (const syzygy::EphemerisError&) {
      }
    }
  } catch (const syzygy::EphemerisError&) {
  }
  return 0;
}
