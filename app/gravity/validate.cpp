/*
 * Checks a gravity data file's values before they are used, each check returning a short reason
 * text or std::nullopt. validate_record runs check_date_text on the raw line, then check_record on
 * the parsed Record, and stops at the first failure. check_site does the same for the header's
 * latitude, longitude and zone. split_packed is shared by check_minutes_seconds and check_angle,
 * so every packed hh.mmss or dd.mmss value is judged on the same whole, minutes and seconds. text
 * builds every message from up to three doubles.
 */
#include "app/gravity/validate.hpp"

#include <cmath>
#include <cstdio>

#include "syzygy/time/date_text.hpp"

namespace gravity {

namespace {

// Both bounds are inclusive: extra hours of exactly +-1e6 and zones of exactly +-14 pass.
constexpr double max_extra_hours = 1e6;
constexpr double max_zone_hours = 14;

// Every argument is a double, so integers such as the month are printed with %.0f; snprintf cuts
// off anything past the buffer.
std::string text(const char* fmt, double a, double b = 0, double c = 0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  return buf;
}

// Checks a finite packed value below 1e9 in magnitude: minutes and seconds
// below 60. what names the value, form is "hh.mmss" or "dd.mmss".
std::optional<std::string> check_minutes_seconds(const char* what, const char* form, double v) {
  const PackedParts p = split_packed(v);
  if (p.minutes < 60 && p.seconds < 60) return std::nullopt;
  const std::string head = std::string(what) + text(" %.10g is not ", v) + form;
  if (p.minutes >= 60) return head + text(" (%.0f minutes)", p.minutes);
  // The split can leave a fraction of a second, so the message floors it to whole seconds.
  return head + text(" (%.0f seconds)", std::floor(p.seconds));
}

// Checks a signed dd.mmss angle within +-limit degrees.
std::optional<std::string> check_angle(const char* what, double v, double limit) {
  // NaN and infinities are refused first, because NaN compares false with every bound below and
  // would slip past them.
  if (!std::isfinite(v)) return std::string(what) + text(" %g is not a number", v);
  auto outside = [&] { return std::string(what) + text(" %.10g is outside -%g..+%g degrees", v, limit, limit); };
  if (std::fabs(v) > limit + 1) return outside();  // also keeps huge values from the splitter
  if (auto e = check_minutes_seconds(what, "dd.mmss", v)) return e;
  const PackedParts p = split_packed(v);
  // The decimal value is compared, not the packed one: 90.0001 passes the coarse test but reads as
  // 90 degrees 0'01", which is 1/3600 degree too far. The 1e-9 slack absorbs rounding in the
  // split, so exactly 180 and -179.5959 (179.9997 degrees) pass. split_packed drops the sign, so
  // the bound holds on both sides.
  if (p.whole + p.minutes / 60 + p.seconds / 3600 > limit + 1e-9) return outside();
  return std::nullopt;
}

}  // namespace

// Only the absolute value is split, so callers keep the sign themselves. The fraction is
// multiplied by 100 and truncated twice: whole units, then two digits of minutes, then what
// remains as seconds, which may keep a fraction.
PackedParts split_packed(double value) {
  const double v = std::fabs(value) * prompt_scale;
  const double whole = std::trunc(v);
  const double m100 = (v - whole) * 100;
  const double minutes = std::trunc(m100);
  return {whole, minutes, (m100 - minutes) * 100};
}

// Looks at the raw text because a parsed number loses leading zeros: 00990101 would read as
// 990101, a 1999 date.
std::optional<std::string> check_date_text(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  const std::size_t first = i;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
  const std::size_t digits = i - first;
  if (digits == 0) return std::string("no date");
  const bool white = i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' ||
                                         line[i] == '\v' || line[i] == '\f');
  // Checked before the digit count, so 2024-06-02 is refused for its dash rather than as a 4-digit
  // date. The end of the line may follow the digits, which leaves a missing hour to the parser.
  if (!white && i < line.size()) return std::string("date not followed by white space");
  if (digits != 6 && digits != 8) return text("date of %.0f digits, not YYMMDD or YYYYMMDD", double(digits));
  if (digits == 8 && line[first] == '0' && line[first + 1] == '0')
    return std::string("year below 100 in an 8-digit date");
  return std::nullopt;
}

std::optional<std::string> check_record(const Record& r) {
  if (r.date < 0 || r.date > 99999999) return text("date %.0f is not YYMMDD or YYYYMMDD", double(r.date));
  const long q = r.date / 10000;
  // A q above 99 means an eight-digit date; otherwise the year falls in the 1900s. For example,
  // 981216 gives q = 98 and year 1998, and 101 gives q = 0, year 1900, month 1, day 1.
  const long year = q > 99 ? q : 1900 + q;
  const int month = static_cast<int>(r.date / 100 % 100), day = static_cast<int>(r.date % 100);
  if (month < 1 || month > 12) return text("month %.0f", month);
  if (day < 1 || day > syzygy::days_in_month(year, month))
    return text("day %.0f of month %.0f of %.0f", day, month, double(year));
  if (syzygy::in_calendar_reform(year, month, day))
    return text("1582-10-%02.0f fell in the calendar reform", day);

  if (!std::isfinite(r.hour)) return text("hour %g is not a number", r.hour);
  if (r.hour < 0) return text("hour %.10g is negative", r.hour);
  // Hours of 24 and above are refused before any split, which also keeps values such as 1e10 out
  // of split_packed's range. The message shows truncated hours, e.g. 99 for 99.99.
  if (r.hour >= 24) return text("hour %.10g is not hh.mmss (%.0f hours)", r.hour, std::trunc(r.hour));
  if (auto e = check_minutes_seconds("hour", "hh.mmss", r.hour)) return e;

  if (!std::isfinite(r.extra_hours)) return text("extra hours %g are not a number", r.extra_hours);
  if (std::fabs(r.extra_hours) > max_extra_hours)
    return text("extra hours %g are beyond +-%.0f", r.extra_hours, max_extra_hours);
  return std::nullopt;
}

std::optional<std::string> validate_record(std::string_view line, const Record& r) {
  if (auto e = check_date_text(line)) return e;
  return check_record(r);
}

std::optional<std::string> check_site(double latitude, double longitude, double zone_hours) {
  if (auto e = check_angle("latitude", latitude, 90)) return e;
  if (auto e = check_angle("longitude", longitude, 180)) return e;
  // The !isfinite test is needed because NaN fails every comparison; NaN then gets the
  // out-of-range message.
  if (!std::isfinite(zone_hours) || std::fabs(zone_hours) > max_zone_hours)
    return text("time zone %.10g is outside -14..+14 hours", zone_hours);
  return std::nullopt;
}

}  // namespace gravity
