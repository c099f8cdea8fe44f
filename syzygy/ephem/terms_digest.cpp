/*
 * Computes SHA-256 digests and checks a pair of terms files against the digest file beside them.
 * Sha256 takes data through update in pieces of any size and hashes each 64-byte block as it
 * fills; finish pads the message and returns the 32-byte digest, which hex turns into 64 lowercase
 * digits. terms_digest_text and parse_terms_digest write and read the two-line form, index first.
 * check_terms_digest reports an absent digest file as not present. Otherwise it reports present,
 * with a fault when the file cannot be read, is malformed, or either open handle does not hash to
 * its line.
 */
#include "syzygy/ephem/internal/terms_digest.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace syzygy {

namespace {

// One constant is added in each of the 64 rounds of block.
constexpr std::uint32_t round_constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Writes the high nibble first, in lowercase, the only form is_hex_digest accepts, so a digest
// written by terms_digest_text parses back.
std::string hex(const std::array<std::uint8_t, 32>& digest) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(64);
  for (std::uint8_t b : digest) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr long max_digest_file = 4096;  // bytes; the file proper is 2 x 77

bool is_hex_digest(std::string_view s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

// buffer_ starts zeroed; the eight words are the starting state that block updates.
Sha256::Sha256()
    : h_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19},
      buffer_{} {}

void Sha256::block(const std::uint8_t* p) {
  std::uint32_t w[64];
  // Loads the 64-byte block as sixteen big-endian words.
  for (int i = 0; i < 16; ++i)
    w[i] = std::uint32_t(p[4 * i]) << 24 | std::uint32_t(p[4 * i + 1]) << 16 | std::uint32_t(p[4 * i + 2]) << 8 |
           std::uint32_t(p[4 * i + 3]);
  // Expands the schedule to 64 words, each built from four earlier ones.
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                             round_constants[i] + w[i];
    const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The compressed words are added into the state, which carries over to the next block.
  h_[0] += a;
  h_[1] += b;
  h_[2] += c;
  h_[3] += d;
  h_[4] += e;
  h_[5] += f;
  h_[6] += g;
  h_[7] += h;
}

void Sha256::update(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  // length_ counts every byte given, including the padding that finish feeds through here; that is
  // why finish reads it first.
  length_ += size;
  // A partly filled buffer is topped up first; if the input still cannot fill it, nothing is
  // hashed yet. Example: with 60 bytes held and 10 given, 4 complete a block and 6 are kept.
  if (buffered_ > 0) {
    const std::size_t take = std::min(size, sizeof buffer_ - buffered_);
    std::memcpy(buffer_ + buffered_, p, take);
    buffered_ += take;
    p += take;
    size -= take;
    if (buffered_ < sizeof buffer_) return;
    block(buffer_);
    buffered_ = 0;
  }
  // Whole blocks are hashed straight from the input without copying; the remainder, under 64
  // bytes, waits in buffer_.
  for (; size >= 64; p += 64, size -= 64) block(p);
  if (size > 0) std::memcpy(buffer_, p, size);
  buffered_ = size;
}

std::array<std::uint8_t, 32> Sha256::finish() {
  // Taken before padding, since each padding byte also goes through update and raises length_.
  const std::uint64_t bits = length_ * 8;
  const std::uint8_t one = 0x80, zero = 0;
  update(&one, 1);
  while (buffered_ != 56) update(&zero, 1);
  std::uint8_t tail[8];
  for (int i = 0; i < 8; ++i) tail[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  // The big-endian bit length completes the last block, leaving nothing buffered. finish changes
  // the state, so a second call would not return the same digest.
  update(tail, 8);
  std::array<std::uint8_t, 32> out{};
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 4; ++k) out[4 * i + k] = static_cast<std::uint8_t>(h_[i] >> (24 - 8 * k));
  return out;
}

std::string sha256_hex(std::string_view bytes) {
  Sha256 s;
  s.update(bytes.data(), bytes.size());
  return hex(s.finish());
}

std::optional<std::string> sha256_file_hex(std::FILE* file) {
  // Rewinds first and leaves the file at its end, so a caller must seek again before reading it
  // for other use. A seek or read error gives nullopt.
  if (std::fseek(file, 0, SEEK_SET) != 0) return std::nullopt;
  Sha256 s;
  unsigned char buf[1 << 16];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) s.update(buf, n);
  if (std::ferror(file)) return std::nullopt;
  return hex(s.finish());
}

std::optional<std::string> sha256_file_hex(const std::filesystem::path& file) {
  // Opens a handle of its own, which File closes on every return.
  const File f(std::fopen(file.c_str(), "rb"));
  if (!f) return std::nullopt;
  return sha256_file_hex(f.get());
}

std::string terms_digest_text(const std::string& index_hex, const std::string& terms_hex) {
  return index_hex + "  PLANETS.NDX\n" + terms_hex + "  PLANETS.DAT\n";
}

std::optional<TermsDigests> parse_terms_digest(std::string_view text) {
  constexpr std::string_view ndx_tail = "  PLANETS.NDX\n", dat_tail = "  PLANETS.DAT\n";
  // Each line is 64 digits and a 14-byte tail, 78 bytes, so only a text of exactly 156 bytes can
  // parse. The tails also fix the order, index first.
  constexpr std::size_t line = 64 + ndx_tail.size();
  if (text.size() != 2 * line) return std::nullopt;
  const std::string_view first = text.substr(0, line), second = text.substr(line);
  if (!is_hex_digest(first.substr(0, 64)) || first.substr(64) != ndx_tail ||
      !is_hex_digest(second.substr(0, 64)) || second.substr(64) != dat_tail)
    return std::nullopt;
  return TermsDigests{std::string(first.substr(0, 64)), std::string(second.substr(0, 64))};
}

DigestCheck check_terms_digest(std::FILE* index_file, const std::filesystem::path& index_path,
                               std::FILE* terms_file, const std::filesystem::path& terms_path,
                               const std::filesystem::path& sum_path) {
  const std::string sum_name = sum_path.string();
  auto refused = [](std::string why) { return DigestCheck{true, std::move(why)}; };
  // Opened without blocking, so that a FIFO in its place cannot hang the load.
  const int fd = ::open(sum_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return DigestCheck{false, std::nullopt};  // no digest: nothing to check against
    return refused(sum_name + ": cannot open the digest of the terms files (" + std::strerror(errno) + ")");
  }
  struct stat st {};
  // A directory or device at that path is refused rather than read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refused(sum_name + ": not a regular file: not a digest file");
  }
  // On success File owns the descriptor and fclose closes it; only on failure is it closed by
  // hand.
  const File f(::fdopen(fd, "rb"));
  if (!f) {
    ::close(fd);
    return refused(sum_name + ": cannot open the digest of the terms files");
  }
  // One byte more than the limit is read, so n above max_digest_file shows the file is too long
  // without reading all of it.
  char buf[max_digest_file + 1];
  const std::size_t n = std::fread(buf, 1, sizeof buf, f.get());
  if (std::ferror(f.get())) return refused(sum_name + ": cannot read the digest of the terms files");
  if (n > static_cast<std::size_t>(max_digest_file))
    return refused(sum_name + ": longer than " + std::to_string(max_digest_file) + " bytes: not a digest file");
  const auto digests = parse_terms_digest(std::string_view(buf, n));
  if (!digests) return refused(sum_name + ": not two lines of SHA-256 digests for PLANETS.NDX and PLANETS.DAT");
  struct Checked {
    std::FILE* file;
    const std::filesystem::path* path;
    const std::string* expected;
  };
  // The index is checked first, so when both lines are wrong or swapped it is PLANETS.NDX that
  // gets named.
  const Checked files[] = {{index_file, &index_path, &digests->index_hex},
                           {terms_file, &terms_path, &digests->terms_hex}};
  for (const auto& [file, path, expected] : files) {
    // Hashes the caller's open handles, not the paths, so what is checked is what was opened. Each
    // handle is rewound and left at its end.
    const auto got = sha256_file_hex(file);
    if (!got) return refused(path->string() + ": cannot read the file to check its digest");
    if (*got != *expected)
      return refused(path->string() + ": does not match its SHA-256 digest in " + sum_name +
                     " (the file was changed or comes from another pair)");
  }
  // Present with no fault: both files match.
  return DigestCheck{true, std::nullopt};
}

}  // namespace syzygy
