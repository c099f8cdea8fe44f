/*
 * Tests the terms checks. The generated pair passes for all nine slots, and a single term outside
 * its bounds gets its exact message. The J2000.0 distance is held to each body's widened range.
 * Terms files shifted by whole records, or filled with random bytes, are refused with a message
 * naming PLANETS.DAT and the body. The term cache prints the refusal and leaves the slot empty.
 */
#include "syzygy/ephem/internal/terms_check.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "syzygy/ephem/internal/term_sums.hpp"
#include "syzygy/testing/terms_fixture.hpp"

namespace {

using syzygy::PeriodicTerm;
using syzygy::TermIndexRecord;
using syzygy::test::TermsFixture;

// Reads the whole file; a file that cannot be opened gives an empty vector.
std::vector<unsigned char> read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Opened without app, so any earlier content is truncated.
void write_bytes(const std::filesystem::path& p, const std::vector<unsigned char>& bytes) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<std::streamsize>(bytes.size()));
}

// A folder of the test's own holding the generated index and the given terms bytes.
std::filesystem::path pair_with_terms(const std::string& name, const std::vector<unsigned char>& dat) {
  // The folder is named after the suite, the test and the case, so the cases of one test and any
  // reruns do not share files. The index copy is overwritten each time.
  const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
  const auto dir = std::filesystem::path(SYZYGY_TEST_TMPDIR) /
                   (std::string(t->test_suite_name()) + "." + t->name()) / name;
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(SYZYGY_TERMS_DIR "/PLANETS.NDX", dir / "PLANETS.NDX",
                             std::filesystem::copy_options::overwrite_existing);
  write_bytes(dir / "PLANETS.DAT", dat);
  return dir;
}

TEST(TermsCheck, GeneratedPairPassesForEveryBody) {
  for (int body = 0; body < 9; ++body) {
    SCOPED_TRACE(body);
    EXPECT_EQ(syzygy::check_terms_files(SYZYGY_TERMS_DIR, body), std::nullopt);
  }
}

TEST(TermsCheck, TermsThatCannotBelongToTheSeries) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  TermIndexRecord index{};
  // One L0 term makes the counts add up to a total of 1, so each case reaches the per-term bounds.
  index.series[0].count = 1;
  struct Case {
    PeriodicTerm term;
    const char* reason;
  };
  // The bounds are amplitude 0..1e5, phase 0..2 pi + 1e-6 (6.3 is past it), and frequency 0..1e7,
  // which %g prints as 1e+07.
  const Case cases[] = {
      {{nan, 0, 0}, "term 0 is not finite"},
      {{1, inf, 0}, "term 0 is not finite"},
      {{-1, 0, 0}, "term 0 has amplitude -1 outside 0..100000"},
      {{2e5, 0, 0}, "term 0 has amplitude 200000 outside 0..100000"},
      {{1, 6.3, 0}, "term 0 has phase 6.3 outside 0..2pi"},
      {{1, -0.1, 0}, "term 0 has phase -0.1 outside 0..2pi"},
      {{1, 0, -5}, "term 0 has frequency -5 outside 0..1e+07"},
      {{1, 0, 1e300}, "term 0 has frequency 1e+300 outside 0..1e+07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(syzygy::check_term_slot(index, &c.term, 1), c.reason);
  }
  const PeriodicTerm good{26088.147, 0, 0};
  EXPECT_EQ(syzygy::check_term_slot(index, &good, 1), std::nullopt);
  // With a total of 2 the count check fails first, so nothing past the single term is read.
  EXPECT_EQ(syzygy::check_term_slot(index, &good, 2), "the series counts add up to 1, not 2");
}

TEST(TermsCheck, DistanceAtJ2000WithinTheBodysRange) {
  // R0 is the 13th series: one term of amplitude r and phase 0 gives r AU.
  TermIndexRecord index{};
  // Only R0 is filled, so its term sits at record 0. That term's frequency of 0 also satisfies the
  // constant-term check.
  index.series[12].count = 1;
  struct Case {
    int body;
    double r;
    bool sound;
  };
  // Worked bounds with the 10% margin: Mercury 0.277..0.513 AU, so 0.72 fails; Jupiter
  // 4.455..6.005, so 0.98 fails; Neptune 26.83..33.36, so 0 fails. Bodies 9 and -1 have no slot.
  const Case cases[] = {
      {3, 0.9833, true},  {3, 1.5, false},   {0, 1.0, true},     {1, 0.31, true}, {1, 0.72, false},
      {5, 5.2, true},     {5, 0.98, false},  {8, 30.1, true},    {8, 0, false},   {9, 1.0, false},
      {-1, 1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.body << " " << c.r);
    const PeriodicTerm term{c.r, 0, 0};
    EXPECT_EQ(!syzygy::check_j2000_distance(c.body, index, &term, 1).has_value(), c.sound);
  }
}

TEST(TermsCheck, PairsFromElsewhereAreRefusedNamingFileAndBody) {
  const std::vector<unsigned char> dat = read_bytes(SYZYGY_TERMS_DIR "/PLANETS.DAT");
  // Another build's terms: the same series with the blocks some records further on.
  auto shifted = [&dat](int records) {
    // Each prepended record is 24 zero bytes. This moves every block on by that many records while
    // the index still points at the old places.
    std::vector<unsigned char> bytes(24 * static_cast<std::size_t>(records), 0);
    bytes.insert(bytes.end(), dat.begin(), dat.end());
    return bytes;
  };
  std::vector<unsigned char> random(dat.size());
  // Fixed seed, so the random file is the same on every run.
  std::mt19937 gen(11);
  for (unsigned char& b : random) b = static_cast<unsigned char>(gen());
  const std::pair<const char*, std::vector<unsigned char>> pairs[] = {
      {"shifted-1", shifted(1)}, {"shifted-500", shifted(500)}, {"shifted-5000", shifted(5000)},
      {"random", random}};
  for (const auto& [name, bytes] : pairs) {
    SCOPED_TRACE(name);
    const auto dir = pair_with_terms(name, bytes);
    const auto fault = syzygy::check_terms_files(dir, syzygy::slot_earth);
    ASSERT_TRUE(fault.has_value());
    // rfind at 0 tests that the message starts with the file and the body. Only the two term
    // faults produce that form, so the shift must be caught by the term checks, not by a short
    // file.
    EXPECT_EQ(fault->rfind((dir / "PLANETS.DAT").string() + ": the Earth (body 3): ", 0), 0u) << *fault;
  }
}

TEST(TermsCheck, LoaderRefusesASlotWithImpossibleTerms) {
  TermsFixture f("impossible");
  f.add_term(1.0, 0.0, 0.0);
  // The second record is NaN, so the message names term 1.
  f.add_term(std::nan(""), 0.0, 0.0);
  f.set_block(syzygy::slot_earth, 0, {2});
  f.write();
  syzygy::init_terms_cache(f.prefix().c_str());
  testing::internal::CaptureStdout();
  syzygy::load_body_terms(syzygy::slot_earth);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            f.prefix() + "PLANETS.DAT: terms of body 3 refused: term 1 is not finite !\n");
  // A refused load leaves the slot empty rather than holding part of the block.
  EXPECT_EQ(syzygy::term_slot(syzygy::slot_earth).terms, nullptr);
  // The cache is process-wide; freeing it keeps this load from reaching later tests.
  syzygy::free_all_body_terms();
}

}  // namespace
