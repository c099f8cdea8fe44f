// Shared by the subcommands: instants, TIME parsing, ISO and sexagesimal text,
// JSON Lines and the TIME lists.

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "app/almanac/almanac.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/time/centuries.hpp"
#include "syzygy/time/date_text.hpp"
#include "syzygy/time/julian.hpp"

namespace almanac {

namespace {

constexpr double seconds_per_day = 86400;
constexpr double jd_unix_epoch = 2440587.5;  // 1970-01-01T00:00Z

// Reads exactly n digits at s[i], advancing i; false if they are not there.
bool digits(const std::string& s, std::size_t& i, std::size_t n, int& value) {
  value = 0;
  for (std::size_t k = 0; k < n; ++k, ++i) {
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

// At most 40 characters of text, others than printable ASCII shown as '?'.
std::string excerpt(const std::string& text) {
  constexpr std::size_t shown = 40;
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < shown; ++i)
    out += text[i] >= 0x20 && text[i] < 0x7f ? text[i] : '?';
  if (text.size() > shown) out += "...";
  return out;
}

[[noreturn]] void bad(const std::string& what, const std::string& text, const char* why) {
  throw UsageError(what + " '" + excerpt(text) + "': " + why);
}

void check_year(int year, const std::string& what, const std::string& text) {
  if (year < first_year || year > last_year)
    bad(what, text, "year outside the served years -1999..3000");
}

}  // namespace

double Instant::T_tt() const { return syzygy::julian_centuries(jde()); }
double Instant::T_ut() const { return syzygy::julian_centuries(jd_ut); }

Instant instant_from_ut(const Options& opt, double jd_ut) {
  const double dt = opt.delta_t_s ? *opt.delta_t_s : syzygy::delta_t(syzygy::julian_centuries(jd_ut));
  return {jd_ut, dt};
}

Instant instant_from_tt(const Options& opt, double jde) {
  // Delta-T changes by well under a second a day: one step from the TT instant is enough.
  const double dt = opt.delta_t_s ? *opt.delta_t_s : syzygy::delta_t(syzygy::julian_centuries(jde));
  return {jde - dt / seconds_per_day, dt};
}

double parse_time(const std::string& text, const std::string& what) {
  if (text == "now") {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return jd_unix_epoch + std::chrono::duration<double>(since).count() / seconds_per_day;
  }
  const char* form = "not a time of the form YYYY-MM-DD[THH:MM[:SS[.s]]][Z]";
  std::size_t i = 0;
  int sign = 1;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) sign = text[i++] == '-' ? -1 : 1;
  // The year: four digits, or five or six with a sign.
  std::size_t n = 0;
  while (i + n < text.size() && n < 7 && text[i + n] >= '0' && text[i + n] <= '9') ++n;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, whole_second = 0;
  double fraction = 0;
  if (n < 4 || n > 6 || !digits(text, i, n, year)) bad(what, text, form);
  year *= sign;
  if (i >= text.size() || text[i++] != '-' || !digits(text, i, 2, month) ||
      i >= text.size() || text[i++] != '-' || !digits(text, i, 2, day))
    bad(what, text, form);
  if (i < text.size() && text[i] == 'T') {
    ++i;
    if (!digits(text, i, 2, hour) || i >= text.size() || text[i++] != ':' ||
        !digits(text, i, 2, minute))
      bad(what, text, form);
    if (i < text.size() && text[i] == ':') {
      ++i;
      if (!digits(text, i, 2, whole_second)) bad(what, text, form);
      if (i < text.size() && text[i] == '.') {
        ++i;
        double scale = 0.1;
        const std::size_t start = i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
          if (i - start < 9) fraction += (text[i] - '0') * scale;  // nanoseconds at most
        if (i == start) bad(what, text, form);
      }
    }
  }
  if (i < text.size() && text[i] == 'Z') ++i;
  if (i != text.size()) bad(what, text, form);
  check_year(year, what, text);
  if (!syzygy::is_calendar_date(year, month, day))
    bad(what, text, "not a calendar date (Julian calendar to 1582-10-04, Gregorian from 1582-10-15)");
  if (hour > 23 || minute > 59 || whole_second > 59) bad(what, text, "not a time of day");
  const double hours = hour + minute / 60.0 + (whole_second + fraction) / 3600.0;
  // The day's midnight first: the calendar switch looks at the day with its fraction.
  const double jd = syzygy::julian_day(syzygy::CalendarDate{year, month, static_cast<double>(day)}) + hours / 24;
  // A Julian Day near 3000 resolves about 40 microseconds: the last ones of the
  // year round to the first instant of the next, which is not served.
  if (jd >= syzygy::julian_day(syzygy::CalendarDate{last_year + 1, 1, 1.0}))
    bad(what, text, "the instant rounds to the first of 3001, outside the served years -1999..3000");
  return jd;
}

int parse_year(const std::string& text, const std::string& what) {
  std::size_t i = 0;
  int sign = 1;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) sign = text[i++] == '-' ? -1 : 1;
  const std::size_t n = text.size() - i;
  int year = 0;
  if (n < 1 || n > 6 || !digits(text, i, n, year)) bad(what, text, "not a year number");
  year *= sign;
  check_year(year, what, text);
  return year;
}

namespace {
// Calendar date of the midnight day0 (a JD ending in .5) and the tenths of a
// second after it (rounded, or truncated when truncate is set), with the carry
// into the next day done.
void split_tenths(double jd, syzygy::DateTime& date, long long& tenths, bool truncate = false) {
  double day0 = std::floor(jd - 0.5) + 0.5;
  const double t = (jd - day0) * seconds_per_day * 10;
  tenths = truncate ? static_cast<long long>(std::floor(t)) : std::llround(t);
  if (tenths >= 864000) {
    day0 += 1;
    tenths -= 864000;
  }
  syzygy::calendar_from_jd(day0, date);
  date.day = std::floor(date.day + 1e-6);
}

std::string year_text(int year) {
  char buf[16];
  if (year < 0 || year > 9999)
    std::snprintf(buf, sizeof buf, "%c%04d", year < 0 ? '-' : '+', std::abs(year));
  else
    std::snprintf(buf, sizeof buf, "%04d", year);
  return buf;
}
}  // namespace

std::string iso_time(double jd, const char* suffix) {
  if (!std::isfinite(jd)) return "";
  syzygy::DateTime d;
  long long tenths;
  split_tenths(jd, d, tenths);
  // An instant of the last served year is never written as one of the year
  // after, which a TIME argument refuses: its seconds are truncated instead.
  if (d.year > last_year) {
    syzygy::DateTime t;
    long long truncated;
    split_tenths(jd, t, truncated, true);
    if (t.year <= last_year) {
      d = t;
      tenths = truncated;
    }
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "-%02d-%02dT%02lld:%02lld:%02lld.%lld%s", d.month,
                static_cast<int>(d.day), tenths / 36000, tenths / 600 % 60, tenths / 10 % 60,
                tenths % 10, suffix);
  return year_text(d.year) + buf;
}

std::string iso_date(double jd) {
  syzygy::DateTime d;
  long long tenths;
  split_tenths(jd, d, tenths);
  char buf[16];
  std::snprintf(buf, sizeof buf, "-%02d-%02d", d.month, static_cast<int>(d.day));
  return year_text(d.year) + buf;
}

std::string hh_mm(double jd) {
  if (!std::isfinite(jd)) return "--:--";
  const double rounded = jd + 30 / seconds_per_day;  // to the nearest minute
  syzygy::DateTime d;
  long long tenths;
  split_tenths(rounded, d, tenths);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", tenths / 36000, tenths / 600 % 60);
  return buf;
}

namespace {
// |x| in units (hours or degrees) as whole units, minutes, seconds with decimals.
void sexagesimal(double units, int decimals, long long& whole, long long& minutes,
                 long long& seconds, long long& frac, long long& scale) {
  scale = 1;
  for (int k = 0; k < decimals && k < 6; ++k) scale *= 10;
  const long long total = std::llround(units * 3600 * static_cast<double>(scale));
  frac = total % scale;
  seconds = total / scale % 60;
  minutes = total / scale / 60 % 60;
  whole = total / scale / 3600;
}
}  // namespace

std::string hms(double radians, int decimals) {
  if (!std::isfinite(radians)) return "NaN";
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
  const char sign = deg < 0 && (w | m | s | f) != 0 ? '-' : '+';
  char buf[128];
  if (decimals > 0)
    std::snprintf(buf, sizeof buf, "%c%lld°%02lld'%02lld.%0*lld\"", sign, w, m, s, decimals > 6 ? 6 : decimals, f);
  else
    std::snprintf(buf, sizeof buf, "%c%lld°%02lld'%02lld\"", sign, w, m, s);
  return buf;
}

void JsonLine::key(const char* k) {
  text_ += text_.empty() ? "{\"" : ",\"";
  text_ += k;
  text_ += "\":";
}

JsonLine& JsonLine::str(const char* k, const std::string& value) {
  key(k);
  text_ += '"';
  for (char c : value) {
    if (c == '"' || c == '\\') text_ += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) text_ += c;
  }
  text_ += '"';
  return *this;
}

JsonLine& JsonLine::num(const char* k, double value, int decimals) {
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

JsonLine& JsonLine::instant(const Instant& t) {
  str("ut", iso_time(t.jd_ut, "Z"));
  str("tt", iso_time(t.jde(), "TT"));
  return num("jde", t.jde(), 6);
}

void JsonLine::print() const { std::printf("%s}\n", text_.empty() ? "{" : text_.c_str()); }

void print_time_scale_note(const Options& opt) {
  if (opt.has_tz)
    std::printf("# Times UT; local time UT%+g h\n", opt.tz_hours);
  else
    std::printf("# Times UT\n");
}

std::string local_column_title(const Options& opt) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "local (UT%+g h)", opt.tz_hours);
  return buf;
}

std::string local_time(const Options& opt, double jd_ut) {
  if (!std::isfinite(jd_ut)) return "";
  const double local = jd_ut + opt.tz_hours / 24;
  return iso_date(local + 30 / seconds_per_day) + " " + hh_mm(local);
}

void expect_args(const Options& opt, std::size_t min, std::size_t max) {
  if (opt.args.size() < min || opt.args.size() > max) {
    char buf[96];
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
  for (std::size_t k = first; k < opt.args.size(); ++k) times.push_back(parse_time(opt.args[k], "TIME"));
  if (opt.input_file.empty()) {
    if (times.empty()) throw UsageError(opt.command + ": expects at least one TIME");
    return times;
  }
  const std::string name = opt.input_file.string();
  std::error_code ec;
  if (std::filesystem::is_directory(opt.input_file, ec))
    throw std::runtime_error(name + ": is a folder, not a file of times");
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(name.c_str(), "r"), &std::fclose);
  if (!in) throw std::runtime_error(name + ": " + std::strerror(errno));
  std::string line;
  long line_no = 0;
  for (LineRead r; (r = read_bounded_line(in.get(), line)) != LineRead::end;) {
    ++line_no;
    const std::string at = name + ":" + std::to_string(line_no);
    if (r == LineRead::endless)
      throw std::runtime_error(at + ": line longer than " + std::to_string(max_input_line) +
                               " bytes with no end in sight; the rest of the file is not read");
    if (r == LineRead::too_long) {
      std::fprintf(stderr, "almanac: %s: line longer than %zu bytes\n", at.c_str(), max_input_line);
      status = exit_failure;
      continue;
    }
    const std::size_t a = line.find_first_not_of(" \t\r");
    if (a == std::string::npos || line[a] == '#') continue;
    const std::size_t b = line.find_last_not_of(" \t\r");
    if (times.size() >= max_input_times)
      throw std::runtime_error(at + ": more than " + std::to_string(max_input_times) + " times");
    try {
      times.push_back(parse_time(line.substr(a, b - a + 1), "TIME"));
    } catch (const UsageError& e) {
      std::fprintf(stderr, "almanac: %s: %s\n", at.c_str(), e.what());
      status = exit_failure;
    }
  }
  if (std::ferror(in.get())) throw std::runtime_error(name + ": read error: " + std::strerror(errno));
  return times;
}

LineRead read_bounded_line(std::FILE* in, std::string& line, std::size_t limit, std::size_t skip_limit) {
  line.clear();
  int c = std::getc(in);
  if (c == EOF) return LineRead::end;
  std::size_t skipped = 0;
  bool too_long = false;
  for (; c != EOF && c != '\n'; c = std::getc(in)) {
    if (!too_long) {
      if (line.size() < limit) {
        line += static_cast<char>(c);
        continue;
      }
      too_long = true;
      line.clear();
      line.shrink_to_fit();
    }
    if (++skipped > skip_limit) return LineRead::endless;
  }
  return too_long ? LineRead::too_long : LineRead::line;
}

}  // namespace almanac

namespace almanac {
std::string col(const std::string& text, int width) {
  int shown = 0;
  for (unsigned char c : text) shown += (c & 0xC0) != 0x80;  // count code points
  const int w = width < 0 ? -width : width;
  if (shown >= w) return text;
  const std::string fill(static_cast<std::size_t>(w - shown), ' ');
  return width < 0 ? fill + text : text + fill;
}
}  // namespace almanac

namespace almanac {
void parse_range(const Options& opt, std::size_t first, double& from, double& to) {
  from = parse_time(opt.args[first], "FROM");
  to = parse_time(opt.args[first + 1], "TO");
  if (!(from < to))
    throw UsageError("TO '" + opt.args[first + 1] + "': not after FROM '" + opt.args[first] + "'");
}

void print_event_header(const Options& opt, const std::string& columns) {
  print_time_scale_note(opt);
  std::printf("%s  %s  %s", col("UT", 23).c_str(), col("TT", 24).c_str(), columns.c_str());
  if (opt.has_tz) std::printf("  %s", local_column_title(opt).c_str());
  std::printf("\n");
}

void print_event_row(const Options& opt, const Instant& t, const std::string& columns) {
  // Padding is for a following column only.
  const std::string text = opt.has_tz ? columns : columns.substr(0, columns.find_last_not_of(' ') + 1);
  std::printf("%s  %s  %s", col(iso_time(t.jd_ut, "Z"), 23).c_str(),
              col(iso_time(t.jde(), "TT"), 24).c_str(), text.c_str());
  if (opt.has_tz) std::printf("  %s", local_time(opt, t.jd_ut).c_str());
  std::printf("\n");
}
}  // namespace almanac
