#pragma once
// Coordinated Universal Time (UTC), International Atomic Time (TAI) and
// Terrestrial Time (TT) by a leap-second table: TAI - UTC is a whole number of
// seconds from 1972-01-01 (10 s then), changed by a leap second at the end of
// a UTC day; TT = TAI + 32.184 s exactly.
//
// A UTC Julian Day counts days of 86 400 s, except that a day ending in a leap
// second lasts 86 401 s (86 399 s for a negative one): within such a day the
// Julian Day's fraction is the seconds since 0h UTC divided by the day's
// length, so 2016-12-31T23:59:60 is JD 2457753.5 + 86400/86401 and the
// fraction reaches 1 only at the next midnight. UTC Julian Days are therefore
// continuous and increasing across a leap second, 23:59:60 has a Julian Day of
// its own, and the conversions to TAI and back are exact inverses. This is
// ERFA's convention (eraDtf2d, eraUtctai), so UTC Julian Days pass between the
// two unchanged.
//
// Before 1972 UTC ran on seconds of a different length from the SI second with
// fractional steps, which leap-seconds.list does not carry: here TAI - UTC and
// every conversion to or from UTC before 1972-01-01T00:00:00 UTC is NaN. The
// library reads a civil time before 1972 as UT (UT1, with TT from its Delta-T
// model), as it always has: UTC was then kept within 0.1 s of UT2, itself
// within 0.03 s of UT1, so the civil times of that era are UT to about 0.1 s,
// while a table of the old rates would be a second source of truth to keep.
//
// Past the list's expiry date TAI - UTC keeps its last value; expired() says so
// for an instant, and the caller decides whether to warn.

#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "syzygy/time/julian_date.hpp"

namespace syzygy {

/// A leap-second list that cannot be used: what() names the file and line
/// ("leap-seconds.list:74: TAI - UTC changes by 2 s") or the built-in table.
class LeapSecondsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A UTC calendar date and time of day: Gregorian calendar (Julian before
/// 1582-10-15, as julian_day), hour 0..23, minute 0..59, second in [0, 60), or
/// in [60, 61) in the last minute of a day ending in a leap second.
struct UtcDateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  double second = 0;
};

/// TT - TAI (seconds), by definition.
inline constexpr double tt_minus_tai_s = 32.184;

/// TT from TAI and back (two-part Julian Days).
JulianDate tai_to_tt(double tai1, double tai2);
JulianDate tt_to_tai(double tt1, double tt2);

/// A leap-second table with its expiry date. Immutable: one value may be used
/// from any number of threads.
class LeapSeconds {
 public:
  /// From 0h UTC of the day mjd (Modified Julian Day, UTC), TAI - UTC is
  /// tai_minus_utc_s seconds.
  struct Step {
    int mjd;
    int tai_minus_utc_s;
  };

  /// The table compiled into the library from the build machine's
  /// leap-seconds.list. Checked on first use; throws LeapSecondsError if the
  /// build was given a list that does not pass.
  static const LeapSeconds& built_in();

  /// Reads a leap-seconds.list (the tzdata format: "#@ NTP" expiry, "#$ NTP"
  /// last update, lines "NTP TAI-UTC [# comment]" at UTC midnights on the
  /// first of a month, increasing, TAI - UTC changing by one second at a
  /// time; the "#h" hash, when there is one, matching the SHA-1 of the dates
  /// and lines, so that a truncated or altered list is refused). Throws
  /// LeapSecondsError naming the file and line.
  static LeapSeconds load(const std::filesystem::path& file);
  /// The same from text; name stands for the file in messages.
  static LeapSeconds parse(std::string_view text, const std::string& name);

  /// The list to use: the file given when given is not empty (throws as load
  /// does); otherwise the newer (by expiry) of the built-in table and the
  /// system's list at system_list_path, when that one is readable and passes
  /// (a system list that does not is passed over for the built-in one).
  static LeapSeconds latest(const std::filesystem::path& given = {});
  /// Where the system's tzdata keeps its list.
  static std::filesystem::path system_list_path();

  /// The steps, increasing in mjd; the first is 1972-01-01 (TAI - UTC 10 s)
  /// for every published list.
  const std::vector<Step>& steps() const { return steps_; }
  /// The list's expiry and last update (Modified Julian Day, UTC; the update
  /// NaN when the list gives none).
  double expiry_mjd() const { return expiry_mjd_; }
  double updated_mjd() const { return updated_mjd_; }
  /// The file read, or for the built-in table "built in from " and the file
  /// the build read.
  const std::string& source() const { return source_; }

  /// Whether the UTC instant utc1 + utc2 (Julian Day) is at or after the
  /// list's expiry: TAI - UTC there is the last value known, and a leap second
  /// announced after the list was made is missing. False for NaN.
  bool expired(double utc1, double utc2 = 0) const;

  /// TAI - UTC (seconds) at the UTC instant utc1 + utc2 (Julian Day, UTC):
  /// the value from 0h of its UTC day, so 23:59:60 has the day's value. NaN
  /// before 1972-01-01 (before the first step) and for NaN.
  double tai_minus_utc(double utc1, double utc2 = 0) const;
  /// The length (SI seconds) of the UTC day mjd (Modified Julian Day): 86 400,
  /// 86 401 for a day ending in a leap second (86 399 for a negative one).
  int day_length_s(int mjd) const;

  /// UTC to TAI and TT and back, two-part Julian Days (see the convention
  /// above). NaN before 1972 and for NaN input.
  JulianDate utc_to_tai(double utc1, double utc2) const;
  JulianDate tai_to_utc(double tai1, double tai2) const;
  JulianDate utc_to_tt(double utc1, double utc2) const;
  JulianDate tt_to_utc(double tt1, double tt2) const;

  /// UT1 from UTC given UT1 - UTC (seconds) at that UTC instant, and back.
  /// On a day ending in a leap second the UT1 - UTC to give is the day's own
  /// (the value before the step, as EarthOrientation gives it), so UT1 runs on
  /// smoothly through 23:59:60. Near a leap second one UT1 - UTC can fit
  /// two UTC instants, a second apart; ut1_to_utc then takes the one on the
  /// side the value's sign belongs to (before a positive leap second UT1 - UTC
  /// is negative, after it positive), as eraUt1utc does. NaN before 1972.
  JulianDate utc_to_ut1(double utc1, double utc2, double ut1_minus_utc_s) const;
  JulianDate ut1_to_utc(double ut11, double ut12, double ut1_minus_utc_s) const;

  /// The UTC Julian Day of a calendar date and time of day; second 60 (up to
  /// 61) only in the last minute of a day ending in a leap second. NaN for a
  /// field out of range (month 13, 2015-02-29, 24:00, second 60 on another
  /// day). Any year that julian_day takes: a day before 1972 has 86 400 s.
  JulianDate utc_from_calendar(const UtcDateTime& t) const;
  /// The calendar date and time of day of a UTC Julian Day (second 60.x
  /// during a leap second). All fields 0 and second NaN for NaN input.
  UtcDateTime utc_calendar(double utc1, double utc2) const;

  /// The UTC Julian Day of an ISO 8601 time YYYY-MM-DD[THH:MM[:SS[.s]]][Z]
  /// (four-digit year, up to twelve decimals of the second). Second 60 is
  /// taken on a day ending in a leap second and refused on any other. Throws
  /// TimeTextError (iso_time.hpp) saying why.
  JulianDate parse_utc(std::string_view text) const;
  /// The UTC instant utc1 + utc2 written YYYY-MM-DDTHH:MM:SS[.s]Z with
  /// decimals (0..9) decimals of the second, rounded (23:59:60.5 during a leap
  /// second). Years outside 0..9999 are written with a sign. "" for NaN.
  std::string format_utc(double utc1, double utc2, int decimals = 3) const;

 private:
  friend struct LeapSecondsBuilder;
  LeapSeconds() = default;
  // TAI - UTC (s) on the UTC day mjd; NaN before the first step.
  double on_day(double mjd) const;

  std::vector<Step> steps_;
  double expiry_mjd_ = std::numeric_limits<double>::quiet_NaN();
  double updated_mjd_ = std::numeric_limits<double>::quiet_NaN();
  std::string source_;
};

}  // namespace syzygy
