// Shared by the subcommands: instants, TIME parsing, ISO and sexagesimal text,
// JSON Lines and the TIME lists.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "app/almanac/almanac.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/events/rise_set_search.hpp"
#include "syzygy/time/centuries.hpp"
#include "syzygy/time/date_text.hpp"
#include "syzygy/time/iso_time.hpp"
#include "syzygy/time/julian.hpp"

namespace almanac {

namespace {

using syzygy::seconds_per_day;
// Julian Day of the Unix epoch. "now" adds the system clock's seconds since then, converted to
// days.
constexpr double jd_unix_epoch = 2440587.5;  // 1970-01-01T00:00Z

// At most 40 characters of text, others than printable ASCII shown as '?'.
std::string excerpt(const std::string& text) {
  // Diagnostics quote at most this many bytes of the offending text, followed by "...".
  constexpr std::size_t shown = 40;
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < shown; ++i)
    out += text[i] >= 0x20 && text[i] < 0x7f ? text[i] : '?';
  if (text.size() > shown) out += "...";
  return out;
}

// Builds messages such as "FROM '2024-13-01': why". Being [[noreturn]], it lets the catch blocks
// of parse_time and parse_year end without a return statement.
[[noreturn]] void bad(const std::string& what, const std::string& text, const char* why) {
  throw UsageError(what + " '" + excerpt(text) + "': " + why);
}

}  // namespace

syzygy::Ut1Source time_source(const Options& opt) {
  // Every instant built by instant_from_ut and instant_from_tt takes its Delta-T through this one
  // source, so --delta-t shifts the UT-to-TT relation of all of them alike.
  return syzygy::Ut1Source::fixed(opt.delta_t_s ? *opt.delta_t_s : NAN);
}

Instant instant_from_ut(const Options& opt, double jd_ut) {
  return Instant::from_ut1(syzygy::JulianDate{jd_ut, 0}, time_source(opt));
}

Instant instant_from_tt(const Options& opt, double jde) {
  return Instant::from_tt(syzygy::JulianDate{jde, 0}, time_source(opt));
}

// Dereferences tz only when has_tz is set, which relies on the two being set together when options
// are read.
const syzygy::TimeZone* local_zone(const Options& opt) { return opt.has_tz ? &*opt.tz : nullptr; }

double parse_time(const std::string& text, const std::string& what) {
  if (text == "now") {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // Example: 1,700,000,000 s since the epoch is 19675.9259 days, giving JD 2460263.4259. This
    // path skips parse_iso_instant and so its checks.
    return jd_unix_epoch + std::chrono::duration<double>(since).count() / seconds_per_day;
  }
  try {
    // The library parser does the format, calendar and year-range checks. Its TimeTextError
    // becomes a UsageError that names the argument's role.
    return syzygy::parse_iso_instant(text);
  } catch (const syzygy::TimeTextError& e) {
    bad(what, text, e.what());
  }
}

int parse_year(const std::string& text, const std::string& what) {
  try {
    return syzygy::parse_year_number(text);
  } catch (const syzygy::TimeTextError& e) {
    bad(what, text, e.what());
  }
}

std::string iso_time(double jd, const char* suffix) { return syzygy::format_iso_instant(jd, suffix); }

std::string iso_date(double jd) { return syzygy::format_iso_date(jd); }

std::string hh_mm(double jd) {
  if (!std::isfinite(jd)) return "--:--";
  // Adding 30 s and then dropping the seconds rounds to the nearest minute: 18:17:45 becomes
  // 18:18:15 and prints "18:18".
  const double rounded = jd + 30 / seconds_per_day;  // to the nearest minute
  // Julian Days begin at noon, so this is the preceding midnight: JD 2460409.26 gives 2460408.5.
  // It is taken after rounding, so 23:59:40 prints 00:00 rather than 24:00.
  const double day0 = std::floor(rounded - 0.5) + 0.5;
  const long long tenths_per_day = 10 * syzygy::whole_seconds_per_day;
  // Works in whole tenths of a second. The modulo wraps a value that rounds to exactly a full day
  // back to 0.
  const long long tenths = std::llround((rounded - day0) * seconds_per_day * 10) % tenths_per_day;
  char buf[64];
  // Hours are tenths / 36000 and minutes are tenths / 600 mod 60. The seconds are dropped, which
  // completes the rounding begun by the 30 s added above.
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", tenths / 36000, tenths / 600 % 60);
  return buf;
}

namespace {
// |x| in units (hours or degrees) as whole units, minutes, seconds with decimals.
void sexagesimal(double units, int decimals, long long& whole, long long& minutes,
                 long long& seconds, long long& frac, long long& scale) {
  // Decimals are capped at 6, so scale is at most 10^6; zero or negative decimals leave scale at
  // 1.
  scale = 1;
  for (int k = 0; k < decimals && k < 6; ++k) scale *= 10;
  // Rounds once, in the smallest printed unit, so carries propagate. With 2 decimals, 0.99999999 h
  // is 359999.996 hundredths, which rounds to 360000 and prints 1h00m00.00s rather than
  // 0h59m60.00s.
  const long long total = std::llround(units * 3600 * static_cast<double>(scale));
  frac = total % scale;
  seconds = total / scale % 60;
  minutes = total / scale / 60 % 60;
  whole = total / scale / 3600;
}
}  // namespace

std::string hms(double radians, int decimals) {
  if (!std::isfinite(radians)) return "NaN";
  // fmod keeps the sign and gives a value in (-24, 24), shifted here into [0, 24). Rounding can
  // still reach 24h00m, which is wrapped to 0 further down.
  double h = std::fmod(radians * syzygy::hours_per_rad, 24.0);
  if (h < 0) h += 24;
  long long w, m, s, f, scale;
  sexagesimal(h, decimals, w, m, s, f, scale);
  if (w >= 24) w -= 24;
  char buf[128];
  if (decimals > 0)
    std::snprintf(buf, sizeof buf, "%2lldh%02lldm%02lld.%0*llds", w, m, s, decimals > 6 ? 6 : decimals, f);
  else
    std::snprintf(buf, sizeof buf, "%2lldh%02lldm%02llds", w, m, s);
  return buf;
}

std::string dms(double radians, int decimals) {
  if (!std::isfinite(radians)) return "NaN";
  const double deg = radians * syzygy::deg_per_rad;
  long long w, m, s, f, scale;
  sexagesimal(std::fabs(deg), decimals, w, m, s, f, scale);
  // The minus sign appears only when some printed digit is nonzero, so -0.00001° at one decimal
  // prints +0°00'00.0".
  const char sign = deg < 0 && (w | m | s | f) != 0 ? '-' : '+';
  char buf[128];
  if (decimals > 0)
    std::snprintf(buf, sizeof buf, "%c%lld°%02lld'%02lld.%0*lld\"", sign, w, m, s, decimals > 6 ? 6 : decimals, f);
  else
    std::snprintf(buf, sizeof buf, "%c%lld°%02lld'%02lld\"", sign, w, m, s);
  return buf;
}

void JsonLine::key(const char* k) {
  // The first key opens the object and later keys add a comma. The closing brace is added only by
  // print or object, so text_ always holds an unclosed object.
  text_ += text_.empty() ? "{\"" : ",\"";
  text_ += k;
  text_ += "\":";
}

JsonLine& JsonLine::str(const char* k, const std::string& value) {
  key(k);
  text_ += '"';
  for (char c : value) {
    // Quotes and backslashes are escaped. Bytes below 0x20 are dropped, which keeps each record on
    // one line; bytes from 0x80 up pass through, so UTF-8 text is kept.
    if (c == '"' || c == '\\') text_ += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) text_ += c;
  }
  text_ += '"';
  return *this;
}

JsonLine& JsonLine::num(const char* k, double value, int decimals) {
  // JSON has no token for NaN or infinity, so such values become null. This is also how missing
  // altitudes and magnitudes reach the output.
  if (!std::isfinite(value)) return null(k);
  key(k);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  text_ += buf;
  return *this;
}

JsonLine& JsonLine::null(const char* k) {
  key(k);
  text_ += "null";
  return *this;
}

JsonLine& JsonLine::instant(const Instant& t, const syzygy::TimeZone* zone) {
  str("ut", iso_time(t.jd_ut1(), "Z"));
  str("tt", iso_time(t.jd_tt(), "TT"));
  // Six decimals of a day is about 0.09 s, close to the one-decimal seconds of the ut and tt
  // strings.
  num("jde", t.jd_tt(), 6);
  if (zone) str("local", zone->iso_local(t.jd_ut1()));
  return *this;
}

JsonLine& JsonLine::object(const char* k, const JsonLine& members) {
  key(k);
  // members.text_ is itself unclosed, so appending it and one "}" closes the inner object; a
  // members line with no keys gives "{}".
  text_ += members.text_.empty() ? "{" : members.text_;
  text_ += "}";
  return *this;
}

// Adds the outer object's closing brace, so an empty JsonLine prints "{}".
void JsonLine::print() const { std::printf("%s}\n", text_.empty() ? "{" : text_.c_str()); }

namespace {

// "UT+1 h" for a fixed offset, the name for a zone of the database.
std::string zone_text(const Options& opt) {
  if (!opt.has_tz) return "UT";
  if (!opt.tz->is_fixed()) return opt.tz->name();
  char buf[48];
  // A fixed zone's offset is read at JD 2451545.0. "%+g" prints -4 hours as "UT-4 h" and 5.5 hours
  // as "UT+5.5 h".
  std::snprintf(buf, sizeof buf, "UT%+g h", opt.tz->offset_s(2451545.0) / 3600);
  return buf;
}

}  // namespace

void print_time_scale_note(const Options& opt) {
  if (opt.has_tz)
    std::printf("# Times UT; local time %s\n", zone_text(opt).c_str());
  else
    std::printf("# Times UT\n");
}

std::string local_column_title(const Options& opt) { return "local (" + zone_text(opt) + ")"; }

std::string local_time(const Options& opt, double jd_ut) {
  // Without --tz, or for a NaN instant, the result is an empty string, so the local column stays
  // blank.
  if (!std::isfinite(jd_ut) || !opt.has_tz) return "";
  const double local = jd_ut + opt.tz->offset_s(jd_ut) / seconds_per_day;
  if (!std::isfinite(local)) return "";
  // The date is taken at local + 30 s so it agrees with hh_mm's rounding: 23:59:40 local prints
  // the next day's date with 00:00.
  std::string text = iso_date(local + 30 / seconds_per_day) + " " + hh_mm(local);
  if (!opt.tz->is_fixed()) text.append(" ").append(opt.tz->abbreviation(jd_ut));
  return text;
}

const syzygy::TimeZone& zone(const Options& opt) {
  // Built once, on first use, and returned by reference, so callers can hold one TimeZone
  // reference whether or not --tz was given.
  static const syzygy::TimeZone ut = syzygy::TimeZone::fixed_hours(0);
  return opt.has_tz ? *opt.tz : ut;
}

std::string local_hh_mm(const Options& opt, double jd_ut) {
  if (!std::isfinite(jd_ut)) return "--:--";
  const syzygy::TimeZone& z = zone(opt);
  // The offset is taken at the UT instant and added before hh_mm rounds, so the minute rounding
  // happens in local time.
  std::string text = hh_mm(jd_ut + z.offset_s(jd_ut) / seconds_per_day);
  if (!z.is_fixed()) text.append(" ").append(z.abbreviation(jd_ut));
  return text;
}

std::vector<syzygy::LocalDay> row_days(const Options& opt, std::size_t first, long max_days) {
  const double from = parse_time(opt.args[first], "FROM");
  const bool has_to = opt.args.size() > first + 1;
  const double to = has_to ? parse_time(opt.args[first + 1], "TO") : NAN;
  // The negated comparison also rejects equal times.
  if (has_to && !(from < to))
    throw UsageError("TO '" + opt.args[first + 1] + "': not after FROM '" + opt.args[first] + "'");
  // FROM's date: the calendar date of its text, whatever its time of day.
  const double date = std::floor(from - 0.5) + 0.5;
  // The number of days from FROM's midnight to TO, rounded up. FROM 2024-04-08 and TO 2024-04-15
  // give 7 days (the 8th to the 14th); TO 2024-04-15T06:00 gives 7.25, rounded up to 8, which adds
  // the 15th.
  const double count = has_to ? std::max(1.0, std::ceil(to - date)) : 1;
  // The bound is checked while count is still a double, before the conversion to long for
  // local_days.
  if (count > static_cast<double>(max_days))
    throw UsageError("TO '" + opt.args[first + 1] + "': more than " + std::to_string(max_days) +
                     " days after FROM");
  syzygy::DateTime d{};
  // date is a midnight, so the day comes back whole and lround only removes floating-point noise.
  syzygy::calendar_from_jd(date, d);
  std::vector<syzygy::LocalDay> days =
      syzygy::local_days(zone(opt), d.year, d.month, static_cast<int>(std::lround(d.day)), static_cast<long>(count));
  if (days.empty())  // a date the zone skipped, and only that
    throw UsageError("FROM '" + opt.args[first] + "': no such local day in time zone '" + zone(opt).name() + "'");
  return days;
}

void expect_args(const Options& opt, std::size_t min, std::size_t max) {
  if (opt.args.size() < min || opt.args.size() > max) {
    char buf[96];
    // When min equals max the message gives an exact count, e.g. "physical: expects 2 arguments,
    // got 3".
    if (min == max)
      std::snprintf(buf, sizeof buf, "%s: expects %zu argument%s, got %zu", opt.command.c_str(),
                    min, min == 1 ? "" : "s", opt.args.size());
    else
      std::snprintf(buf, sizeof buf, "%s: expects %zu to %zu arguments, got %zu",
                    opt.command.c_str(), min, max, opt.args.size());
    throw UsageError(buf);
  }
}

std::vector<double> collect_times(const Options& opt, std::size_t first, int& status) {
  std::vector<double> times;
  // TIMEs on the command line come first in the result, and the first bad one throws a UsageError
  // before the file is opened.
  for (std::size_t k = first; k < opt.args.size(); ++k) times.push_back(parse_time(opt.args[k], "TIME"));
  if (opt.input_file.empty()) {
    if (times.empty()) throw UsageError(opt.command + ": expects at least one TIME");
    return times;
  }
  const std::string name = opt.input_file.string();
  std::error_code ec;
  // ec absorbs errors here. A path that cannot be examined falls through to fopen, whose errno
  // message then reports the problem.
  if (std::filesystem::is_directory(opt.input_file, ec))
    throw std::runtime_error(name + ": is a folder, not a file of times");
  // The unique_ptr closes the file on every exit, including each throw below.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(name.c_str(), "r"), &std::fclose);
  if (!in) throw std::runtime_error(name + ": " + std::strerror(errno));
  std::string line;
  long line_no = 0;
  for (LineRead r; (r = read_bounded_line(in.get(), line)) != LineRead::end;) {
    // Every physical line is counted, including blank, comment and over-long ones, so FILE:LINE
    // matches the line's place in the file.
    ++line_no;
    const std::string at = name + ":" + std::to_string(line_no);
    // An unending line is fatal, since reading on might never finish. An over-long line that does
    // end is only reported and skipped.
    if (r == LineRead::endless)
      throw std::runtime_error(at + ": line longer than " + std::to_string(max_input_line) +
                               " bytes with no end in sight; the rest of the file is not read");
    if (r == LineRead::too_long) {
      syzygy::front_end::print_diagnostic(
          "almanac", at + ": line longer than " + std::to_string(max_input_line) + " bytes");
      status = exit_failure;
      continue;
    }
    // Trims spaces, tabs and CR at both ends, so files with CRLF endings parse. '#' starts a
    // comment only as the first non-blank character.
    const std::size_t a = line.find_first_not_of(" \t\r");
    if (a == std::string::npos || line[a] == '#') continue;
    const std::size_t b = line.find_last_not_of(" \t\r");
    // Checked before each push, so the result never exceeds max_input_times values; TIMEs from the
    // command line count toward the bound.
    if (times.size() >= max_input_times)
      throw std::runtime_error(at + ": more than " + std::to_string(max_input_times) + " times");
    try {
      times.push_back(parse_time(line.substr(a, b - a + 1), "TIME"));
    } catch (const UsageError& e) {
      syzygy::front_end::print_diagnostic("almanac", at + ": " + e.what());
      status = exit_failure;
    }
  }
  // getc also returns EOF on a read error, so the loop's end can mean a failure; ferror tells the
  // two apart.
  if (std::ferror(in.get())) throw std::runtime_error(name + ": read error: " + std::strerror(errno));
  // Nothing to compute and nothing said yet (bad lines were): said, rather
  // than an empty table with status 0.
  if (times.empty() && status == exit_ok)
    throw UsageError("--input-file '" + name + "': no TIME in the file" +
                     (line_no > 0 ? " (only blank lines and comments)" : " (it is empty)") +
                     ", and none on the command line");
  return times;
}

LineRead read_bounded_line(std::FILE* in, std::string& line, std::size_t limit, std::size_t skip_limit) {
  line.clear();
  // Returns end only when no byte at all is left, so a last line without a '\n' is still returned
  // as a line.
  int c = std::getc(in);
  if (c == EOF) return LineRead::end;
  std::size_t skipped = 0;
  bool too_long = false;
  for (; c != EOF && c != '\n'; c = std::getc(in)) {
    if (!too_long) {
      // Keeps up to limit bytes. The next byte sets too_long and frees the buffer, so a huge line
      // does not hold its memory.
      if (line.size() < limit) {
        line += static_cast<char>(c);
        continue;
      }
      too_long = true;
      line.clear();
      line.shrink_to_fit();
    }
    // Counting starts with the first byte past limit, so a line gives up as endless at byte limit
    // + skip_limit + 1. A line of exactly limit + skip_limit bytes is reported as too_long.
    if (++skipped > skip_limit) return LineRead::endless;
  }
  return too_long ? LineRead::too_long : LineRead::line;
}

}  // namespace almanac

namespace almanac {
std::string col(const std::string& text, int width) {
  int shown = 0;
  // Counts the bytes that are not UTF-8 continuation bytes, one per code point: "+12.3°" is 7
  // bytes but 6 columns.
  for (unsigned char c : text) shown += (c & 0xC0) != 0x80;  // count code points
  const int w = width < 0 ? -width : width;
  // Text already at or past the width is returned whole, never cut.
  if (shown >= w) return text;
  const std::string fill(static_cast<std::size_t>(w - shown), ' ');
  // A negative width right-aligns: col("az", -6) gives "    az".
  return width < 0 ? fill + text : text + fill;
}
}  // namespace almanac

namespace almanac {
// Reads args[first + 1] without a check, so the caller must have ensured two arguments, as
// cmd_eclipses does with expect_args(opt, 2, 2).
void parse_range(const Options& opt, std::size_t first, double& from, double& to) {
  from = parse_time(opt.args[first], "FROM");
  to = parse_time(opt.args[first + 1], "TO");
  if (!(from < to))
    throw UsageError("TO '" + opt.args[first + 1] + "': not after FROM '" + opt.args[first] + "'");
}

void print_event_header(const Options& opt, const std::string& columns) {
  print_time_scale_note(opt);
  // "2024-04-08T18:17:16.3Z" has 22 characters and its TT form 23. The widths 23 and 24 leave one
  // column for a year sign or a fifth year digit.
  std::printf("%s  %s  %s", col("UT", 23).c_str(), col("TT", 24).c_str(), columns.c_str());
  if (opt.has_tz) std::printf("  %s", local_column_title(opt).c_str());
  std::printf("\n");
}

void print_event_row(const Options& opt, const Instant& t, const std::string& columns) {
  // Padding is for a following column only.
  const std::string text = opt.has_tz ? columns : columns.substr(0, columns.find_last_not_of(' ') + 1);
  std::printf("%s  %s  %s", col(iso_time(t.jd_ut1(), "Z"), 23).c_str(), col(iso_time(t.jd_tt(), "TT"), 24).c_str(),
              text.c_str());
  if (opt.has_tz) std::printf("  %s", local_time(opt, t.jd_ut1()).c_str());
  std::printf("\n");
}
}  // namespace almanac

namespace almanac {
std::string site_text(const Site& site) {
  // fmod keeps the sign, giving a value in (-360, 360), and the two corrections fold it into
  // -180..180: 190 becomes -170 and -200 becomes 160. The latitude is printed as given.
  double lon = std::fmod(site.longitude_deg, 360.0);
  if (lon > 180) lon -= 360;
  if (lon < -180) lon += 360;
  // The hemisphere of what is printed: -0.00001 reads 0.0000°N.
  const auto part = [](double deg, char positive, char negative) {
    char buf[48];
    const double shown = std::round(std::fabs(deg) * 1e4) / 1e4;
    std::snprintf(buf, sizeof buf, "%.4f°%c", shown, deg < 0 && shown > 0 ? negative : positive);
    return std::string(buf);
  };
  return part(site.latitude_deg, 'N', 'S') + " " + part(lon, 'E', 'W');
}
}  // namespace almanac
