#pragma once
// Where the places come from: a sky holds the planetary terms, a JPL kernel or
// both, the table of the bodies it can place (codes, names, NAIF codes and
// kinds) and the span over which it places each one.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "syzygy/core/types.hpp"
#include "syzygy/ephem/planet_terms.hpp"
#include "syzygy/ephem/spk.hpp"
#include "syzygy/time/instant.hpp"

namespace syzygy {

/// Body code of the Moon for apparent_place and the searches (the codes 0..9
/// of Body name the Sun, the planets and Pluto).
inline constexpr BodyId body_moon = 10;

/// What a body is, which decides how its place is computed.
enum class BodyKind { sun, moon, planet, dwarf_planet };

/// Where a body's places come from in a sky: nowhere (the sky lacks it), the
/// series of the planetary terms (with the Moon's and Pluto's own series), or
/// the kernel's vectors.
enum class PlaceSource { none, series, kernel };

/// One body of the table: its code, its name as a command line takes it
/// ("sun", "moon", "mercury", ...) and as a message writes it ("the Sun",
/// "the Moon", "Mercury", ...), its NAIF code in a kernel and the code of its
/// system's barycentre (the place is the body's own centre where a kernel
/// holds it, else the barycentre), and its kind.
struct BodyInfo {
  BodyId id;
  std::string_view key;
  std::string_view name;
  int naif_code;
  int naif_system;
  BodyKind kind;
};

/// The bodies every sky knows, in code order: the Sun, Mercury, Venus, Mars,
/// Jupiter, Saturn, Uranus, Neptune, Pluto, the Moon (the Earth, 3, is the
/// observer's and not in the table).
const std::vector<BodyInfo>& known_bodies();

/// The entry of a code or of a key ("moon"); nullptr for none.
const BodyInfo* find_body(BodyId id);
const BodyInfo* find_body(std::string_view key);

/// A range a sky cannot place a body over, or a body it lacks. Derived from
/// EphemerisError, the error of a kernel that cannot be used. what() names the
/// body, the source and its span as ISO 8601 instants (UT1).
class CoverageError : public EphemerisError {
 public:
  /// what() is "subject: reason".
  CoverageError(const std::string& subject, const std::string& reason)
      : EphemerisError(subject + ": " + reason), reason_(reason) {}
  /// Why, without the subject: "outside the kernel FILE, which covers the
  /// Moon from ... to ...", "not in the kernel FILE ...".
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

/// The sources of a sky's places. Immutable: copies share one value, and any
/// number of threads may use one sky at once.
///
/// A sky from both the kernel and the terms places each body the kernel holds
/// (the body, the Earth and the Sun, each with a chain of segments to the
/// solar system barycentre) from the kernel, and every other body from the
/// series; a body is served by one source over its whole span, never by two.
class Sky {
 public:
  /// A sky without sources: it places no body, and serves only what the
  /// published routines compute alone (the phases, seasons and eclipses).
  Sky();
  /// Places from the series: every body of the table, at any instant (the
  /// series lose accuracy far from the present; Pluto's serves 1885-2099 UT,
  /// its span).
  explicit Sky(PlanetTerms terms);
  /// Places from the kernel: the bodies it holds, over the span where it
  /// holds them, the Earth and the Sun.
  explicit Sky(Ephemeris kernel);
  /// The kernel for the bodies it holds, the series for the rest.
  Sky(Ephemeris kernel, PlanetTerms terms);

  /// The terms, or nullptr for a sky without them.
  const PlanetTerms* terms() const;
  /// The kernel, or nullptr for a sky without one.
  const Ephemeris* kernel() const;

  /// The table of this sky's bodies (known_bodies()).
  const std::vector<BodyInfo>& bodies() const;

  /// Where body's places come from; none for a code outside the table.
  PlaceSource source(BodyId body) const;
  /// The NAIF code the kernel places body by (its centre or its system's
  /// barycentre); 0 for a body not placed from the kernel.
  int kernel_code(BodyId body) const;

  /// The span over which body is placed: [first, end] as Julian Days, TDB
  /// for a kernel and UT1 for the series (the whole line for a series
  /// without limits); NaN for a body the sky lacks.
  struct Span {
    double first_jd, end_jd;
  };
  Span span(BodyId body) const;

  /// Throws CoverageError unless the sky places body at every instant from
  /// from to to: its message names the body, the source (the kernel's file or
  /// the series), the instant outside and the span in ISO 8601 (UT1, by
  /// from's Delta-T); a body the sky lacks is named as missing from its
  /// sources. A NaN instant is not checked.
  void require_covered(BodyId body, const Instant& from, const Instant& to) const;
  void require_covered(BodyId body, const Instant& at) const { require_covered(body, at, at); }

  /// A short description of the sources for messages: "the kernel FILE",
  /// "the planetary terms", "the kernel FILE and the planetary terms".
  std::string describe() const;

  struct Impl;

 private:
  std::shared_ptr<const Impl> impl_;
};

}  // namespace syzygy
