#include "syzygy/ephem/internal/terms_reader.hpp"

#include <bit>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

#include "syzygy/ephem/internal/terms_check.hpp"

namespace syzygy {

// The records are read straight from the files into memory: this needs a
// little-endian host with IEEE doubles and records without padding.
static_assert(std::endian::native == std::endian::little, "terms files are little-endian");
static_assert(std::numeric_limits<double>::is_iec559);
static_assert(sizeof(TermSeriesEntry) == 4 && sizeof(TermIndexRecord) == 72);
static_assert(sizeof(PeriodicTerm) == 24);
static_assert(std::is_trivially_copyable_v<TermIndexRecord> && std::is_trivially_copyable_v<PeriodicTerm>);

TermsFile open_terms_file(const std::filesystem::path& path) {
  TermsFile f(std::fopen(path.c_str(), "rb"));
  if (f) std::setvbuf(f.get(), nullptr, _IONBF, 0);
  return f;
}

TermBlockFault read_term_block(std::FILE* index_file, std::FILE* terms_file, int slot, TermsCheck check,
                               TermBlock& block, std::string* detail) {
  TermIndexRecord index;
  if (std::fseek(index_file, 72L * slot, SEEK_SET) != 0 || std::fread(&index, sizeof index, 1, index_file) != 1)
    return TermBlockFault::index_too_short;
  const int start = index.series[0].start;
  int total = 0;  // at most 18 x 32767
  for (const TermSeriesEntry& e : index.series) {
    if (e.count < 0) return TermBlockFault::negative_count;
    total += e.count;
  }
  if (start < 0) return TermBlockFault::negative_start;

  long terms_bytes = -1;
  if (terms_file != nullptr && std::fseek(terms_file, 0, SEEK_END) == 0) terms_bytes = std::ftell(terms_file);
  if (terms_bytes < 0 || (static_cast<long>(start) + total) * 24L > terms_bytes)
    return TermBlockFault::terms_too_short;

  std::unique_ptr<PeriodicTerm[]> terms(new (std::nothrow) PeriodicTerm[total > 0 ? total : 1]);
  if (!terms) return TermBlockFault::out_of_memory;
  if (std::fseek(terms_file, 24L * start, SEEK_SET) != 0 ||
      std::fread(terms.get(), sizeof(PeriodicTerm), static_cast<std::size_t>(total), terms_file) !=
          static_cast<std::size_t>(total))
    return TermBlockFault::terms_too_short;

  // A coefficient that is not a number gives no position: refused whatever
  // the check asked for.
  if (auto fault = check_finite_terms(terms.get(), total)) {
    if (detail != nullptr) *detail = std::move(*fault);
    return TermBlockFault::non_finite_term;
  }
  // The plausibility check: the coefficients' ranges, then the series'
  // constant terms and the distance at J2000.0, which tell a block read from
  // the wrong place or another body's block.
  if (check == TermsCheck::plausible) {
    auto fault = check_term_slot(index, terms.get(), total);
    if (!fault) fault = check_j2000_distance(slot, index, terms.get(), total);
    if (fault) {
      if (detail != nullptr) *detail = std::move(*fault);
      return TermBlockFault::implausible_terms;
    }
  }
  block = {index, std::move(terms), total};
  return TermBlockFault::none;
}

}  // namespace syzygy
