#pragma once
// Test helper: small hand-made PLANETS.NDX / PLANETS.DAT pairs in the scratch
// folder, built byte by byte in the files' little-endian layout.

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

  /// Writes both files as <folder>/<stem>PLANETS.NDX and ...DAT.
  void write(const std::string& stem = "") const {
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

  void put16(int at, int v) {
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    ndx_[at] = static_cast<unsigned char>(u & 0xff);
    ndx_[at + 1] = static_cast<unsigned char>(u >> 8);
  }
  static void write_bytes(const std::filesystem::path& p, const std::vector<unsigned char>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path dir_;
  std::vector<unsigned char> ndx_, dat_;
};

}  // namespace syzygy::test
