#pragma once
// The one reader of the planetary terms files PLANETS.NDX and PLANETS.DAT
// (their layout in planet_terms.hpp), shared by PlanetTerms::load, the
// process-wide term cache, check_terms_files and the generator's check of what
// it wrote. Not installed.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "syzygy/ephem/planet_terms.hpp"

namespace syzygy {

/// The number of body slots in a terms-file pair.
inline constexpr int term_slot_count = 9;

/// The content of one slot, as read from the files.
struct TermBlock {
  TermIndexRecord index{};
  std::unique_ptr<PeriodicTerm[]> terms;  // never null once read, even for no terms
  int total = 0;
};

/// An open terms file, closed when it goes.
struct TermsFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using TermsFile = std::unique_ptr<std::FILE, TermsFileCloser>;

/// Opens a terms file for unbuffered binary reading (the index record and the
/// block are each read with one system read straight into place); null when
/// it cannot be opened.
TermsFile open_terms_file(const std::filesystem::path& path);

/// Why a slot's block could not be read.
enum class TermBlockFault { none, index_too_short, negative_count, negative_start, terms_too_short, out_of_memory,
                            non_finite_term, implausible_terms };

/// Reads slot's index record from the open index file and its block from the
/// open terms file (both unbuffered, positioned anywhere) into block and
/// checks that every coefficient is finite (check_finite_terms). With
/// TermsCheck::plausible it then checks that the coefficients can belong to the
/// series (check_term_slot) and to the slot's body (check_j2000_distance).
/// What is wrong with the terms goes to *detail when detail is given. The
/// index record is checked first: a terms_file that is nullptr (not opened)
/// then reads as one too short. block is only written on success.
TermBlockFault read_term_block(std::FILE* index_file, std::FILE* terms_file, int slot, TermsCheck check,
                               TermBlock& block, std::string* detail = nullptr);

}  // namespace syzygy
