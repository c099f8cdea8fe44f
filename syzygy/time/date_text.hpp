#pragma once
// Dates written as text: the packed YYYY.MMDD word read whole and checked
// against the calendar.

#include <optional>
#include <string>
#include <string_view>

#include "syzygy/core/types.hpp"

namespace syzygy {

/// The number of days of month (1..12) in year (astronomical numbering): the
/// Julian calendar's leap years up to 1582, the Gregorian's after it. 0 for a
/// month outside 1..12.
int days_in_month(long year, int month);

/// Whether 1582 October day is one of the days 5..14 dropped by the calendar
/// reform (false for any other year or month).
bool in_calendar_reform(long year, int month, int day);

/// Whether year-month-day is a date of the calendar the library uses: the
/// Julian calendar up to 1582 October 4, the Gregorian from October 15 (the
/// days between do not exist); years are astronomical (0 is 1 BC, leap).
bool is_calendar_date(long year, int month, int day);

/// A date word and its value.
struct DateWord {
  double ymd;         // the value, as split_date takes it
  CalendarDate date;  // year, month, day (the day with the decimals after DD)
};

/// Reads a whole word [sign]YYYY.MMDD[ddd]: an optional sign, 1 to 6 digits of
/// year, a point, two digits of month, two of day, then optional digits that
/// are the day's decimals; nothing else. The date must pass is_calendar_date
/// and its year lie within [min_year, max_year]. On failure returns nothing and
/// puts the reason in *reason when reason is given.
std::optional<DateWord> parse_date_word(std::string_view word, int min_year, int max_year,
                                        std::string* reason = nullptr);

}  // namespace syzygy
