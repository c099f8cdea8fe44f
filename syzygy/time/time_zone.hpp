#pragma once
// Civil time: a named zone of the system's time-zone database (/usr/share/zoneinfo,
// read through the C++ date library) or a fixed offset from UT. Every instant
// taken or returned here is a Julian Day in UT.
//
// Local dates use the library's calendar (Julian up to 1582 October 4,
// Gregorian after it; astronomical years). Instants are accepted from the year
// -9999 to 9999; outside that range, or NaN, a routine gives NaN (or empty text).
// Before a zone's first entry the database gives its local mean time; after its
// last listed change (2037 in the database's full form) the zone's own rule for
// later years applies, so daylight saving goes on as announced.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace syzygy {

/// A zone that cannot be used: an unknown name, a bad offset, or no time-zone
/// database on this system. what() names the zone as the user gave it.
class TimeZoneError : public std::runtime_error {
 public:
  TimeZoneError(std::string zone, const std::string& message);
  /// The zone's text as given.
  const std::string& zone() const noexcept { return zone_; }

 private:
  std::string zone_;
};

/// The civil time of an instant in a zone.
struct LocalTime {
  int year, month;          // astronomical year; month 1..12
  int day, hour, minute;    // day 1..31, hour 0..23, minute 0..59
  double second;            // [0, 60); NaN for an instant out of range
  double offset_s;          // local time minus UT, seconds; NaN out of range
  std::string abbreviation; // "CEST", "EST", "+0545" (the database's own), "UTC+05:30" (fixed)
  bool daylight_saving;     // whether the zone is on summer time
};

/// A local day as UT instants: [begin, end). Its length is 24 hours, or 23 or
/// 25 across a change of daylight saving (other lengths where a zone changed
/// its standard offset). A day whose local midnight was skipped begins at the
/// change.
struct LocalDay {
  double begin_jd_ut;
  double end_jd_ut;
};

/// A time zone: immutable once made, and cheap to copy; one value may be used
/// from any number of threads.
class TimeZone {
 public:
  /// The zone the user's text names: a database name ("Europe/Oslo",
  /// "America/New_York", "UTC") or a fixed offset in hours east of Greenwich
  /// ("-5", "+5.5", "5.75"; -14..14, a whole number of minutes). Throws
  /// TimeZoneError naming the text when the name is unknown, the offset is out
  /// of range, or the system has no time-zone database.
  static TimeZone named(std::string_view text);

  /// A fixed offset in hours (-14..14, a whole number of minutes); throws
  /// TimeZoneError otherwise.
  static TimeZone fixed_hours(double hours);

  /// The text the zone was made from ("Europe/Oslo", "-5").
  const std::string& name() const noexcept;
  /// Whether this is a fixed offset rather than a database zone.
  bool is_fixed() const noexcept;

  /// Local time minus UT at the instant, in seconds (NaN out of range).
  double offset_s(double jd_ut) const;
  /// The zone's abbreviation at the instant ("CEST", "EST", "+0530"; for a
  /// fixed offset "UTC", "UTC-05:00", "UTC+05:30"); empty out of range.
  std::string abbreviation(double jd_ut) const;
  /// The local date, time of day, offset and abbreviation of the instant.
  LocalTime local(double jd_ut) const;

  /// The UT instants at which the local day year-month-day begins and ends
  /// (the first instants whose local time reaches its midnight and the next
  /// day's). NaN for a date out of range or not of the calendar.
  LocalDay day(int year, int month, int day) const;
  /// The local day that holds the instant.
  LocalDay day_of(double jd_ut) const;

  /// ISO 8601 local time with the offset, rounded to the second:
  /// "2024-03-31T07:12:00+02:00" (an offset of zero is "+00:00"). Empty out of range.
  std::string iso_local(double jd_ut) const;

  /// The zone's data (its database entry and its rule for later years), opaque.
  struct Impl;

 private:
  explicit TimeZone(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
};

}  // namespace syzygy
