#include "syzygy/time/iso_time.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/types.hpp"
#include "syzygy/time/date_text.hpp"
#include "syzygy/time/julian.hpp"

namespace syzygy {

namespace {

constexpr long tenths_per_day = 10 * whole_seconds_per_day;
constexpr const char* form = "not a time of the form YYYY-MM-DD[THH:MM[:SS[.s]]][Z]";

// Reads exactly n digits at s[i], advancing i; false if they are not there.
bool digits(std::string_view s, std::size_t& i, std::size_t n, int& value) {
  value = 0;
  for (std::size_t k = 0; k < n; ++k, ++i) {
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

void check_year(int year) {
  if (year < served_first_year || year > served_last_year)
    throw TimeTextError("year outside the served years -1999..3000");
}

// Calendar date of the midnight day0 (a JD ending in .5) and the tenths of a
// second after it (rounded, or truncated when truncate is set), with the carry
// into the next day done.
void split_tenths(double jd, DateTime& date, long long& tenths, bool truncate = false) {
  double day0 = std::floor(jd - 0.5) + 0.5;
  const double t = (jd - day0) * seconds_per_day * 10;
  tenths = truncate ? static_cast<long long>(std::floor(t)) : std::llround(t);
  if (tenths >= tenths_per_day) {
    day0 += 1;
    tenths -= tenths_per_day;
  }
  calendar_from_jd(day0, date);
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

double parse_iso_instant(std::string_view text) {
  std::size_t i = 0;
  int sign = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) sign = text[i++] == '-' ? -1 : 1;
  // The year: four digits, or one to six after a sign.
  std::size_t n = 0;
  while (i + n < text.size() && n < 7 && text[i + n] >= '0' && text[i + n] <= '9') ++n;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, whole_second = 0;
  double fraction = 0;
  const bool year_digits = sign != 0 ? n >= 1 && n <= 6 : n == 4;
  if (!year_digits || !digits(text, i, n, year)) throw TimeTextError(form);
  if (sign < 0) year = -year;
  if (i >= text.size() || text[i++] != '-' || !digits(text, i, 2, month) || i >= text.size() || text[i++] != '-' ||
      !digits(text, i, 2, day))
    throw TimeTextError(form);
  if (i < text.size() && text[i] == 'T') {
    ++i;
    if (!digits(text, i, 2, hour) || i >= text.size() || text[i++] != ':' || !digits(text, i, 2, minute))
      throw TimeTextError(form);
    if (i < text.size() && text[i] == ':') {
      ++i;
      if (!digits(text, i, 2, whole_second)) throw TimeTextError(form);
      if (i < text.size() && text[i] == '.') {
        ++i;
        double scale = 0.1;
        const std::size_t start = i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
          if (i - start < 9) fraction += (text[i] - '0') * scale;  // nanoseconds at most
        if (i == start) throw TimeTextError(form);
      }
    }
  }
  if (i < text.size() && text[i] == 'Z') ++i;
  if (i != text.size()) throw TimeTextError(form);
  check_year(year);
  if (!is_calendar_date(year, month, day))
    throw TimeTextError("not a calendar date (Julian calendar to 1582-10-04, Gregorian from 1582-10-15)");
  if (hour > 23 || minute > 59 || whole_second > 59) throw TimeTextError("not a time of day");
  const double hours = hour + minute / 60.0 + (whole_second + fraction) / 3600.0;
  // The day's midnight first: the calendar switch looks at the day with its fraction.
  const double jd = julian_day(CalendarDate{year, month, static_cast<double>(day)}) + hours / 24;
  // A Julian Day near 3000 resolves about 40 microseconds: the last ones of the
  // year round to the first instant of the next, which is not served.
  if (jd >= julian_day(CalendarDate{served_last_year + 1, 1, 1.0}))
    throw TimeTextError("the instant rounds to the first of 3001, outside the served years -1999..3000");
  return jd;
}

int parse_year_number(std::string_view text) {
  std::size_t i = 0;
  int sign = 1;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) sign = text[i++] == '-' ? -1 : 1;
  const std::size_t n = text.size() - i;
  int year = 0;
  if (n < 1 || n > 6 || !digits(text, i, n, year)) throw TimeTextError("not a year number");
  year *= sign;
  check_year(year);
  return year;
}

std::string format_iso_instant(double jd_ut, const char* suffix) {
  if (!std::isfinite(jd_ut)) return "";
  DateTime d;
  long long tenths;
  split_tenths(jd_ut, d, tenths);
  // An instant of the last served year is never written as one of the year
  // after, which parse_iso_instant refuses: its seconds are truncated instead.
  if (d.year > served_last_year) {
    DateTime t;
    long long truncated;
    split_tenths(jd_ut, t, truncated, true);
    if (t.year <= served_last_year) {
      d = t;
      tenths = truncated;
    }
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "-%02d-%02dT%02lld:%02lld:%02lld.%lld%s", d.month, static_cast<int>(d.day),
                tenths / 36000, tenths / 600 % 60, tenths / 10 % 60, tenths % 10, suffix);
  return year_text(d.year) + buf;
}

std::string format_iso_date(double jd_ut) {
  DateTime d;
  long long tenths;
  split_tenths(jd_ut, d, tenths);
  char buf[16];
  std::snprintf(buf, sizeof buf, "-%02d-%02d", d.month, static_cast<int>(d.day));
  return year_text(d.year) + buf;
}

}  // namespace syzygy
