// A terms pair written here byte by byte from the files' layout (neither by
// the generator nor by the test fixture), holding terms that are no planet's:
// the term cache, the block reader and PlanetTerms read it with or without a
// digest file, and refuse it, naming the file, beside a digest file that does
// not match it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "syzygy/ephem/internal/term_sums.hpp"
#include "syzygy/ephem/internal/terms_digest.hpp"
#include "syzygy/ephem/internal/terms_reader.hpp"
#include "syzygy/ephem/planet_terms.hpp"
#include "syzygy/ephem/planets.hpp"
#include "syzygy/ephem/terms.hpp"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

struct Term {
  double a, b, c;
};

// Slot 5: records 0..1, series L0 and R0 of one term each; the Earth at 2 AU
// would be no Jupiter, and its R0 term is periodic.
constexpr Term slot5_terms[] = {{1.5, 2.0, 0.0}, {-2.0, 4.0, 700.0}};
constexpr int slot5_counts[18] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
// Slot 3: records 2..7, series L0 (2 terms), L1, B0, R0 and R2 (1 each): a
// negative amplitude, a phase past 2 pi, a negative phase, a radius of 3.5 AU.
constexpr Term slot3_terms[] = {{-0.5, 7.0, 3.0}, {0.25, 1.0, 100.0}, {2.0, 0.5, 0.0},
                                {0.01, -1.0, 50.0}, {3.5, 0.0, 0.0},  {0.1, 0.2, 10.0}};
constexpr int slot3_counts[18] = {2, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0};

// The sums the two slots give at T (Julian centuries), term by term.
syzygy::SphericalCoord expected_sums(int slot, double T) {
  const double tau = T / 10;
  auto term = [tau](const Term& t) { return t.a * std::cos(t.b + t.c * tau); };
  if (slot == 5) return {term(slot5_terms[0]), 0.0, term(slot5_terms[1])};
  const Term* s = slot3_terms;
  return {term(s[0]) + term(s[1]) + term(s[2]) * tau, term(s[3]), term(s[4]) + term(s[5]) * tau * tau};
}

void put_le(std::vector<unsigned char>& out, std::uint64_t v, int bytes) {
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<unsigned char>(v >> (8 * k)));
}

// One index record: 18 (start, count) pairs of signed 16-bit little-endian
// integers, the series laid out one after another from first.
void put_record(std::vector<unsigned char>& ndx, int first, const int* counts) {
  for (int s = 0; s < 18; ++s) {
    const int n = counts != nullptr ? counts[s] : 0;
    put_le(ndx, static_cast<std::uint16_t>(first), 2);
    put_le(ndx, static_cast<std::uint16_t>(n), 2);
    first += n;
  }
}

std::vector<unsigned char> index_bytes() {
  std::vector<unsigned char> ndx;
  for (int slot = 0; slot < 9; ++slot)
    put_record(ndx, slot == 3 ? 2 : 0, slot == 3 ? slot3_counts : slot == 5 ? slot5_counts : nullptr);
  return ndx;
}

// 24-byte records of three little-endian doubles: slot 5's block, then slot 3's.
std::vector<unsigned char> terms_bytes() {
  std::vector<unsigned char> dat;
  auto put = [&dat](const Term& t) {
    for (double v : {t.a, t.b, t.c}) put_le(dat, std::bit_cast<std::uint64_t>(v), 8);
  };
  for (const Term& t : slot5_terms) put(t);
  for (const Term& t : slot3_terms) put(t);
  return dat;
}

void write_bytes(const std::filesystem::path& p, const std::vector<unsigned char>& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The pair in a folder of the test's own, without a digest file.
std::filesystem::path write_pair() {
  const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
  const auto dir = std::filesystem::path(SYZYGY_TEST_TMPDIR) / (std::string(t->test_suite_name()) + "." + t->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  write_bytes(dir / "PLANETS.NDX", index_bytes());
  write_bytes(dir / "PLANETS.DAT", terms_bytes());
  return dir;
}

std::string hex_of(const std::vector<unsigned char>& bytes) {
  return syzygy::sha256_hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

constexpr double times[] = {-31.0, -0.7, 0.0, 0.7, 12.5};

void expect_sums(const syzygy::SphericalCoord& got, int slot, double T) {
  const syzygy::SphericalCoord want = expected_sums(slot, T);
  EXPECT_NEAR(got.longitude, want.longitude, 1e-13);
  EXPECT_NEAR(got.latitude, want.latitude, 1e-13);
  EXPECT_NEAR(got.radius, want.radius, 1e-13);
}

TEST(TermsFormat, HandWrittenPairWithoutDigestIsRead) {
  const auto dir = write_pair();
  const std::string prefix = dir.string() + "/";

  // The term cache: every slot loads, silently; the empty ones sum to zero.
  syzygy::init_terms_cache(prefix.c_str());
  CaptureStdout();
  for (int slot = 0; slot < 9; ++slot) syzygy::load_body_terms(slot);
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(syzygy::term_slot(3).total, 6);
  EXPECT_EQ(syzygy::term_slot(5).total, 2);

  // PlanetTerms over the format alone: the same sums, bit for bit.
  const syzygy::PlanetTerms terms = syzygy::PlanetTerms::load(dir);
  EXPECT_FALSE(terms.digest_checked());
  for (double T : times) {
    SCOPED_TRACE(T);
    for (int slot : {3, 5}) {
      SCOPED_TRACE(slot);
      syzygy::SphericalCoord cached, helio;
      syzygy::terms_series_sums(slot, T, cached);
      expect_sums(cached, slot, T);
      const syzygy::SphericalCoord held = terms.series_sums(slot, T);
      EXPECT_EQ(held.longitude, cached.longitude);
      EXPECT_EQ(held.latitude, cached.latitude);
      EXPECT_EQ(held.radius, cached.radius);
      syzygy::terms_heliocentric(slot, T, helio);
      EXPECT_EQ(terms.heliocentric(slot, T).longitude, helio.longitude);
      EXPECT_EQ(helio.radius, cached.radius);  // the radius vector is not corrected
    }
    syzygy::SphericalCoord empty;
    syzygy::terms_series_sums(syzygy::slot_mars, T, empty);
    EXPECT_EQ(empty.longitude, 0.0);
    EXPECT_EQ(empty.radius, 0.0);
    EXPECT_EQ(terms.series_sums(syzygy::slot_mars, T).radius, 0.0);
  }
  syzygy::free_all_body_terms();

  // The block reader reads the Earth's slot; the plausibility check, which
  // the programs apply, refuses it.
  const syzygy::TermsFile ndx = syzygy::open_terms_file(dir / "PLANETS.NDX");
  const syzygy::TermsFile dat = syzygy::open_terms_file(dir / "PLANETS.DAT");
  syzygy::TermBlock block;
  std::string detail;
  EXPECT_EQ(syzygy::read_term_block(ndx.get(), dat.get(), 3, syzygy::TermsCheck::format, block, &detail),
            syzygy::TermBlockFault::none);
  EXPECT_EQ(block.total, 6);
  EXPECT_EQ(block.terms[4].a, 3.5);
  EXPECT_EQ(syzygy::read_term_block(ndx.get(), dat.get(), 3, syzygy::TermsCheck::plausible, block, &detail),
            syzygy::TermBlockFault::implausible_terms);
  EXPECT_EQ(detail, "term 0 has amplitude -0.5 outside 0..100000");
  try {
    (void)syzygy::PlanetTerms::load(dir, syzygy::TermsCheck::plausible);
    ADD_FAILURE() << "no TermsError";
  } catch (const syzygy::TermsError& e) {
    EXPECT_EQ(std::string(e.what()),
              (dir / "PLANETS.DAT").string() + ": the Earth (body 3): term 0 has amplitude -0.5 outside 0..100000");
  }
}

// A digest file beside the pair must match it: the cache prints what is
// wrong naming the file and leaves the slot empty; PlanetTerms throws it.
TEST(TermsFormat, PairOffItsDigestIsRefusedNamingTheFile) {
  const std::string ndx_hex = hex_of(index_bytes()), dat_hex = hex_of(terms_bytes());
  const std::string zeros(64, '0');
  struct Case {
    const char* what;
    std::string digest_text;
    const char* file;  // the file named; nullptr: the pair is read
    const char* fault;
  };
  const Case cases[] = {
      {"matching digests", syzygy::terms_digest_text(ndx_hex, dat_hex), nullptr, ""},
      {"another index", syzygy::terms_digest_text(zeros, dat_hex), "PLANETS.NDX",
       ": does not match its SHA-256 digest in "},
      {"other terms", syzygy::terms_digest_text(ndx_hex, zeros), "PLANETS.DAT",
       ": does not match its SHA-256 digest in "},
      {"digests swapped", syzygy::terms_digest_text(dat_hex, ndx_hex), "PLANETS.NDX",
       ": does not match its SHA-256 digest in "},
      {"not a digest file", "PLANETS.NDX PLANETS.DAT\n", "PLANETS.SUM",
       ": not two lines of SHA-256 digests for PLANETS.NDX and PLANETS.DAT"},
      {"empty digest file", "", "PLANETS.SUM", ": not two lines of SHA-256 digests"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir = write_pair();
    std::ofstream(dir / "PLANETS.SUM", std::ios::binary) << c.digest_text;
    const std::string prefix = dir.string() + "/";
    syzygy::init_terms_cache(prefix.c_str());
    CaptureStdout();
    syzygy::load_body_terms(3);
    const std::string out = GetCapturedStdout();
    syzygy::SphericalCoord sums;
    syzygy::terms_series_sums(3, 0.7, sums);
    if (c.file == nullptr) {
      EXPECT_EQ(out, "");
      expect_sums(sums, 3, 0.7);
      EXPECT_TRUE(syzygy::PlanetTerms::load(dir).digest_checked());
      continue;
    }
    const std::string named = (dir / c.file).string() + c.fault;
    EXPECT_THAT(out, testing::StartsWith(named));
    EXPECT_TRUE(std::isnan(sums.radius));  // the slot is empty
    try {
      (void)syzygy::PlanetTerms::load(dir);
      ADD_FAILURE() << "no TermsError";
    } catch (const syzygy::TermsError& e) {
      EXPECT_THAT(e.what(), testing::StartsWith(named));
    }
    syzygy::free_all_body_terms();
  }
}

}  // namespace
