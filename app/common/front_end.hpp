#pragma once
// What the two programs share on their command lines and standard error: exit
// statuses, whole-word numbers, diagnostics safe to show on a terminal, and
// the search for the planetary terms.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace syzygy::front_end {

/// Exit statuses: done; a failure (an unreadable file or terms, a lost
/// output); a bad command line or bad input.
inline constexpr int exit_ok = 0, exit_failure = 1, exit_usage = 2;

/// A whole word as a finite decimal number: sign, digits with at most one
/// point, optional exponent; no hexadecimal, inf, nan or blanks, nothing that
/// overflows. Nothing when the word is not one.
std::optional<double> decimal_word(std::string_view word);

/// A whole word as an integer from min to max: an optional sign and decimal
/// digits only. Nothing when the word is not one or lies outside the range.
std::optional<long> integer_word(std::string_view word, long min, long max);

/// Writes "PROGRAM: TEXT" and a line feed on standard error, after what
/// standard output holds so far. Control characters and bytes that are not
/// UTF-8 (of paths, of quoted lines) are written escaped, so that no text of a
/// file can move the cursor or forge a line.
void print_diagnostic(std::string_view program, std::string_view text);

/// Where the planetary terms are: the folder that holds PLANETS.NDX and
/// PLANETS.DAT (--terms DIR, else SYZYGY_TERMS_DIR, else the default folders),
/// or, when none does, the folders searched as one text ("A, B and C").
struct TermsFolder {
  std::optional<std::filesystem::path> folder;
  std::string tried;
};
TermsFolder find_terms_folder(const std::filesystem::path& given);

/// The line to say for terms read from folder without a digest file, the
/// first time in the process only; nothing after.
std::optional<std::string> first_digest_notice(const std::filesystem::path& folder);

}  // namespace syzygy::front_end
