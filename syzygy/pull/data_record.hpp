#pragma once
// The records and the site header of a data file of dated records, as the
// gravity program and the Python package read them: the parsing of each line
// into values and the checks those values pass before any computation.
//
// A data file is text, one item per line (a line feed ends a line; a carriage
// return before it is dropped):
//   line 1  the site header  WORD LATITUDE WORD LONGITUDE WORD ZONE [NOTE]
//   line 2  the titles of the columns (free text)
//   then    records          DATE HOUR EXTRA_HOURS [ANY FURTHER TEXT]
// Fields are separated by blanks (space, tab, carriage return, vertical tab,
// form feed). Blank lines are skipped.
//
// Every number is one whole decimal token: an optional sign, digits with at
// most one decimal point, then an optional exponent (e or E, optional sign,
// digits); the token ends at a blank or at the end of the line. Hexadecimal,
// inf, nan, a dangling exponent (1e), a comma (2,5) or trailing letters (0abc)
// make the line something other than a record or a site.
//
// Units and conventions of the file (not those of the library's interfaces):
//   latitude   dd.mmss, north positive
//   longitude  dd.mmss, WEST positive (east of Greenwich is negative)
//   zone       hours east of Greenwich: local civil time minus UT (Paris +1,
//              New York -5)
//   date       YYMMDD (a two-digit year, always of the 1900s) or YYYYMMDD
//              (year 100 to 9999), local civil date
//   hour       hh.mmss of local civil time, 0 <= hh < 24
//   extra      hours added to the Moon's instant alone
// Dates are of the Julian calendar up to 1582 October 4 and of the Gregorian
// from October 15; the days between do not exist.

#include <optional>
#include <string>
#include <string_view>

namespace syzygy {

/// The scale a packed dd.mmss or hh.mmss value of the file gets before it is
/// split, as a typed answer gets it: 1 + 5 units in the last place, so that
/// 48.3 splits as 48 degrees 30 minutes rather than one unit low.
inline constexpr double packed_scale = 1.000000000000001;

/// One record of a data file.
struct DataRecord {
  long date;           ///< YYMMDD or YYYYMMDD as an integer (local civil date)
  double hour;         ///< local civil time, hh.mmss
  double extra_hours;  ///< hours added to the Moon's instant (hours, |x| <= 1e6)
  int date_digits = 0; ///< digits of the date as written, 6 or 8 (0: not from a file)
};

/// The site as written in a data file's header (the file's conventions).
struct DataSite {
  double latitude;    ///< dd.mmss, north positive
  double longitude;   ///< dd.mmss, WEST positive
  double zone_hours;  ///< hours east of Greenwich (local time minus UT)
  std::string note;   ///< the text after the zone, blanks before it dropped
};

/// The characters that separate fields: space, tab, CR, VT, FF.
inline constexpr std::string_view field_blanks = " \t\r\v\f";

/// A whole decimal token as a double (see the rule above), correctly rounded;
/// nothing when the token is not one, or overflows to infinity.
std::optional<double> parse_decimal(std::string_view token);

// The two-digit-year rule.

/// The first year of a two-digit (YYMMDD) date: YY is read as 1900 + YY.
inline constexpr long two_digit_year_base = 1900;

/// Whether a date integer is of the YYMMDD form (its year part below 100).
constexpr bool has_two_digit_year(long date) { return date / 10000 <= 99; }

/// The year of a date integer: 1900 + YY for YYMMDD, YYYY for YYYYMMDD.
constexpr long record_year(long date) {
  return has_two_digit_year(date) ? two_digit_year_base + date / 10000 : date / 10000;
}

/// The date as the packed value YYYY.MMDD the calendar routines split.
double record_date_ymd(long date);

// Records.

/// A record line's record, or the reason the line is not one.
struct RecordParse {
  std::optional<DataRecord> record;
  std::string fault;  ///< empty when record holds a value
};

/// Parses and checks a record line: date of 6 or 8 digits after optional
/// blanks, then the hour and the extra hours as whole decimal tokens; any text
/// after them is ignored. The values pass record_fault. The reason quotes the
/// offending token as written (the caller escapes it for a terminal).
RecordParse parse_record_line(std::string_view line);

/// Checks a record's values: a real calendar date (YYMMDD of the 1900s or
/// YYYYMMDD with a year from 100; February 29 only in leap years; the days of
/// the 1582 reform refused), an hour hh.mmss with 0 <= hh < 24, mm < 60,
/// ss < 60, and finite extra hours within +-1,000,000. The reason, or nothing.
std::optional<std::string> record_fault(const DataRecord& r);

/// A packed sexagesimal value (hh.mmss or dd.mmss) split as the computation
/// splits it (with packed_scale): whole units, minutes and seconds of its
/// absolute value. Only for finite values below 1e9.
struct PackedParts {
  double whole, minutes, seconds;
};
PackedParts split_packed(double value);

// The site header.

/// The site read from a header line, or the reason it could not be read.
struct SiteScan {
  std::optional<DataSite> site;  ///< three numbers read (their ranges not yet checked)
  std::string fault;             ///< why not, e.g. "latitude 35,4122 is not a decimal number"
};

/// Reads a header line: a word, the latitude, a word, the longitude, a word,
/// the zone, then an optional note to the end of the line.
SiteScan scan_site_header(std::string_view line);

/// Checks a site's values: latitude (dd.mmss) within +-90 degrees, longitude
/// (dd.mmss) within +-180 degrees, packed minutes and seconds below 60, zone
/// within -14..+14 hours. The reason names the value as read: "latitude
/// 35.6894 is not dd.mmss (68 minutes)"; nothing when sound.
std::optional<std::string> site_fault(double latitude, double longitude, double zone_hours);

// Likely slips: values that are valid but probably not meant.

/// Hours between a zone and the one the longitude suggests (longitude in
/// degrees west / 15 hours, west negative) beyond which they are said to
/// disagree.
inline constexpr double zone_slip_hours = 3;

/// Whether the site's zone disagrees with its longitude by more than
/// zone_slip_hours (the difference taken modulo 24 hours), as when an east
/// longitude is written positive; the warning text, or nothing.
std::optional<std::string> zone_longitude_slip(const DataSite& site);

/// Years between neighbouring records beyond which a two-digit year is
/// questioned.
inline constexpr long year_slip_years = 50;

/// A warning about one line of a data file: the line's number and the text.
struct LineWarning {
  long line;
  std::string text;
};

/// Watches the records of one file, in the file's order, for two-digit years
/// that are probably not of the 1900s: a YYMMDD date in a file that also holds
/// YYYYMMDD dates, or one whose year is more than year_slip_years from the
/// record before or after it. Each kind is named once per file.
class TwoDigitYearWatch {
 public:
  /// Takes the next record (line: its line number); the warning, naming the
  /// line of the two-digit year, when this record completes a slip.
  std::optional<LineWarning> add(const DataRecord& r, long line);

 private:
  long first_short_line_ = 0, first_long_line_ = 0;  // a YYMMDD and a YYYYMMDD date seen
  long short_year_ = 0;                              // the year of that YYMMDD date
  bool mix_named_ = false, gap_named_ = false;
  long last_line_ = 0, last_year_ = 0;
  bool last_short_ = false, have_last_ = false;
};

}  // namespace syzygy
