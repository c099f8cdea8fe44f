#pragma once
// JPL ephemerides in SPK kernels (the DAF file layout): segments of type 2
// (Chebyshev coefficients of the position) and type 3 (of the position and the
// velocity), in either byte order. Positions in km and velocities in km/s, in
// the kernel's frame (the J2000 frame, that is the ICRF, for JPL's planetary
// kernels); instants in TDB.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "syzygy/core/types.hpp"

namespace syzygy {

/// A kernel that cannot be read or used: the message names the file and the
/// fault (a truncated file, a count or an address out of the file, an instant
/// outside the kernel's span, two bodies with no chain of segments between them).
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

/// An SPK kernel, mapped into memory and checked once: the file record, every
/// summary record and every segment's directory are checked against the
/// file's size and against each other before anything is evaluated. Immutable:
/// copies share one mapping, and any number of threads may evaluate one value
/// at once. Segments of types other than 2 and 3 are listed but never used.
class Ephemeris {
 public:
  /// Maps and checks the kernel at path; throws EphemerisError naming the file
  /// and the fault.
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
  /// last in the file is used. Throws EphemerisError when no segment covers
  /// the instant (naming it and the span) or no chain joins the two bodies.
  StateVector state(int target, int center, double jd1, double jd2 = 0) const;

  /// The position part of state (km).
  Vector3 position_km(int target, int center, double jd1, double jd2 = 0) const;

  /// The span (Julian days, TDB) over which target can be placed against
  /// center: the intersection of the spans of the segments on the chain at
  /// the kernel's middle instant. Throws EphemerisError when no chain joins them.
  std::pair<double, double> span(int target, int center) const;

  struct Impl;

 private:
  explicit Ephemeris(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
};

}  // namespace syzygy
