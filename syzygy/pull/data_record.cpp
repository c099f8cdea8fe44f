/*
 * Turns the text lines of a data file into checked values. parse_record_line and scan_site_header
 * split a line into blank-separated tokens, read each number with parse_decimal, and return the
 * first problem as a reason that quotes the token. parse_record_line then passes its record
 * through record_fault. scan_site_header leaves the ranges to site_fault, which the caller runs on
 * the scanned values. Packed dd.mmss and hh.mmss values are checked and converted through
 * split_packed. zone_longitude_slip and TwoDigitYearWatch flag values that pass every check but
 * look mistyped; the watch keeps state across one file's records and must see them in file order.
 */
#include "syzygy/pull/data_record.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "syzygy/time/date_text.hpp"

namespace syzygy {

namespace {

constexpr double max_extra_hours = 1e6;
constexpr double max_zone_hours = 14;
constexpr double hours_per_turn = 24;
constexpr double degrees_per_hour = 15;
constexpr std::size_t max_token_quoted = 40;  // characters of a token quoted in a reason

// Formats up to three numbers into a reason. Integer arguments such as month or day become double
// through the parameters, which is why the formats print them with %.0f. Text past 159 characters
// is cut by snprintf.
std::string text(const char* fmt, double a, double b = 0, double c = 0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  return buf;
}

bool is_blank(char c) { return field_blanks.find(c) != std::string_view::npos; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The token as quoted in a reason: cut to max_token_quoted characters.
std::string quoted(std::string_view token) {
  if (token.size() <= max_token_quoted) return std::string(token);
  return std::string(token.substr(0, max_token_quoted)) + "...";
}

// Splits the next blank-separated token off the front of rest; empty at the end.
std::string_view next_token(std::string_view& rest) {
  std::size_t i = 0;
  while (i < rest.size() && is_blank(rest[i])) ++i;
  std::size_t j = i;
  while (j < rest.size() && !is_blank(rest[j])) ++j;
  const std::string_view token = rest.substr(i, j - i);
  // rest loses the token but keeps the blanks after it, and the next call skips them; when only
  // blanks remain, the token is empty and rest becomes empty.
  rest.remove_prefix(j);
  return token;
}

// "NAME TOKEN is not a decimal number", with a hint for a decimal comma.
std::string not_decimal(const char* name, std::string_view token) {
  std::string reason = std::string(name) + " " + quoted(token) + " is not a decimal number";
  if (token.find(',') != std::string_view::npos) reason += " (a decimal point, not a comma)";
  return reason;
}

// Checks a finite packed value below 1e9 in magnitude: minutes and seconds
// below 60. what names the value, form is "hh.mmss" or "dd.mmss".
std::optional<std::string> check_minutes_seconds(const char* what, const char* form, double v) {
  // Callers must pass a finite value below 1e9; record_fault and check_angle ensure this before
  // calling. Minutes are named before seconds: 10.60 splits as 10, 60, 0 and is reported as 60
  // minutes.
  const PackedParts p = split_packed(v);
  if (p.minutes < 60 && p.seconds < 60) return std::nullopt;
  const std::string head = std::string(what) + text(" %.10g is not ", v) + form;
  if (p.minutes >= 60) return head + text(" (%.0f minutes)", p.minutes);
  return head + text(" (%.0f seconds)", std::floor(p.seconds));
}

// Checks a signed dd.mmss angle within +-limit degrees.
std::optional<std::string> check_angle(const char* what, double v, double limit) {
  if (!std::isfinite(v)) return std::string(what) + text(" %g is not a number", v);
  auto outside = [&] { return std::string(what) + text(" %.10g is outside -%g..+%g degrees", v, limit, limit); };
  if (std::fabs(v) > limit + 1) return outside();  // also keeps huge values from the splitter
  // Minutes and seconds are checked before the total, so 90.75 is reported as 75 minutes rather
  // than as outside the range.
  if (auto e = check_minutes_seconds(what, "dd.mmss", v)) return e;
  const PackedParts p = split_packed(v);
  // The coarse limit + 1 test lets 90.0001 reach this line, where 90 degrees plus one second
  // exceeds 90 and is refused. The 1e-9 slack absorbs the tiny remainder that packed_scale leaves
  // in the parts of an exact value such as 90.
  if (p.whole + p.minutes / 60 + p.seconds / 3600 > limit + 1e-9) return outside();
  return std::nullopt;
}

// A packed dd.mmss value in degrees, signed.
double packed_degrees(double v) {
  const PackedParts p = split_packed(v);
  // split_packed works on the magnitude, so the sign is restored from v: -2.2 splits as 2, 20, 0
  // and gives -2.3333 degrees.
  return std::copysign(p.whole + p.minutes / 60 + p.seconds / 3600, v);
}

}  // namespace

std::optional<double> parse_decimal(std::string_view token) {
  // The whole token is matched against the decimal grammar before conversion. from_chars therefore
  // never reads only a prefix, and forms it would take, such as inf or nan, fail here.
  std::size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  const std::size_t mantissa = i;
  std::size_t digits = 0;
  while (i < token.size() && is_digit(token[i])) ++i, ++digits;
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && is_digit(token[i])) ++i, ++digits;
  }
  // A lone sign or a lone point, with no digit on either side, is refused here.
  if (digits == 0) return std::nullopt;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < token.size() && is_digit(token[i])) ++i, ++exponent_digits;
    // A dangling exponent such as 1e or 1e+ is refused rather than read as 1.
    if (exponent_digits == 0) return std::nullopt;
  }
  if (i != token.size()) return std::nullopt;
  // from_chars takes no '+'; the minus sign it reads itself.
  const char* first = token.data() + (token[0] == '+' ? mantissa : 0);
  double value = 0;
  const auto res = std::from_chars(first, token.data() + token.size(), value, std::chars_format::general);
  if (res.ec == std::errc() && res.ptr == token.data() + token.size()) return value;
  if (res.ec != std::errc::result_out_of_range) return std::nullopt;
  // Out of range: an overflow is refused, an underflow gives what strtod gives.
  value = std::strtod(std::string(token).c_str(), nullptr);
  // On overflow strtod gives an infinity, which is refused (1e999). An underflow such as 1e-400
  // keeps strtod's tiny or zero value.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

double record_date_ymd(long date) {
  // Example: 981216 gives 1900 + 98.1216 = 1998.1216; 19981216 gives 1998.1216 directly.
  return has_two_digit_year(date) ? two_digit_year_base + date * 0.0001 : date * 0.0001;
}

RecordParse parse_record_line(std::string_view line) {
  RecordParse out;
  // A sign is not a digit, so -20240607 stops the digit scan at once and is reported as no date.
  std::size_t i = 0;
  while (i < line.size() && is_blank(line[i])) ++i;
  const std::size_t first = i;
  while (i < line.size() && is_digit(line[i])) ++i;
  const std::size_t digits = i - first;
  if (digits == 0) {
    out.fault = "no date";
    return out;
  }
  // 2024-06-02 reads four digits and then meets a hyphen, so it fails here rather than on its
  // digit count.
  if (i < line.size() && !is_blank(line[i])) {
    out.fault = "date not followed by white space";
    return out;
  }
  if (digits != 6 && digits != 8) {
    out.fault = text("date of %.0f digits, not YYMMDD or YYYYMMDD", double(digits));
    return out;
  }
  // An 8-digit date starting 00 has a value below 1000000. has_two_digit_year would then read it
  // as a 1900s YYMMDD year: 00990101 would become 1999. Refusing it here keeps that reading to
  // six-digit dates.
  if (digits == 8 && line[first] == '0' && line[first + 1] == '0') {
    out.fault = "year below 100 in an 8-digit date";
    return out;
  }
  DataRecord r{};
  std::from_chars(line.data() + first, line.data() + i, r.date);  // at most 8 digits
  // date_digits lets TwoDigitYearWatch tell a written 000101 (value 101, six digits) from a record
  // built in code with date_digits 0.
  r.date_digits = static_cast<int>(digits);

  std::string_view rest = line.substr(i);
  const std::string_view hour = next_token(rest);
  if (hour.empty()) {
    out.fault = "no hour after the date";
    return out;
  }
  const std::optional<double> h = parse_decimal(hour);
  if (!h) {
    out.fault = not_decimal("hour", hour);
    return out;
  }
  const std::string_view extra = next_token(rest);
  if (extra.empty()) {
    out.fault = "no extra hours after the hour";
    return out;
  }
  const std::optional<double> e = parse_decimal(extra);
  if (!e) {
    out.fault = not_decimal("extra hours", extra);
    return out;
  }
  // The values are stored only after both tokens parse. record_fault then checks their ranges, so
  // a line that parses can still fail, as 20230229 or an hour of 24 does.
  r.hour = *h;
  r.extra_hours = *e;
  if (auto fault = record_fault(r)) {
    out.fault = std::move(*fault);
    return out;
  }
  out.record = r;
  return out;
}

std::optional<std::string> record_fault(const DataRecord& r) {
  // The range check comes first because record_year and the month and day arithmetic below assume
  // a non-negative value of at most 8 digits.
  if (r.date < 0 || r.date > 99999999) return text("date %.0f is not YYMMDD or YYYYMMDD", double(r.date));
  const long year = record_year(r.date);
  const int month = static_cast<int>(r.date / 100 % 100), day = static_cast<int>(r.date % 100);
  if (month < 1 || month > 12) return text("month %.0f", month);
  if (day < 1 || day > days_in_month(year, month))
    return text("day %.0f of month %.0f of %.0f", day, month, double(year));
  if (in_calendar_reform(year, month, day)) return text("1582-10-%02.0f fell in the calendar reform", day);

  if (!std::isfinite(r.hour)) return text("hour %g is not a number", r.hour);
  if (r.hour < 0) return text("hour %.10g is negative", r.hour);
  // Hours of 24 or more are refused before any split, which also keeps the split within its 1e9
  // precondition. 99.99 is therefore named by its 99 hours, not its minutes.
  if (r.hour >= 24) return text("hour %.10g is not hh.mmss (%.0f hours)", r.hour, std::trunc(r.hour));
  if (auto e = check_minutes_seconds("hour", "hh.mmss", r.hour)) return e;

  if (!std::isfinite(r.extra_hours)) return text("extra hours %g are not a number", r.extra_hours);
  if (std::fabs(r.extra_hours) > max_extra_hours)
    return text("extra hours %g are beyond +-%.0f", r.extra_hours, max_extra_hours);
  return std::nullopt;
}

PackedParts split_packed(double value) {
  // packed_scale raises the value by a few units in the last place, so 48.3, stored just below
  // 48.3, splits as 48 and 30. Each step scales the fraction by 100: 10.3045 gives whole 10, m100
  // about 30.45, minutes 30 and seconds about 45.
  const double v = std::fabs(value) * packed_scale;
  const double whole = std::trunc(v);
  const double m100 = (v - whole) * 100;
  const double minutes = std::trunc(m100);
  return {whole, minutes, (m100 - minutes) * 100};
}

SiteScan scan_site_header(std::string_view line) {
  SiteScan out;
  std::string_view rest = line;
  const char* names[] = {"latitude", "longitude", "time zone"};
  double values[3] = {};
  // Each field is a word, whose text is not checked, followed by a number. The first missing or
  // unreadable token ends the scan with its reason.
  for (int k = 0; k < 3; ++k) {
    const std::string_view word = next_token(rest);
    if (word.empty()) {
      out.fault = k == 0 ? std::string("the line is empty")
                         : std::string("no ") + names[k] + " after the " + names[k - 1];
      return out;
    }
    const std::string_view number = next_token(rest);
    if (number.empty()) {
      out.fault = std::string("no ") + names[k] + " after " + quoted(word);
      return out;
    }
    const std::optional<double> v = parse_decimal(number);
    if (!v) {
      out.fault = not_decimal(names[k], number);
      // A number glued to its word ("Lat35.4122") shifts every field by one.
      if (word.find_first_of("0123456789") != std::string_view::npos)
        out.fault += "; is " + quoted(word) + " a word and a number with no blank between them?";
      return out;
    }
    values[k] = *v;
  }
  // The note is what follows the zone with its leading blanks dropped; its trailing blanks stay.
  std::size_t i = 0;
  while (i < rest.size() && is_blank(rest[i])) ++i;
  out.site = DataSite{values[0], values[1], values[2], std::string(rest.substr(i))};
  return out;
}

std::optional<std::string> site_fault(double latitude, double longitude, double zone_hours) {
  if (auto e = check_angle("latitude", latitude, 90)) return e;
  if (auto e = check_angle("longitude", longitude, 180)) return e;
  if (!std::isfinite(zone_hours) || std::fabs(zone_hours) > max_zone_hours)
    return text("time zone %.10g is outside -14..+14 hours", zone_hours);
  return std::nullopt;
}

std::optional<std::string> zone_longitude_slip(const DataSite& site) {
  // Example: 74.0021 is 74.006 degrees west, so the zone suggested by the longitude is about -4.93
  // h; against -5 the gap is -0.07 h. remainder folds the gap into -12..+12, so zones on either
  // side of the date line compare as neighbours.
  const double west_deg = packed_degrees(site.longitude);
  const double zone_of_longitude = -west_deg / degrees_per_hour;
  const double gap = std::remainder(site.zone_hours - zone_of_longitude, hours_per_turn);
  // The negated form returns nothing when the gap is NaN.
  if (!(std::fabs(gap) > zone_slip_hours)) return std::nullopt;
  char buf[400];
  std::snprintf(buf, sizeof buf,
                "time zone %+.10g h and longitude %.10g disagree by %.1f h: this file's longitudes are "
                "west-positive (east of Greenwich negative), so %.10g is %.1f degrees %s, where the zone "
                "is near %+.1f h; a longitude written east-positive, as most tools write it, must be "
                "negated here (%.10g)",
                site.zone_hours, site.longitude, std::fabs(gap), site.longitude, std::fabs(west_deg),
                west_deg >= 0 ? "west" : "east", zone_of_longitude, -site.longitude);
  return std::string(buf);
}

std::optional<LineWarning> TwoDigitYearWatch::add(const DataRecord& r, long line) {
  // A 6-digit date counts as a two-digit year, and so does a record built in code (date_digits 0)
  // whose value has the YYMMDD form.
  const bool short_year = r.date_digits == 6 || (r.date_digits == 0 && has_two_digit_year(r.date));
  const long year = record_year(r.date);
  if (short_year && first_short_line_ == 0) {
    first_short_line_ = line;
    short_year_ = year;
  }
  if (!short_year && first_long_line_ == 0) first_long_line_ = line;

  std::optional<LineWarning> warning;
  char buf[200];
  // Each call gives at most one warning, and the mixed-forms warning is tested first; each kind is
  // given once per watch. The mix warning names the first two-digit line even when the 8-digit
  // date comes later.
  if (!mix_named_ && first_short_line_ != 0 && first_long_line_ != 0) {
    mix_named_ = true;
    std::snprintf(buf, sizeof buf,
                  "two-digit year read as %ld in a file that also holds 8-digit dates (line %ld); "
                  "write the year with four digits if another century is meant",
                  short_year_, first_long_line_);
    warning = LineWarning{first_short_line_, buf};
  } else if (!gap_named_ && have_last_ && (short_year || last_short_) &&
             std::labs(year - last_year_) > year_slip_years) {
    // A gap warning needs a previous record and a two-digit year on at least one side of the pair.
    // It goes on the line of the two-digit year: the current line when that record is short,
    // otherwise the previous line. Example: 1910 then 1999 is 89 years, warned on the 1999 line.
    gap_named_ = true;
    std::snprintf(buf, sizeof buf,
                  "two-digit year read as %ld, %ld years from line %ld (%ld); write the year with "
                  "four digits if another century is meant",
                  short_year ? year : last_year_, std::labs(year - last_year_), short_year ? last_line_ : line,
                  short_year ? last_year_ : year);
    warning = LineWarning{short_year ? line : last_line_, buf};
  }
  // The last-record state is updated on every call, warning or not, so the gap is always measured
  // between neighbours in file order.
  have_last_ = true;
  last_line_ = line;
  last_year_ = year;
  last_short_ = short_year;
  return warning;
}

}  // namespace syzygy
