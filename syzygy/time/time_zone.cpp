#include "syzygy/time/time_zone.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <date/tz.h>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/types.hpp"
#include "syzygy/time/date_text.hpp"
#include "syzygy/time/internal/zone_rule.hpp"
#include "syzygy/time/julian.hpp"

namespace syzygy {

TimeZoneError::TimeZoneError(std::string zone, const std::string& message)
    : std::runtime_error("time zone '" + zone + "': " + message), zone_(std::move(zone)) {}

namespace {

using Seconds = std::int64_t;  // seconds of UT (or of local time) from 1970-01-01 00:00

constexpr double jd_unix_epoch = 2440587.5;
constexpr Seconds never_before = std::numeric_limits<Seconds>::min();
constexpr Seconds never_after = std::numeric_limits<Seconds>::max();
constexpr const char* zoneinfo_dir = "/usr/share/zoneinfo";  // where the date library reads
constexpr double max_fixed_hours = 14;
constexpr std::size_t max_zone_file_bytes = 1 << 20;  // zone files are a few kilobytes

// Instants accepted: the years -9999 to 9999 of the library's calendar.
const double jd_min = julian_day(CalendarDate{-9999, 1, 1.0});
const double jd_max = julian_day(CalendarDate{10000, 1, 1.0});

bool in_range(double jd) { return jd >= jd_min && jd < jd_max; }

// Seconds of UT from 1970 of a Julian Day. A JD near the present resolves
// some 40 microseconds: a value within 0.1 ms of a whole second is taken as
// that second, so that the instant of a change, or of a midnight, given back
// as a JD still falls on its side of it.
double unix_seconds(double jd) {
  const double s = (jd - jd_unix_epoch) * seconds_per_day;
  const double whole = std::round(s);
  return std::fabs(s - whole) < 1e-4 ? whole : s;
}

Seconds floor_seconds(double jd) { return static_cast<Seconds>(std::floor(unix_seconds(jd))); }

Seconds floor_div(Seconds a, Seconds b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// One stretch of time over which the zone keeps one offset: [begin, end), UT seconds.
struct Segment {
  Seconds begin, end;
  int offset;  // local minus UT, seconds
  bool dst;
  std::string abbreviation;
};

// ---------------------------------------------------------------------------
// The zone's rule for the years after its last listed change: the line that
// ends a zone file, "std offset [dst [offset] ,start[/time],end[/time]]" with
// offsets counted west-positive, e.g. "EST5EDT,M3.2.0,M11.1.0",
// "AEST-10AEDT,M10.1.0,M4.1.0/3", "<-03>3<-02>,M3.5.0/-2,M10.5.0/-1".

struct RuleDate {
  char kind = 'M';    // 'J': day 1..365, February 29 never counted; 'D': day 0..365; 'M': month rule
  int n = 0;          // J, D
  int m = 0, w = 0, d = 0;  // M: month 1..12, week 1..5 (5: the last), weekday 0..6 (Sunday 0)
  int time = 7200;    // local time of the change, seconds (-167 h .. 167 h)
};

struct YearRule {
  std::string std_abbreviation, dst_abbreviation;
  int std_offset = 0, dst_offset = 0;  // east-positive seconds
  RuleDate start, end;                 // into and out of daylight saving
};

class RuleParser {
 public:
  explicit RuleParser(std::string_view s) : s_(s) {}

  std::optional<YearRule> parse() {
    YearRule r;
    if (!abbreviation(r.std_abbreviation)) return std::nullopt;
    int west = 0;
    if (!hms(west, 24)) return std::nullopt;
    r.std_offset = -west;
    if (at_end()) return std::nullopt;  // no daylight saving: nothing the database lacks
    if (!abbreviation(r.dst_abbreviation)) return std::nullopt;
    r.dst_offset = r.std_offset + 3600;
    if (!at_end() && peek() != ',') {
      if (!hms(west, 24)) return std::nullopt;
      r.dst_offset = -west;
    }
    if (!take(',') || !date(r.start) || !take(',') || !date(r.end) || !at_end()) return std::nullopt;
    return r;
  }

 private:
  bool at_end() const { return i_ == s_.size(); }
  char peek() const { return at_end() ? '\0' : s_[i_]; }
  bool take(char c) {
    if (peek() != c) return false;
    ++i_;
    return true;
  }
  bool number(int& out, int max) {
    const std::size_t start = i_;
    long v = 0;
    while (std::isdigit(static_cast<unsigned char>(peek())) && i_ - start < 4) v = v * 10 + (s_[i_++] - '0');
    if (i_ == start || v > max) return false;
    out = static_cast<int>(v);
    return true;
  }
  bool abbreviation(std::string& out) {
    const std::size_t start = i_;
    if (take('<')) {
      while (!at_end() && peek() != '>') ++i_;
      if (!take('>')) return false;
      out = std::string(s_.substr(start + 1, i_ - start - 2));
    } else {
      while (std::isalpha(static_cast<unsigned char>(peek()))) ++i_;
      out = std::string(s_.substr(start, i_ - start));
    }
    return out.size() >= 3;
  }
  // [+-]hh[:mm[:ss]] in seconds, hours up to max_hours.
  bool hms(int& out, int max_hours) {
    int sign = 1;
    if (take('-'))
      sign = -1;
    else
      take('+');
    int h = 0, m = 0, sec = 0;
    if (!number(h, max_hours)) return false;
    if (take(':')) {
      if (!number(m, 59)) return false;
      if (take(':') && !number(sec, 59)) return false;
    }
    out = sign * (h * 3600 + m * 60 + sec);
    return true;
  }
  bool date(RuleDate& out) {
    if (take('J')) {
      out.kind = 'J';
      if (!number(out.n, 365) || out.n < 1) return false;
    } else if (take('M')) {
      out.kind = 'M';
      if (!number(out.m, 12) || out.m < 1 || !take('.') || !number(out.w, 5) || out.w < 1 || !take('.') ||
          !number(out.d, 6))
        return false;
    } else {
      out.kind = 'D';
      if (!number(out.n, 365)) return false;
    }
    if (take('/')) return hms(out.time, 167);
    return true;
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

// Days from 1970-01-01 to the rule's date in Gregorian year y.
Seconds rule_day(const RuleDate& r, int y) {
  using namespace date;
  const sys_days jan1 = sys_days{year{y} / January / 1};
  const Seconds jan1_days = jan1.time_since_epoch().count();
  if (r.kind == 'J') return jan1_days + r.n - 1 + ((year{y}.is_leap() && r.n >= 60) ? 1 : 0);
  if (r.kind == 'D') return jan1_days + r.n;
  const sys_days first = sys_days{year{y} / month{static_cast<unsigned>(r.m)} / 1};
  const int first_weekday = static_cast<int>(weekday{first}.c_encoding());
  int day = 1 + (r.d - first_weekday + 7) % 7 + (r.w - 1) * 7;
  const int length = static_cast<int>(
      static_cast<unsigned>((year{y} / month{static_cast<unsigned>(r.m)} / last).day()));
  while (day > length) day -= 7;
  return first.time_since_epoch().count() + day - 1;
}

int year_of(Seconds t) {
  const date::sys_days d{date::days{floor_div(t, whole_seconds_per_day)}};
  return static_cast<int>(date::year_month_day{d}.year());
}

// The segment of the rule's years that holds t.
Segment rule_segment(const YearRule& r, Seconds t) {
  struct Change {
    Seconds at;
    bool to_dst;
  };
  std::array<Change, 6> changes{};
  const int y = year_of(t);
  for (int k = 0; k < 3; ++k) {
    changes[2 * k] = {rule_day(r.end, y - 1 + k) * whole_seconds_per_day + r.end.time - r.dst_offset, false};
    changes[2 * k + 1] = {rule_day(r.start, y - 1 + k) * whole_seconds_per_day + r.start.time - r.std_offset, true};
  }
  // Changes at one instant: out of daylight saving first, so that a rule of
  // summer time all year ends in it.
  std::stable_sort(changes.begin(), changes.end(),
                   [](const Change& a, const Change& b) { return a.at < b.at; });
  std::size_t i = 0;
  while (i < changes.size() && changes[i].at <= t) ++i;
  const bool dst = i == 0 ? !changes[0].to_dst : changes[i - 1].to_dst;
  const Seconds begin = i == 0 ? never_before : changes[i - 1].at;
  Seconds end = never_after;
  for (std::size_t j = i; j < changes.size(); ++j)
    if (changes[j].to_dst != dst) {
      end = changes[j].at;
      break;
    }
  return {begin, end, dst ? r.dst_offset : r.std_offset, dst,
          dst ? r.dst_abbreviation : r.std_abbreviation};
}

// The rule line at the end of a zone file of version 2 or later; nothing when
// the file cannot be read or has none.
std::optional<YearRule> read_year_rule(const std::string& name) {
  std::ifstream in(std::string(zoneinfo_dir) + "/" + name, std::ios::binary);
  if (!in) return std::nullopt;
  std::string data(max_zone_file_bytes, '\0');
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  data.resize(static_cast<std::size_t>(in.gcount()));
  if (data.size() < 46 || data.compare(0, 4, "TZif") != 0 || data[4] < '2' || data.back() != '\n')
    return std::nullopt;
  const std::size_t open = data.rfind('\n', data.size() - 2);
  if (open == std::string::npos) return std::nullopt;
  return RuleParser(std::string_view(data).substr(open + 1, data.size() - open - 2)).parse();
}

std::string fixed_abbreviation(int offset) {
  if (offset == 0) return "UTC";
  const int a = std::abs(offset) / 60;
  char buf[16];
  std::snprintf(buf, sizeof buf, "UTC%c%02d:%02d", offset < 0 ? '-' : '+', a / 60, a % 60);
  return buf;
}

// A database name: letters, digits and _+-./, no empty, "." or ".." part.
bool plausible_zone_name(std::string_view s) {
  if (s.empty() || s.size() > 255 || s.front() == '/' || s.back() == '/') return false;
  for (const char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '+' && c != '-' && c != '.' &&
        c != '/')
      return false;
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t stop = s.find('/', start);
    if (stop == std::string_view::npos) stop = s.size();
    const std::string_view part = s.substr(start, stop - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = stop + 1;
  }
  return true;
}

// "[+-]digits[.digits]" or "[+-].digits": the text of an offset in hours.
bool looks_like_hours(std::string_view s) {
  std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  std::size_t digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(s[i])))
      ++digits;
    else if (s[i] == '.' && !point)
      point = true;
    else
      return false;
  }
  return digits > 0;
}

}  // namespace

struct TimeZone::Impl {
  std::string name;
  bool fixed = false;
  int fixed_offset = 0;                    // seconds, when fixed
  const date::time_zone* zone = nullptr;   // the database's entry, owned by the date library
  std::optional<YearRule> rule;            // the rule from rule_from on
  Seconds rule_from = never_after;

  Segment segment(Seconds t) const {
    if (fixed) return {never_before, never_after, fixed_offset, false, fixed_abbreviation(fixed_offset)};
    if (rule && t >= rule_from) {
      Segment s = rule_segment(*rule, t);
      s.begin = std::max(s.begin, rule_from);
      return s;
    }
    const date::sys_info info = zone->get_info(date::sys_seconds{std::chrono::seconds{t}});
    Seconds end = info.end.time_since_epoch().count();
    if (rule) end = std::min(end, rule_from);
    return {info.begin.time_since_epoch().count(), end, static_cast<int>(info.offset.count()),
            info.save.count() != 0, info.abbrev};
  }

  // The first UT instant at which local time reaches local (seconds of local
  // time from 1970): local midnight, or the change that skipped it.
  std::optional<Seconds> first_reaching(Seconds local) const {
    constexpr Seconds margin = 30 * 3600;  // beyond any offset a zone has had
    Seconds t = local - margin;
    for (int guard = 0; guard < 64 && t <= local + margin; ++guard) {
      const Segment s = segment(t);
      const Seconds candidate = std::max(std::max(s.begin, t), local - s.offset);
      if (candidate < s.end) return candidate;
      if (s.end == never_after) break;
      t = s.end;
    }
    return std::nullopt;
  }
};

namespace {
std::shared_ptr<TimeZone::Impl> make_fixed(double hours, const std::string& text) {
  const double minutes = hours * 60;
  if (!(std::fabs(hours) <= max_fixed_hours))
    throw TimeZoneError(text, "the offset lies outside -14..14 hours");
  if (std::fabs(minutes - std::round(minutes)) > 1e-6)
    throw TimeZoneError(text, "the offset is not a whole number of minutes");
  auto impl = std::make_shared<TimeZone::Impl>();
  impl->name = text;
  impl->fixed = true;
  impl->fixed_offset = static_cast<int>(std::lround(minutes)) * 60;
  return impl;
}
}  // namespace

TimeZone TimeZone::fixed_hours(double hours) {
  char text[32];
  std::snprintf(text, sizeof text, "%+g", hours);
  return TimeZone(make_fixed(hours, text));
}

TimeZone TimeZone::named(std::string_view text) {
  const std::string name(text);
  if (looks_like_hours(text)) {
    return TimeZone(make_fixed(std::strtod(name.c_str(), nullptr), name));
  }
  if (!plausible_zone_name(text))
    throw TimeZoneError(name, "not a zone name (like Europe/Oslo) nor an offset in hours (like -5 or +5.5)");
  const date::tzdb* db = nullptr;
  try {
    db = &date::get_tzdb();
  } catch (const std::exception&) {
    db = nullptr;
  }
  if (db == nullptr || db->zones.empty())
    throw TimeZoneError(name, std::string("no time-zone database in ") + zoneinfo_dir +
                                  " (is the tzdata package installed?)");
  auto impl = std::make_shared<Impl>();
  impl->name = name;
  try {
    impl->zone = date::locate_zone(name);
    // The last change the database lists: the rule line takes over from it.
    const date::sys_info last =
        impl->zone->get_info(date::sys_days{date::year{9999} / date::January / 1});
    impl->rule = read_year_rule(impl->zone->name());
    impl->rule_from = last.begin.time_since_epoch().count();
  } catch (const std::exception&) {
    throw TimeZoneError(name, std::string("unknown zone: no such name in the time-zone database (") +
                                  zoneinfo_dir + ")");
  }
  return TimeZone(std::move(impl));
}

std::vector<int> zone_rule_offsets(const std::string& zone_name, const std::vector<std::int64_t>& t) {
  std::vector<int> out;
  if (!plausible_zone_name(zone_name)) return out;
  const std::optional<YearRule> rule = read_year_rule(zone_name);
  if (!rule) return out;
  out.reserve(t.size());
  for (const std::int64_t s : t) out.push_back(rule_segment(*rule, s).offset);
  return out;
}

const std::string& TimeZone::name() const noexcept { return impl_->name; }

bool TimeZone::is_fixed() const noexcept { return impl_->fixed; }

double TimeZone::offset_s(double jd_ut) const {
  if (!in_range(jd_ut)) return std::numeric_limits<double>::quiet_NaN();
  return impl_->segment(floor_seconds(jd_ut)).offset;
}

std::string TimeZone::abbreviation(double jd_ut) const {
  if (!in_range(jd_ut)) return {};
  return impl_->segment(floor_seconds(jd_ut)).abbreviation;
}

LocalTime TimeZone::local(double jd_ut) const {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (!in_range(jd_ut)) return {0, 0, 0, 0, 0, nan, nan, {}, false};
  const Segment s = impl_->segment(floor_seconds(jd_ut));
  const double local_s = unix_seconds(jd_ut) + s.offset;
  double days = std::floor(local_s / seconds_per_day);
  double of_day = local_s - days * seconds_per_day;
  if (of_day >= seconds_per_day) {  // rounding just below midnight
    days += 1;
    of_day = 0;
  }
  DateTime d{};
  calendar_from_jd(jd_unix_epoch + days, d);
  const int hour = static_cast<int>(of_day / 3600);
  const int minute = static_cast<int>((of_day - hour * 3600) / 60);
  return {d.year, d.month, static_cast<int>(std::lround(d.day)), hour, minute,
          of_day - hour * 3600 - minute * 60, static_cast<double>(s.offset), s.abbreviation, s.dst};
}

LocalDay TimeZone::day(int year, int month, int day) const {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (year < -9999 || year > 9999 || !is_calendar_date(year, month, day)) return {nan, nan};
  const double jd = julian_day(CalendarDate{year, month, static_cast<double>(day)});
  const Seconds midnight = std::llround((jd - jd_unix_epoch) * seconds_per_day);
  const auto begin = impl_->first_reaching(midnight);
  const auto end = impl_->first_reaching(midnight + whole_seconds_per_day);
  if (!begin || !end) return {nan, nan};
  return {jd_unix_epoch + static_cast<double>(*begin) / seconds_per_day,
          jd_unix_epoch + static_cast<double>(*end) / seconds_per_day};
}

LocalDay TimeZone::day_of(double jd_ut) const {
  const LocalTime t = local(jd_ut);
  if (std::isnan(t.second)) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan};
  }
  return day(t.year, t.month, t.day);
}

std::string TimeZone::iso_local(double jd_ut) const {
  if (!in_range(jd_ut)) return {};
  const Seconds t = std::llround(unix_seconds(jd_ut));
  const Segment s = impl_->segment(t);
  const Seconds local = t + s.offset;
  const Seconds days = floor_div(local, whole_seconds_per_day);
  const Seconds of_day = local - days * whole_seconds_per_day;
  DateTime d{};
  calendar_from_jd(jd_unix_epoch + static_cast<double>(days), d);
  const int a = std::abs(s.offset);
  char offset[16];
  if (a % 60 == 0)
    std::snprintf(offset, sizeof offset, "%c%02d:%02d", s.offset < 0 ? '-' : '+', a / 3600, a / 60 % 60);
  else  // a local mean time, to the second
    std::snprintf(offset, sizeof offset, "%c%02d:%02d:%02d", s.offset < 0 ? '-' : '+', a / 3600,
                  a / 60 % 60, a % 60);
  char buf[64];
  std::snprintf(buf, sizeof buf, d.year >= 0 && d.year <= 9999 ? "%04d-%02d-%02dT%02d:%02d:%02d%s"
                                                                : "%+05d-%02d-%02dT%02d:%02d:%02d%s",
                d.year, d.month, static_cast<int>(std::lround(d.day)), static_cast<int>(of_day / 3600),
                static_cast<int>(of_day / 60 % 60), static_cast<int>(of_day % 60), offset);
  return buf;
}

}  // namespace syzygy
