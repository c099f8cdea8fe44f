// Shared command-line and diagnostic helpers of the two programs.

#include "app/common/front_end.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "syzygy/ephem/planet_terms.hpp"
#include "syzygy/ephem/terms_location.hpp"
#include "syzygy/pull/data_reader.hpp"
#include "syzygy/pull/data_record.hpp"

namespace syzygy::front_end {

// A thin wrapper over parse_decimal.
std::optional<double> decimal_word(std::string_view word) { return parse_decimal(word); }

// Accepts at most one leading sign followed only by digits, so an empty word, a lone sign or any
// space or point gives nullopt. A number that strtol reports as out of range, or that lies outside
// [min, max], also gives nullopt; for example, "-5" with min 0 does.
std::optional<long> integer_word(std::string_view word, long min, long max) {
  std::size_t digits = word.empty() || (word[0] != '+' && word[0] != '-') ? 0 : 1;
  if (digits == word.size()) return std::nullopt;
  for (std::size_t i = digits; i < word.size(); ++i)
    if (word[i] < '0' || word[i] > '9') return std::nullopt;
  const std::string text(word);
  // errno is cleared first because strtol sets it only on error, so an earlier ERANGE would
  // otherwise be misread.
  errno = 0;
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (errno == ERANGE || v < min || v > max) return std::nullopt;
  return v;
}

// Flushes stdout first, so a diagnostic follows any output already written. Only the text is
// escaped for the terminal, not the program name.
void print_diagnostic(std::string_view program, std::string_view text) {
  std::fflush(stdout);
  std::string shown(program);
  shown += ": ";
  shown += escape_for_terminal(text);
  shown += '\n';
  std::fputs(shown.c_str(), stderr);
}

// If the terms are found, returns that folder with an empty list. Otherwise returns no folder,
// together with the list of folders that were tried.
TermsFolder find_terms_folder(const std::filesystem::path& given) {
  const TermsLookup lookup = locate_terms(given);
  if (lookup.found) return {lookup.found, {}};
  return {std::nullopt, list_folders(lookup.tried)};
}

// The static flag lets only the first call in the process return missing_digest_notice's result.
// Every later call returns nullopt, whatever the folder.
std::optional<std::string> first_digest_notice(const std::filesystem::path& folder) {
  static bool said = false;
  if (std::exchange(said, true)) return std::nullopt;
  return missing_digest_notice(folder);
}

}  // namespace syzygy::front_end
