#pragma once
// JPL ephemerides in SPK kernels (the DAF file layout): segments of type 2
// (Chebyshev coefficients of the position) and type 3 (of the position and the
// velocity), in either byte order. Positions in km and velocities in km/s, in
// the kernel's frame (the J2000 frame, that is the ICRF, for JPL's planetary
// kernels); instants in TDB.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "syzygy/core/types.hpp"

namespace syzygy {

/// A kernel that cannot be read or used: the message names the file and the
/// fault (a special file, a file that changed while it was read, a count or an
/// address out of the file, a record that disagrees with its segment's
/// directory, a loop of centres, a body the kernel does not hold, an instant
/// outside the span of a body's segments).
class EphemerisError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// NAIF body codes of the bodies JPL's planetary kernels hold.
namespace naif {
inline constexpr int solar_system_barycenter = 0;
inline constexpr int mercury_barycenter = 1;
inline constexpr int venus_barycenter = 2;
inline constexpr int earth_moon_barycenter = 3;
inline constexpr int mars_barycenter = 4;
inline constexpr int jupiter_barycenter = 5;
inline constexpr int saturn_barycenter = 6;
inline constexpr int uranus_barycenter = 7;
inline constexpr int neptune_barycenter = 8;
inline constexpr int pluto_barycenter = 9;
inline constexpr int sun = 10;
inline constexpr int moon = 301;
inline constexpr int earth = 399;
}  // namespace naif

/// The name of a NAIF code that JPL's planetary kernels hold: "the solar
/// system barycentre" (0), "the Mercury barycentre" (1) .. "the Pluto
/// barycentre" (9), "the Sun" (10), "Mercury" (199) .. "Pluto" (999), "the
/// Moon" (301), "the Earth" (399); nullptr for any other code.
const char* naif_name(int code);

/// The name and the code, as messages give them: "the Moon (301)"; "body -82"
/// for a code naif_name does not know.
std::string naif_label(int code);

/// The largest kernel load reads (bytes, 2 GiB): JPL's planetary kernels are
/// far smaller (DE405, about 60 MB; DE440, 115 MB); each half of DE441
/// (1.6 GB) fits.
inline constexpr std::uintmax_t max_kernel_bytes = std::uintmax_t{2} << 30;

/// One segment of a kernel: its target and centre (NAIF codes), frame code,
/// segment type and the span it covers (Julian days, TDB).
struct SpkSegment {
  int target;
  int center;
  int frame;
  int type;
  double begin_jd_tdb;
  double end_jd_tdb;
};

/// Position (km) and velocity (km/s) of one body against another.
struct StateVector {
  Vector3 position_km;
  Vector3 velocity_km_s;
};

/// An SPK kernel, read whole into memory the process owns and checked once:
/// a run keeps the kernel it loaded, whatever happens to the file afterwards
/// (replaced, truncated or rewritten in place). Checked at load: the file
/// record and every summary record against the file's size; every segment of
/// type 2 or 3 in the J2000 frame (1), which are the segments used: its
/// directory against its addresses, every record's midpoint and radius
/// against the directory (midpoint = start + (k + 1/2) record lengths, radius
/// = half a record length, within the rounding of the times), the records
/// together covering the span its summary states, at most 256 coefficients
/// per component, every coefficient finite, adjacent records agreeing at
/// their common instant (each component's value, and for type 2 the
/// position's rate, within 1e-12 of the sum of the coefficients' sizes:
/// DE405's join within 2.4e-16 of it, 1960-2060; since |T_j| <= 1, a coefficient
/// changed by less moves no position by more), no two segments sharing data
/// and no segment lying in the file or summary records; then every body's
/// chain of centres, which must end at the solar system barycentre (0),
/// without a loop, in at most 16 steps. The format holds no checksum: a
/// body's or a centre's code changed into another code the kernel holds
/// makes another kernel, whole and consistent, which these checks accept. A
/// segment of another type or frame is listed but never used.
/// Immutable: copies share one copy of the bytes, and any number of threads
/// may evaluate one value at once.
class Ephemeris {
 public:
  /// Reads and checks the kernel at path. The file is opened without
  /// blocking and refused at once unless it is a regular file (a FIFO, a
  /// device, a folder); a file larger than max_kernel_bytes is refused; one
  /// whose size or modification time changes while it is read, or that ends
  /// early or goes on past its size, is refused. Throws EphemerisError naming
  /// the file and the fault.
  static Ephemeris load(const std::filesystem::path& path);

  /// The same on a kernel's bytes held in memory; name stands for the file in
  /// messages.
  static Ephemeris from_bytes(std::vector<unsigned char> bytes, const std::string& name);

  /// The kernel's segments, in file order.
  const std::vector<SpkSegment>& segments() const;

  /// The file (or the name given to from_bytes).
  const std::string& name() const;

  /// Position and velocity of target against center at the instant
  /// jd1 + jd2 (Julian days, TDB, split as the caller likes: the sum's
  /// rounding is avoided by keeping jd2 small), along the kernel's chain of
  /// segments (the Moon against the Earth goes through the Earth-Moon
  /// barycentre). Where several segments of one body cover the instant, the
  /// last in the file is used. Throws EphemerisError when the kernel holds no
  /// segment for a body on the way ("holds no segment for the Moon (301)"),
  /// or none that covers the instant (naming the body, the instant and the
  /// span of its segments as ISO 8601 dates, TDB), or when the instant is not
  /// finite.
  StateVector state(int target, int center, double jd1, double jd2 = 0) const;

  /// The position part of state (km).
  Vector3 position_km(int target, int center, double jd1, double jd2 = 0) const;

  /// The span (Julian days, TDB) over which target can be placed against
  /// center: the intersection of the spans of the segments on the chain at
  /// the kernel's middle instant. Throws EphemerisError when the kernel holds
  /// no segment for a body on the way.
  std::pair<double, double> span(int target, int center) const;

  struct Impl;

 private:
  explicit Ephemeris(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
};

}  // namespace syzygy
