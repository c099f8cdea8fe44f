// Dates as text, on arbitrary input: ISO 8601 instants (almanac's TIME arguments)
// (YYYY-MM-DD[THH:MM[:SS[.s]]][Z]) and the library's YYYY.MMDD date word.
// A text read as a date must give back the same instant when written and
// read again; anything else must be refused with a usage error.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "syzygy/syzygy.hpp"

namespace {

void check_time_argument(const std::string& text) {
  if (text == "now") return;  // the clock, not the text
  double jd = 0;
  try {
    jd = syzygy::parse_iso_instant(text);
  } catch (const syzygy::TimeTextError&) {
    return;
  }
  if (!std::isfinite(jd)) __builtin_trap();
  // Written to a tenth of a second and read back (a refusal traps: what almanac
  // writes it must read): the same instant within 0.05 s, or within 0.1 s for
  // the last tenth of the served years, where the seconds are truncated.
  const double back = syzygy::parse_iso_instant(syzygy::format_iso_instant(jd, "Z"));
  const double end_of_years = syzygy::julian_day({syzygy::served_last_year + 1, 1, 1.0});
  const double tolerance = (end_of_years - jd) * 86400 < 0.1 ? 0.1001 : 0.0501;
  if (std::fabs(back - jd) * 86400 > tolerance) __builtin_trap();
}

void check_date_word(std::string_view word) {
  const auto d = syzygy::parse_date_word(word, -4712, 9999);
  if (!d) return;
  syzygy::CalendarDate split;
  syzygy::split_date(d->ymd, split);
  if (split.year != d->date.year || split.month != d->date.month || std::fabs(split.day - d->date.day) > 1e-6)
    __builtin_trap();
  const double jd = syzygy::julian_day(d->date);
  if (!std::isfinite(jd)) __builtin_trap();
  // julian_day counts 1582 October 4 as Gregorian once its day exceeds 4 (its
  // documented switch), so a fraction of that day does not come back.
  const bool switch_day = d->date.year == 1582 && d->date.month == 10 && d->date.day > 4 && d->date.day < 5;
  if (d->date.day - std::floor(d->date.day) < 0.99 && !switch_day) {
    syzygy::DateTime back;
    syzygy::calendar_from_jd(jd, back);
    if (back.year != d->date.year || back.month != d->date.month || std::fabs(back.day - d->date.day) > 1e-5)
      __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  check_time_argument(text);
  check_date_word(text);
  return 0;
}
