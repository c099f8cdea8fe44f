#pragma once
// Instants as ISO 8601 text in UT: YYYY-MM-DD[THH:MM[:SS[.s]]][Z], read and
// written, over the served years -1999..3000 (Julian calendar to 1582-10-04,
// Gregorian from 1582-10-15; astronomical year numbering, year 0 is 1 BC).

#include <stdexcept>
#include <string>
#include <string_view>

namespace syzygy {

/// The years an instant's text may name: those the library's theories serve.
inline constexpr int served_first_year = -1999;
inline constexpr int served_last_year = 3000;

/// A text that is not an instant or a year: what() says why, without the text
/// ("not a time of the form YYYY-MM-DD[THH:MM[:SS[.s]]][Z]", "not a calendar
/// date ...", "year outside the served years -1999..3000", ...).
class TimeTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The Julian Day (UT) of an instant written YYYY-MM-DD, optionally followed by
/// THH:MM, :SS and a decimal fraction of the second (nanoseconds at most are
/// read), and a closing Z. The year is four digits, or one to six digits after
/// a sign (-500-01-01, +12000 is outside the served years). An instant that
/// rounds to the first of 3001 is refused. Throws TimeTextError.
double parse_iso_instant(std::string_view text);

/// A year number (one to six digits, optionally signed) within the served
/// years. Throws TimeTextError.
int parse_year_number(std::string_view text);

/// The instant jd_ut (Julian Day, UT) written YYYY-MM-DDTHH:MM:SS.s followed by
/// suffix, to the tenth of a second (rounded; within the last tenth of a second
/// of 3000 truncated, so that the text reads back); years beyond 0..9999 with a
/// sign and four digits at least. "" for a value that is not finite.
std::string format_iso_instant(double jd_ut, const char* suffix);

/// The calendar date YYYY-MM-DD of the instant jd_ut, rounded to the tenth of
/// a second first.
std::string format_iso_date(double jd_ut);

}  // namespace syzygy
