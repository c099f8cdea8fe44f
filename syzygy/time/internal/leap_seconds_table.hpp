#pragma once
// Internal: the leap-second table compiled into the library, written at build
// time by tools/make_leap_seconds.cmake from the build machine's
// leap-seconds.list (the source in the build tree, never edited by hand).

#include <cstddef>

namespace syzygy::internal {

/// One line of a leap-seconds.list: from ntp seconds (counted from
/// 1900-01-01T00:00:00 UTC, always a UTC midnight), TAI - UTC is tai_minus_utc
/// seconds.
struct LeapSecondRow {
  long long ntp;
  long long tai_minus_utc;
};

extern const LeapSecondRow built_in_leap_second_rows[];
extern const std::size_t built_in_leap_second_count;
/// The list's last update and expiry (NTP seconds); updated is 0 when the list
/// gave none.
extern const long long built_in_leap_seconds_updated_ntp;
extern const long long built_in_leap_seconds_expiry_ntp;
/// The file the table was made from, on the build machine.
extern const char built_in_leap_seconds_source[];

}  // namespace syzygy::internal
