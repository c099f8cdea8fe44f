#pragma once
// almanac: options, instants, date parsing and the two output forms (aligned
// tables, JSON Lines) shared by the subcommands.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/common/front_end.hpp"
#include "syzygy/time/instant.hpp"
#include "syzygy/core/constants.hpp"
#include "syzygy/time/iso_time.hpp"
#include "syzygy/time/time_zone.hpp"

namespace almanac {

using syzygy::front_end::exit_ok, syzygy::front_end::exit_failure, syzygy::front_end::exit_usage;

/// Years served: from -1999 (2000 BC) to 3000. Outside them Delta-T is unknown
/// by more than an hour and the truncated planetary and lunar theories drift by
/// arc-minutes.
constexpr int first_year = syzygy::served_first_year, last_year = syzygy::served_last_year;

/// A bad command line: one line naming the argument; exit status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Observer's site: geographic latitude and east longitude (degrees), height (m).
struct Site {
  double latitude_deg;
  double longitude_deg;
  double height_m;
};

/// A site as people write it: "34.6037°S 58.3816°W", four decimals, the
/// longitude brought into -180..180.
std::string site_text(const Site& site);

struct Options {
  std::optional<Site> site;            // --site
  std::optional<syzygy::TimeZone> tz;  // --tz: a zone name or hours east of UT
  bool has_tz = false;                 // whether tz is set
  std::optional<double> delta_t_s;     // --delta-t override, seconds
  bool json = false;                   // --json
  std::filesystem::path terms_dir;     // --terms
  std::filesystem::path ephemeris;     // --ephemeris: a JPL kernel for every place
  std::filesystem::path input_file;    // --input-file: more TIME arguments, one a line
  std::string command;
  std::vector<std::string> args;       // the command's arguments
  double gravimetric_factor = 1;       // tide: --gravimetric-factor
  double tilt_factor = 1;              // tide: --tilt-factor
};

/// Instants are the library's: UT (UT1) and TT, Delta-T from --delta-t or
/// the library's model.
using syzygy::Instant;

/// Where Delta-T comes from: --delta-t, else the library's model.
syzygy::Ut1Source time_source(const Options& opt);
/// The instant of a Julian Day in UT.
Instant instant_from_ut(const Options& opt, double jd_ut);
/// The instant of a Julian Ephemeris Day (TT).
Instant instant_from_tt(const Options& opt, double jde);
/// The --tz zone for the JSON "local", or nullptr without it.
const syzygy::TimeZone* local_zone(const Options& opt);

/// Parses TIME: YYYY-MM-DD[THH:MM[:SS[.s]]][Z] in UT (a year may carry a sign
/// and more than four digits), or "now". Throws UsageError naming what (the
/// argument's role) for a malformed text, a date that is not on the calendar
/// (Julian to 1582 October 4, Gregorian from October 15) or a year outside the
/// served ones. Returns the Julian Day (UT).
double parse_time(const std::string& text, const std::string& what);
/// As parse_time for a bare year number (seasons).
int parse_year(const std::string& text, const std::string& what);

/// ISO 8601 text of a Julian Day, seconds rounded to one decimal: "2024-04-08T18:17:16.3"
/// followed by suffix ("Z" or "TT"). An instant of the last served year whose
/// rounding would carry into the next year has its seconds truncated instead
/// ("3000-12-31T23:59:59.9"), so that what is written is a TIME almanac reads.
std::string iso_time(double jd, const char* suffix);
/// The calendar date part only, "YYYY-MM-DD", of a Julian Day.
std::string iso_date(double jd);
/// Hours:minutes of the day, rounded to the minute: "18:17".
std::string hh_mm(double jd);
/// Sexagesimal text: hours "12h30m45.12s", degrees "+48°30'45.1\"".
std::string hms(double radians, int decimals);
std::string dms(double radians, int decimals);

/// One JSON object, written as one line. Non-finite numbers are written as null.
class JsonLine {
 public:
  JsonLine& str(const char* key, const std::string& value);
  JsonLine& num(const char* key, double value, int decimals);
  JsonLine& null(const char* key);
  /// "ut", "tt", "jde", and "local" in zone when one is given.
  JsonLine& instant(const Instant& t, const syzygy::TimeZone* zone = nullptr);
  /// An object made of another line's members: "key":{...}.
  JsonLine& object(const char* key, const JsonLine& members);
  void print() const;

 private:
  std::string text_;
  void key(const char* k);
};

/// Table header stating the time scale once, then column titles. Local-time
/// column title when --tz was given.
void print_time_scale_note(const Options& opt);
std::string local_column_title(const Options& opt);
/// Local date and time of an instant ("2024-04-08 14:17", with the zone's
/// abbreviation for a zone name: "2024-04-08 14:17 CDT") when --tz was given.
std::string local_time(const Options& opt, double jd_ut);

/// The --tz zone, or UT (a zero offset) without it.
const syzygy::TimeZone& zone(const Options& opt);
/// Local hours:minutes of an instant, to the minute, in the --tz zone (UT
/// without it), followed by the zone's abbreviation for a zone name
/// ("06:28 EDT"); "--:--" for NaN.
std::string local_hh_mm(const Options& opt, double jd_ut);
/// The local days of a FROM [TO] command: from FROM's date (args[first]) up
/// to, not including, TO's date, or through TO's date when TO has a time after
/// midnight; one day without TO. UsageError past max_days days or unless FROM < TO.
std::vector<syzygy::LocalDay> row_days(const Options& opt, std::size_t first, long max_days);

/// The TIME arguments of a command, from args[first..] then --input-file (one a
/// line; blank lines and # comments skipped). A bad TIME on the command line is
/// a UsageError; in the file a bad TIME or a line longer than max_input_line
/// bytes is reported as "almanac: FILE:LINE: ..." on standard error, skipped,
/// and makes status 1. Throws std::runtime_error (status 1) when the file cannot
/// be read, holds more than max_input_times times, or a line runs on for more
/// than max_input_skip bytes past the bound (an endless stream such as
/// /dev/zero). A UsageError naming the file when no TIME is given at all and
/// no line of the file was reported.
std::vector<double> collect_times(const Options& opt, std::size_t first, int& status);

/// Bounds of --input-file: bytes a line, bytes skipped in one over-long line
/// before the file is given up, and times in all.
constexpr std::size_t max_input_line = std::size_t{1} << 20;
constexpr std::size_t max_input_skip = std::size_t{64} << 20;
constexpr std::size_t max_input_times = 10'000'000;

/// One line of in, without its '\n', into line: at most limit bytes are kept.
/// line: a whole line was read; too_long: the line ran past limit and was read
/// to its end (line is left empty); endless: more than skip_limit bytes past
/// limit and still no end of line; end: nothing left to read.
enum class LineRead { line, too_long, endless, end };
LineRead read_bounded_line(std::FILE* in, std::string& line, std::size_t limit = max_input_line,
                           std::size_t skip_limit = max_input_skip);

/// The number of arguments of a command, else UsageError.
void expect_args(const Options& opt, std::size_t min, std::size_t max);

}  // namespace almanac

namespace almanac {
/// text padded with spaces to width display columns (UTF-8 aware), left-aligned,
/// or right-aligned when width is negative.
std::string col(const std::string& text, int width);
}  // namespace almanac

namespace almanac {
/// FROM and TO (Julian Days, UT) from args[first] and args[first + 1]; UsageError
/// unless FROM < TO.
void parse_range(const Options& opt, std::size_t first, double& from, double& to);
/// One event row of a table: UT, TT, then the event's text columns, then local time.
void print_event_row(const Options& opt, const Instant& t, const std::string& columns);
/// The header of such a table.
void print_event_header(const Options& opt, const std::string& columns);
}  // namespace almanac
