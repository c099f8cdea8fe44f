/*
 * Checks calendar dates and reads the packed [sign]YYYY.MMDD word. leap_year feeds days_in_month,
 * which together with in_calendar_reform decides is_calendar_date. parse_date_word first checks
 * the word's shape character by character, then builds year, month and day from its digits and
 * tests them against the calendar and the year bounds. Only after that does it convert the text
 * with strtod. Each failure returns empty through fail.
 */
#include "syzygy/time/date_text.hpp"

#include <cmath>
#include <cstdlib>

namespace syzygy {

namespace {

bool leap_year(long year) {
  if (year <= 1582) return year % 4 == 0;  // Julian; year % 4 is 0 for negative multiples too
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

std::optional<DateWord> fail(std::string* reason, std::string text) {
  if (reason != nullptr) *reason = std::move(text);
  return std::nullopt;
}

}  // namespace

int days_in_month(long year, int month) {
  static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1..12 has 0 days, so is_calendar_date rejects every day of it.
  if (month < 1 || month > 12) return 0;
  return month == 2 && leap_year(year) ? 29 : days[month - 1];
}

bool in_calendar_reform(long year, int month, int day) {
  return year == 1582 && month == 10 && day > 4 && day < 15;
}

bool is_calendar_date(long year, int month, int day) {
  return day >= 1 && day <= days_in_month(year, month) && !in_calendar_reform(year, month, day);
}

std::optional<DateWord> parse_date_word(std::string_view word, int min_year, int max_year,
                                        std::string* reason) {
  std::size_t i = 0;
  const bool negative = i < word.size() && word[i] == '-';
  if (i < word.size() && (word[i] == '-' || word[i] == '+')) ++i;
  const std::size_t year_begin = i;
  while (i < word.size() && digit(word[i])) ++i;
  const std::size_t year_digits = i - year_begin;
  // This checks shape only: 1 to 6 year digits, a point, then at least four digits. For example,
  // "2024.013" fails because it has 8 characters, fewer than i + 5 = 9.
  if (year_digits == 0 || year_digits > 6 || i >= word.size() || word[i] != '.' || word.size() < i + 5 ||
      !digit(word[i + 1]) || !digit(word[i + 2]) || !digit(word[i + 3]) || !digit(word[i + 4]))
    return fail(reason, "not a date YYYY.MMDD");
  for (std::size_t k = i + 5; k < word.size(); ++k)
    if (!digit(word[k])) return fail(reason, "not a date YYYY.MMDD");
  long year = 0;
  for (std::size_t k = year_begin; k < year_begin + year_digits; ++k) year = year * 10 + (word[k] - '0');
  if (negative) year = -year;
  const int month = (word[i + 1] - '0') * 10 + (word[i + 2] - '0');
  const int day = (word[i + 3] - '0') * 10 + (word[i + 4] - '0');
  if (!is_calendar_date(year, month, day)) return fail(reason, "not a date of the calendar");
  // The year range is tested after the calendar, so a real date with an out-of-range year, such as
  // "100000.0101", reports the range rather than the shape.
  if (year < min_year || year > max_year)
    return fail(reason, "year " + std::to_string(year) + " outside " + std::to_string(min_year) + ".." +
                            std::to_string(max_year));

  const std::string text(word);
  DateWord d;
  d.ymd = std::strtod(text.c_str(), nullptr);
  d.date.year = static_cast<int>(year);
  d.date.month = month;
  // The digits after DD become the fraction: "1992.101325" gives "0.25", so the day is 13.25. With
  // no digits the string is "0.", which strtod reads as 0.
  d.date.day = day + std::strtod(("0." + text.substr(i + 5)).c_str(), nullptr);
  // Decimals too fine for a double must not round up into the next day.
  if (d.date.day >= day + 1) d.date.day = std::nextafter(static_cast<double>(day + 1), 0.0);
  return d;
}

}  // namespace syzygy
