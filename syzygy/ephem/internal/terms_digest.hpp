#pragma once
// The digest file PLANETS.SUM written beside a generated PLANETS.NDX /
// PLANETS.DAT pair, and the SHA-256 hash it records.
//
// PLANETS.SUM is two lines of text, one per file, each the file's SHA-256 as
// 64 lowercase hexadecimal digits, two spaces and the file's name:
//
//   <64 hex digits>  PLANETS.NDX
//   <64 hex digits>  PLANETS.DAT
//
// (the layout of the usual checksum tools, so `sha256sum -c PLANETS.SUM` run
// in the folder checks the pair too).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace syzygy {

/// Incremental SHA-256 (FIPS 180-4) of a byte stream.
class Sha256 {
 public:
  Sha256();
  void update(const void* data, std::size_t size);
  /// The 32-byte digest; the object is spent afterwards.
  std::array<std::uint8_t, 32> finish();

 private:
  void block(const std::uint8_t* p);
  std::uint32_t h_[8];
  std::uint8_t buffer_[64];
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;  // bytes
};

/// SHA-256 of bytes as 64 lowercase hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

/// SHA-256 of a whole file as 64 lowercase hexadecimal digits, read in
/// blocks; nothing when the file cannot be opened or read.
std::optional<std::string> sha256_file_hex(const std::filesystem::path& file);
/// The same of an open file, read from its start (its position is left anywhere).
std::optional<std::string> sha256_file_hex(std::FILE* file);

/// The text of PLANETS.SUM for the pair's two digests.
std::string terms_digest_text(const std::string& index_hex, const std::string& terms_hex);

/// The two digests of a PLANETS.SUM text: {index, terms}. Nothing unless the
/// text is exactly the two lines above, in that order.
struct TermsDigests {
  std::string index_hex, terms_hex;
};
std::optional<TermsDigests> parse_terms_digest(std::string_view text);

/// The outcome of check_terms_digest.
struct DigestCheck {
  bool present = false;              // the digest file exists
  std::optional<std::string> fault;  // what is wrong, naming the file at fault ("PATH: ...")
};

/// Checks the open pair index_file (read from index_path) and terms_file
/// (from terms_path), each hashed from its start, against the digest file
/// sum_path. No digest file (sum_path does not exist) is no fault: nothing is
/// hashed and present is false. A fault when the digest file exists but
/// cannot be read, is longer than 4 KiB or not of the form above, or a file's
/// SHA-256 differs from the one recorded.
DigestCheck check_terms_digest(std::FILE* index_file, const std::filesystem::path& index_path,
                               std::FILE* terms_file, const std::filesystem::path& terms_path,
                               const std::filesystem::path& sum_path);

}  // namespace syzygy
