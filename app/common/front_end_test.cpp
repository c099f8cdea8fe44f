/*
 * Tests the shared command-line helpers: whole-word decimal and integer parsing, diagnostics
 * escaped onto one line, the terms-folder search and the notice given once per process.
 */
#include "app/common/front_end.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

using namespace syzygy::front_end;

TEST(FrontEnd, DecimalWordTakesPlainDecimalsOnly) {
  EXPECT_EQ(decimal_word("48.3"), 48.3);
  EXPECT_EQ(decimal_word("-1e3"), -1000.0);
  for (const char* bad : {"", "0x10", "inf", "nan", "1e5000", "1.2.3", " 1", "1 ", "12a"})
    EXPECT_FALSE(decimal_word(bad).has_value()) << "'" << bad << "'";
}

TEST(FrontEnd, IntegerWordChecksDigitsAndRange) {
  EXPECT_EQ(integer_word("1024", 1, 1024), 1024L);
  EXPECT_EQ(integer_word("-7", -10, 10), -7L);
  EXPECT_EQ(integer_word("+7", -10, 10), 7L);
  // With the range 1 to 1024, "0" and "1025" fail the range, "3.0", "1e2" and "0x3" fail as not
  // plain digits, and the 23-digit word overflows long.
  for (const char* bad : {"", "-", "+", "1025", "0", "3.0", "1e2", " 3", "3 ", "0x3", "99999999999999999999999"})
    EXPECT_FALSE(integer_word(bad, 1, 1024).has_value()) << "'" << bad << "'";
  // 2147483648 is one past INT_MAX where int has 32 bits, so it fails the range.
  EXPECT_FALSE(integer_word("2147483648", INT_MIN, INT_MAX).has_value());
}

TEST(FrontEnd, DiagnosticIsPrefixedAndEscaped) {
  testing::internal::CaptureStderr();
  print_diagnostic("almanac", "bad TIME 'x\x1b[2J\ny'");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("almanac: bad TIME 'x", 0), 0u) << err;
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;  // one line, however the text was made
}

TEST(FrontEnd, TermsSearchNamesTheFoldersTried) {
  const TermsFolder none = find_terms_folder("/nonexistent/terms-folder");
  // A folder from SYZYGY_TERMS_DIR or the default folders would leave nothing to check.
  if (none.folder) GTEST_SKIP() << "terms found elsewhere: " << *none.folder;
  EXPECT_NE(none.tried.find("/nonexistent/terms-folder"), std::string::npos) << none.tried;
}

// The notice is once per process, so this test holds only when no earlier test called it; the
// second call fails even for another folder.
TEST(FrontEnd, DigestNoticeIsSaidOnce) {
  const std::optional<std::string> first = first_digest_notice("/some/folder");
  ASSERT_TRUE(first.has_value());
  EXPECT_NE(first->find("/some/folder"), std::string::npos) << *first;
  EXPECT_FALSE(first_digest_notice("/other/folder").has_value());
}

}  // namespace
