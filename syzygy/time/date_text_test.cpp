/*
 * Tests parse_date_word with years -4712..9999. Valid words must give the expected year, month and
 * fractional day, and a ymd value that split_date turns back into the same date. Invalid words
 * must return empty with the exact reason text.
 */
#include "syzygy/time/date_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "syzygy/core/sexagesimal.hpp"

namespace {

TEST(DateWord, CalendarDatesAndTheirValue) {
  struct Case {
    const char* word;
    int year, month;
    double day;
  };
  const Case cases[] = {
      {"1992.1013", 1992, 10, 13},    {"2024.0229", 2024, 2, 29},  {"2000.0229", 2000, 2, 29},
      {"1500.0229", 1500, 2, 29},     // Julian leap year
      {"1582.1004", 1582, 10, 4},     {"1582.1015", 1582, 10, 15}, {"-0044.0315", -44, 3, 15},
      {"+2024.0101", 2024, 1, 1},     {"1992.101325", 1992, 10, 13.25},
      {"2024.022899999999999999999", 2024, 2, 28.999999999999996},  // stays within its day
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    std::string reason;
    const auto d = syzygy::parse_date_word(c.word, -4712, 9999, &reason);
    ASSERT_TRUE(d.has_value()) << reason;
    EXPECT_EQ(d->date.year, c.year);
    EXPECT_EQ(d->date.month, c.month);
    EXPECT_DOUBLE_EQ(d->date.day, c.day);
    syzygy::CalendarDate split;
    // This ties ymd, which strtod reads from the whole word, to the date built digit by digit.
    syzygy::split_date(d->ymd, split);  // the value splits into the same date
    EXPECT_EQ(split.year, c.year);
    EXPECT_EQ(split.month, c.month);
    EXPECT_NEAR(split.day, c.day, 1e-6);
  }
}

TEST(DateWord, WordsThatAreNotDates) {
  struct Case {
    const char* word;
    const char* reason;
  };
  const Case cases[] = {
      {"2024.1332", "not a date of the calendar"}, {"2024.0230", "not a date of the calendar"},
      {"1900.0229", "not a date of the calendar"}, {"2024.0001", "not a date of the calendar"},
      {"1582.1010", "not a date of the calendar"}, {"20240408", "not a date YYYY.MMDD"},
      {"1e9", "not a date YYYY.MMDD"},             {"2024.013", "not a date YYYY.MMDD"},
      {"2024.0101x", "not a date YYYY.MMDD"},      {"", "not a date YYYY.MMDD"},
      {"-", "not a date YYYY.MMDD"},               {"nan", "not a date YYYY.MMDD"},
      {"1234567.0101", "not a date YYYY.MMDD"},    {"100000.0101", "year 100000 outside -4712..9999"},
      {"-5000.0101", "year -5000 outside -4712..9999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    std::string reason;
    EXPECT_FALSE(syzygy::parse_date_word(c.word, -4712, 9999, &reason).has_value());
    EXPECT_EQ(reason, c.reason);
  }
}

}  // namespace
