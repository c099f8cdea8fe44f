/*
 * Checks the console helpers: clear_screen's output, then the prompts fed from a file standing in
 * for standard input, covering the real scale, a retry after a non-number, hours and date
 * conversion, and the end of input.
 */
#include "app/gravity/prompt.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace syzygy;

TEST(Console, ClearScreenWritesTwentyFiveLineFeeds) {
  testing::internal::CaptureStdout();
  clear_screen();
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(25, '\n'));
}

}  // namespace

namespace {

// Points standard input at a file holding text.
void feed_stdin(const std::string& text) {
  const std::string path = std::string(SYZYGY_TEST_TMPDIR) + "/prompt_input.txt";
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(text.c_str(), f);
  std::fclose(f);
  // The file is closed first so its text is on disk when standard input is reopened on it.
  ASSERT_NE(std::freopen(path.c_str(), "r", stdin), nullptr);
}

TEST(Prompts, ScaleRetryAndEndOfInput) {
  // Five prompts read four answers, so the last meets the end of input.
  feed_stdin("  48.3\nabc 7\n12.3045\n1998.1216\n");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(syzygy::prompt_real("Lat: "), 48.3 * 1.000000000000001);
  EXPECT_EQ(syzygy::prompt_int("N: "), 7);  // "abc" reported, asked again
  EXPECT_DOUBLE_EQ(syzygy::prompt_hours("H: "), syzygy::hms_to_radians(12.3045 * 1.000000000000001));
  syzygy::CalendarDate d;
  syzygy::prompt_date("D: ", d);
  EXPECT_EQ(d.month, 12);
  EXPECT_THROW(syzygy::prompt_real("More: "), syzygy::InputEnded);
  std::fflush(stdout);
  // "N: " appears twice because the prompt is shown again after "abc".
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Lat: N: N: H: D: More: ");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "not a number: abc\n");
  EXPECT_EQ(d.year, 1998);
}

}  // namespace
