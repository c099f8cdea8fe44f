// Date words on arbitrary text: a word read as a date must split back into
// the same date, and its Julian Day must give that date back.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "syzygy/syzygy.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64) return 0;
  const std::string_view word(reinterpret_cast<const char*>(data), size);
  const auto d = syzygy::parse_date_word(word, -4712, 9999);
  if (!d) return 0;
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
  return 0;
}
