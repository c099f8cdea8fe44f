#pragma once
// Validation of the gravity data file's site header and records, before any
// of their values reach the computation. Each check returns the reason a value
// is refused, as a short text, or nothing when it is sound.

#include <optional>
#include <string>
#include <string_view>

#include "app/gravity/record.hpp"

namespace gravity {

/// A packed sexagesimal value (hh.mmss or dd.mmss) split as the computation
/// splits it (with the console answers' scale): whole units, minutes and
/// seconds of its absolute value. Only for finite values below 1e9.
struct PackedParts {
  double whole, minutes, seconds;
};
PackedParts split_packed(double value);

/// Whether a record line's date field is 6 or 8 digits (after optional blanks)
/// followed by white space; the reason when not.
std::optional<std::string> check_date_text(std::string_view line);

/// Checks a parsed record: a real calendar date (YYMMDD of the 1900s or
/// YYYYMMDD with a year from 100; month 1..12, day within the month, February
/// 29 only in leap years: Julian calendar to 1582 October 4, Gregorian from
/// October 15, the days between do not exist), an hour hh.mmss with
/// 0 <= hh < 24, mm < 60, ss < 60, and finite extra hours within +-1,000,000.
std::optional<std::string> check_record(const Record& r);

/// Both checks on a record line and its parsed values.
std::optional<std::string> validate_record(std::string_view line, const Record& r);

/// Checks the site read from the header: latitude (dd.mmss) within +-90
/// degrees, longitude (dd.mmss) within +-180 degrees, packed minutes and
/// seconds below 60, time zone (hours) within -14..+14. The reason names the
/// value as read: "latitude 35.6894 is not dd.mmss (68 minutes)".
std::optional<std::string> check_site(double latitude, double longitude, double zone_hours);

}  // namespace gravity
