#pragma once
// An instant: one point in time read on the scales of the library's models,
// Terrestrial Time (TT), Universal Time (UT1) and Barycentric Dynamical Time
// (TDB), each as a two-part Julian Day, and how UT1 was obtained from TT.
//
// The three parts share their first term (the whole part of UT1, as given):
// TT = UT1 + Delta-T and TDB = TT + (TDB - TT) differ from UT1 only in the
// second term, so an instant made from one Julian Day keeps its bits on every
// scale. TDB - TT = 1.657 ms sin g + 0.014 ms sin 2g, g the Earth's mean
// anomaly: within 30 us of the full series (ERFA's eraDtdb at the geocentre).

#include <limits>
#include <string>
#include <string_view>

#include "syzygy/time/iso_time.hpp"
#include "syzygy/time/julian_date.hpp"
#include "syzygy/core/constants.hpp"

namespace syzygy {

/// The time scales an instant can be read on.
enum class TimeScale { ut1, tt, tdb };

/// How UT1 is obtained from TT: the library's Delta-T model (delta_t in
/// time/centuries.hpp) or a fixed Delta-T = TT - UT1 in seconds. A small
/// value, copied freely; a further kind (UT1 - UTC from a shared table of
/// Earth-orientation data) adds a kind and a shared pointer here, and the
/// routines that take instants are unchanged.
class Ut1Source {
 public:
  enum class Kind { delta_t_model, fixed_delta_t };

  /// The library's Delta-T model.
  Ut1Source() = default;
  /// A fixed Delta-T (seconds); NaN gives the model.
  static Ut1Source fixed(double delta_t_s);

  Kind kind() const { return kind_; }
  /// The fixed Delta-T (seconds); NaN for the model.
  double fixed_delta_t_s() const { return fixed_; }

  /// Delta-T = TT - UT1 (seconds) at the instant ut1 (Julian Day, UT1).
  double delta_t_at_ut1(const JulianDate& ut1) const;

  bool operator==(const Ut1Source& o) const;

 private:
  Kind kind_ = Kind::delta_t_model;
  double fixed_ = std::numeric_limits<double>::quiet_NaN();
};

/// One point in time. A value: copied freely, shared by any number of threads.
/// An instant made from a NaN Julian Day is NaN on every scale.
class Instant {
 public:
  /// The NaN instant (model Delta-T).
  Instant() = default;

  /// The instant jd_ut1 (Julian Day, UT1); TT = UT1 + delta_t_s seconds, NaN
  /// (the default) taking the library's Delta-T at the instant.
  static Instant from_ut1(double jd_ut1, double delta_t_s = std::numeric_limits<double>::quiet_NaN());
  /// The same on a two-part Julian Day and a source of Delta-T.
  static Instant from_ut1(const JulianDate& ut1, const Ut1Source& source);

  /// The instant jd_tt (Julian Day, TT); UT1 = TT - delta_t_s seconds, NaN
  /// (the default) taking the library's Delta-T at the UT1 instant.
  static Instant from_tt(double jd_tt, double delta_t_s = std::numeric_limits<double>::quiet_NaN());
  /// The same on a two-part Julian Day and a source of Delta-T.
  static Instant from_tt(const JulianDate& tt, const Ut1Source& source);

  /// The instant tdb (Julian Day, TDB), TT read from it by the same TDB - TT.
  static Instant from_tdb(const JulianDate& tdb, const Ut1Source& source);

  /// Another instant, by the same source of Delta-T: days (or seconds) later
  /// on UT1 (earlier for a negative count). Delta-T is taken anew there.
  Instant shifted_days(double days) const;
  Instant shifted_seconds(double seconds) const;
  /// The instant jd_ut1 (Julian Day, UT1) by this instant's source of Delta-T.
  Instant at_ut1(double jd_ut1) const { return from_ut1(JulianDate{jd_ut1, 0}, source_); }

  /// The instant on UT1, TT and TDB (two-part Julian Days sharing their
  /// whole part).
  const JulianDate& ut1() const { return ut1_; }
  JulianDate tt() const { return {ut1_.whole, ut1_.part + delta_t_s_ / seconds_per_day}; }
  JulianDate tdb() const;
  JulianDate on(TimeScale scale) const;
  /// The same as single Julian Days.
  double jd_ut1() const { return ut1_.jd(); }
  double jd_tt() const { return tt().jd(); }
  /// Delta-T = TT - UT1 at this instant (seconds).
  double delta_t_s() const { return delta_t_s_; }
  /// TDB - TT at this instant (seconds).
  double tdb_minus_tt_s() const;
  /// How UT1 is obtained from TT for this instant and the ones made from it.
  const Ut1Source& source() const { return source_; }

  /// ISO 8601 text of the instant on scale, to the tenth of a second, with
  /// the scale named after a space: "2024-04-08T18:17:16.3 UT1",
  /// "... TT", "... TDB". "" for an instant that is not finite.
  std::string iso(TimeScale scale) const;

  /// An instant from ISO 8601 text: YYYY-MM-DD[THH:MM[:SS[.s]]] then the
  /// scale, "Z", "UT" or " UT1" (all UT1), " TT" or " TDB" (no scale is UT1);
  /// the years -1999..3000 of iso_time.hpp. source gives Delta-T. Throws
  /// TimeTextError saying why (the text is not repeated).
  static Instant parse(std::string_view text, const Ut1Source& source = {});

  static constexpr double seconds_per_day = syzygy::seconds_per_day;

 private:
  Instant(const JulianDate& ut1, double delta_t_s, const Ut1Source& source)
      : ut1_(ut1), delta_t_s_(delta_t_s), source_(source) {}

  JulianDate ut1_;
  double delta_t_s_ = std::numeric_limits<double>::quiet_NaN();
  Ut1Source source_;
};

}  // namespace syzygy
