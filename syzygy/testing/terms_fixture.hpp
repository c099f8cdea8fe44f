#pragma once
// Test helper: small hand-made PLANETS.NDX / PLANETS.DAT pairs in the scratch
// folder, built byte by byte in the files' little-endian layout, written with
// their own digest file PLANETS.SUM.

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "syzygy/ephem/internal/terms_digest.hpp"
#include "syzygy/ephem/terms.hpp"

namespace syzygy::test {

class TermsFixture {
 public:
  /// A fixture folder SYZYGY_TEST_TMPDIR/<current test>/name holding nine
  /// all-zero index records and no terms (a folder per test, so that tests
  /// can run in parallel).
  explicit TermsFixture(const std::string& name) : dir_(test_folder() / name), ndx_(9 * 72, 0) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }

  /// Sets entry (start, count) of series s (6c + p) of a slot's record.
  void set_series(int slot, int s, int start, int count) {
    put16(72 * slot + 4 * s, start);
    put16(72 * slot + 4 * s + 2, count);
  }

  /// Sets a slot's record for a block at start with the given 18 counts, the
  /// series starts laid out contiguously.
  void set_block(int slot, int start, const std::vector<int>& counts) {
    for (int s = 0; s < 18; ++s) {
      const int n = s < static_cast<int>(counts.size()) ? counts[s] : 0;
      set_series(slot, s, start, n);
      start += n;
    }
  }

  /// A distance (AU) inside the range of a slot's body (0..8).
  static double typical_distance(int slot) {
    constexpr double r[9] = {1.0, 0.387, 0.723, 1.0, 1.524, 5.203, 9.537, 19.19, 30.07};
    return r[slot];
  }

  /// Gives a slot the smallest block the loaders accept: series L0 and R0 of
  /// one constant term each (longitude 1 rad, the body's typical distance).
  /// Returns the block's first record.
  int set_minimal_slot(int slot) {
    const int start = add_term(1.0, 0.0, 0.0);
    add_term(typical_distance(slot), 0.0, 0.0);
    set_block(slot, start, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    return start;
  }

  /// set_minimal_slot for every slot 0..8, in slot order (slot b at record 2b
  /// when the terms file was empty).
  void set_minimal_slots() {
    for (int slot = 0; slot < 9; ++slot) set_minimal_slot(slot);
  }

  /// Appends a term to the terms file; returns its record number.
  int add_term(double a, double b, double c) {
    for (double v : {a, b, c}) {
      const auto bits = std::bit_cast<std::uint64_t>(v);
      for (int k = 0; k < 8; ++k) dat_.push_back(static_cast<unsigned char>(bits >> (8 * k)));
    }
    return static_cast<int>(dat_.size() / 24) - 1;
  }

  std::vector<unsigned char>& index_bytes() { return ndx_; }
  std::vector<unsigned char>& terms_bytes() { return dat_; }

  /// Writes both files as <folder>/<stem>PLANETS.NDX and ...DAT, and their
  /// digests as <folder>/<stem>PLANETS.SUM.
  void write(const std::string& stem = "") const {
    write_pair_only(stem);
    const std::string sum = syzygy::terms_digest_text(hex_of(ndx_), hex_of(dat_));
    write_bytes(dir_ / (stem + "PLANETS.SUM"), std::vector<unsigned char>(sum.begin(), sum.end()));
  }

  /// Writes the two files only, leaving any digest file as it is.
  void write_pair_only(const std::string& stem = "") const {
    write_bytes(dir_ / (stem + "PLANETS.NDX"), ndx_);
    write_bytes(dir_ / (stem + "PLANETS.DAT"), dat_);
  }

  /// The folder with its trailing separator, ready for init_terms_cache.
  std::string prefix() const { return dir_.string() + "/"; }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  static std::filesystem::path test_folder() {
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::path(SYZYGY_TEST_TMPDIR) /
           (std::string(t->test_suite_name()) + "." + t->name());
  }

  static std::string hex_of(const std::vector<unsigned char>& bytes) {
    return syzygy::sha256_hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  void put16(int at, int v) {
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    ndx_[at] = static_cast<unsigned char>(u & 0xff);
    ndx_[at + 1] = static_cast<unsigned char>(u >> 8);
  }
  // Written beside and renamed into place: every write makes a new file, as
  // a generator's does, so no loader can take it for the one it saw before.
  static void write_bytes(const std::filesystem::path& p, const std::vector<unsigned char>& bytes) {
    const std::filesystem::path tmp = p.string() + ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::rename(tmp, p);
  }

  std::filesystem::path dir_;
  std::vector<unsigned char> ndx_, dat_;
};

}  // namespace syzygy::test
