/*
 * Tests PlanetTerms loading against the global term cache and against damaged files. Positions and
 * series sums from a loaded PlanetTerms must equal, bit for bit, those the cache gives from the
 * same folder. Slots outside 0..8 must give NaN and a zero count. A damaged or mismatched pair
 * must be refused with a TermsError naming the file at fault, and a pair without its digest file
 * must load the same terms. Damaged pairs are made in one of two ways: by copying the generated
 * files into a folder of the test's own and altering bytes, or by spoiling TermsFixture's minimal
 * slots.
 */
#include "syzygy/ephem/planet_terms.hpp"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "syzygy/ephem/internal/term_sums.hpp"
#include "syzygy/ephem/planets.hpp"
#include "syzygy/ephem/terms.hpp"
#include "syzygy/testing/terms_fixture.hpp"

namespace {

using syzygy::PlanetTerms;
using syzygy::test::TermsFixture;

TEST(PlanetTerms, MatchesTheTermCacheBitForBit) {
  const PlanetTerms terms = PlanetTerms::load(SYZYGY_TERMS_DIR);
  // Positions are read from the copy and sums from the original, so both objects are exercised
  // against the cache.
  const PlanetTerms copy = terms;  // copies share the same terms
  syzygy::init_terms_cache(SYZYGY_TERMS_DIR "/");
  for (int slot = 0; slot < 9; ++slot) {
    syzygy::load_body_terms(slot);
    EXPECT_EQ(terms.term_count(slot), syzygy::term_slot(slot).total) << slot;
    EXPECT_GT(terms.term_count(slot), 0) << slot;
    // Five times cover negative, zero, small and several-century values of T, so the comparison is
    // not limited to one region of the series.
    for (double T : {-20.0, -1.234567, 0.0, 0.2499, 9.87}) {
      SCOPED_TRACE(testing::Message() << "slot " << slot << ", T = " << T);
      syzygy::SphericalCoord expected, sums;
      syzygy::terms_heliocentric(slot, T, expected);
      syzygy::terms_series_sums(slot, T, sums);
      const syzygy::SphericalCoord got = copy.heliocentric(slot, T);
      EXPECT_EQ(got.longitude, expected.longitude);
      EXPECT_EQ(got.latitude, expected.latitude);
      EXPECT_EQ(got.radius, expected.radius);
      EXPECT_EQ(terms.series_sums(slot, T).radius, sums.radius);
    }
  }
  // The cache is freed first, so the out-of-range checks below run on PlanetTerms alone.
  syzygy::free_all_body_terms();
  // 9 is Pluto's body code, which has no term slot; -1 and 100 lie outside the nine slots
  // altogether.
  for (int slot : {-1, 9, 100}) {
    const syzygy::SphericalCoord r = terms.heliocentric(slot, 0.1);
    EXPECT_TRUE(std::isnan(r.longitude) && std::isnan(r.latitude) && std::isnan(r.radius)) << slot;
    EXPECT_EQ(terms.term_count(slot), 0);
  }
}

TEST(PlanetTerms, SeriesWithoutTermsSumToZero) {
  // A value-initialised index has every series count zero, so no term is read and each
  // coordinate's sum starts and stays at zero.
  const syzygy::TermIndexRecord no_series{};
  const syzygy::PeriodicTerm none{};
  const syzygy::SphericalCoord s = syzygy::term_series_sums(no_series, &none, 0.5);
  EXPECT_EQ(s.longitude, 0.0);
  EXPECT_EQ(s.latitude, 0.0);
  EXPECT_EQ(s.radius, 0.0);
}

// The generated pair in a folder of the test's own, with one file's bytes
// changed by spoil (the digest file copied as generated).
std::filesystem::path generated_pair(const std::string& name) {
  // The folder is named after the suite and test and emptied first, so no file altered by another
  // test or an earlier run is reused; it also lets copy_file below succeed, since the targets are
  // gone.
  const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
  const auto dir = std::filesystem::path(SYZYGY_TEST_TMPDIR) /
                   (std::string(t->test_suite_name()) + "." + t->name()) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  for (const char* file : {"PLANETS.NDX", "PLANETS.DAT", "PLANETS.SUM"})
    std::filesystem::copy_file(std::filesystem::path(SYZYGY_TERMS_DIR) / file, dir / file);
  return dir;
}

std::vector<unsigned char> read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const std::filesystem::path& p, const std::vector<unsigned char>& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

double get_double(const std::vector<unsigned char>& bytes, std::size_t at) {
  std::uint64_t bits = 0;
  // Little-endian: the byte at at+7 is shifted in first and ends in the top bits, e.g. bytes 00 00
  // 00 00 00 00 F0 3F give 0x3FF0000000000000, the double 1.0.
  for (int k = 7; k >= 0; --k) bits = bits << 8 | bytes[at + k];
  return std::bit_cast<double>(bits);
}

void put_double(std::vector<unsigned char>& bytes, std::size_t at, double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  // The inverse of get_double: lowest byte first.
  for (int k = 0; k < 8; ++k) bytes[at + k] = static_cast<unsigned char>(bits >> (8 * k));
}

// Pairs that are whole and well formed but wrong: each is refused by the
// programs' check, naming the file and (for a slot's content) the body,
// before anything is computed; the format alone refuses them too, by their
// digest file.
TEST(PlanetTerms, RefusesShiftedMismatchedAndAlteredPairs) {
  // spoil alters the copied pair in place; file is the name the message's path must end with, and
  // fault a substring it must contain.
  struct Case {
    const char* what;
    void (*spoil)(const std::filesystem::path&);
    const char* file;
    const char* fault;
  };
  const Case cases[] = {
      {"terms shifted by one record (the content is seen before the digest)",
       [](const std::filesystem::path& d) {
         std::vector<unsigned char> dat = read_bytes(d / "PLANETS.DAT");
         // Dropping the first 24 bytes drops one term record of three doubles, so every start in
         // the index now points one term later.
         dat.erase(dat.begin(), dat.begin() + 24);
         write_bytes(d / "PLANETS.DAT", dat);
       },
       "PLANETS.DAT", "the Earth (body 3): series L0 does not begin with its constant term"},
      {"Mars's record replaced by Jupiter's",
       [](const std::filesystem::path& d) {
         std::vector<unsigned char> ndx = read_bytes(d / "PLANETS.NDX");
         // Each slot has a 72-byte index record; bytes 360..431 (slot 5) are copied over 288..359
         // (slot 4).
         std::copy(ndx.begin() + 72 * 5, ndx.begin() + 72 * 6, ndx.begin() + 72 * 4);
         write_bytes(d / "PLANETS.NDX", ndx);
       },
       "PLANETS.DAT", "Mars (body 4): the distance at J2000.0, 4.9"},
      {"the Earth's R0 constant term times 0.95: in range, caught by the digest",
       [](const std::filesystem::path& d) {
         const std::vector<unsigned char> ndx = read_bytes(d / "PLANETS.NDX");
         // The Earth's R0 begins at slot 3's start, the record's first little-endian uint16, plus
         // the counts of the twelve L and B series before it, read as uint16 at offsets 2, 6, ...,
         // 46.
         std::size_t r0 = static_cast<std::uint16_t>(ndx[72 * 3] | ndx[72 * 3 + 1] << 8);
         for (int s = 0; s < 12; ++s) r0 += static_cast<std::uint16_t>(ndx[72 * 3 + 4 * s + 2] | ndx[72 * 3 + 4 * s + 3] << 8);
         std::vector<unsigned char> dat = read_bytes(d / "PLANETS.DAT");
         // 24 * r0 is that term's byte offset; its first double is scaled by 0.95.
         put_double(dat, 24 * r0, 0.95 * get_double(dat, 24 * r0));
         write_bytes(d / "PLANETS.DAT", dat);
       },
       "PLANETS.DAT", "does not match its SHA-256 digest in"},
      {"index changed, digest kept",
       [](const std::filesystem::path& d) {
         std::vector<unsigned char> ndx = read_bytes(d / "PLANETS.NDX");
         // One appended zero byte leaves the digest file unchanged but no longer matching the
         // index.
         ndx.push_back(0);
         write_bytes(d / "PLANETS.NDX", ndx);
       },
       "PLANETS.NDX", "does not match its SHA-256 digest in"},
      {"digest file of another form",
       [](const std::filesystem::path& d) { write_bytes(d / "PLANETS.SUM", {'x', '\n'}); },
       "PLANETS.SUM", "not two lines of SHA-256 digests"},
      {"digest file without end",
       [](const std::filesystem::path& d) {
         // 1 MiB with no newline, beyond the 4096-byte limit the expected message names.
         write_bytes(d / "PLANETS.SUM", std::vector<unsigned char>(1 << 20, 'a'));
       },
       "PLANETS.SUM", "longer than 4096 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir = generated_pair("pair");
    // The untouched pair must load first, so any refusal after spoil comes from the change alone.
    ASSERT_NO_THROW(PlanetTerms::load(dir, syzygy::TermsCheck::plausible));
    c.spoil(dir);
    try {
      PlanetTerms::load(dir, syzygy::TermsCheck::plausible);
      ADD_FAILURE() << "no TermsError";
    } catch (const syzygy::TermsError& e) {
      // The message must begin with the full path of the file at fault followed by ": ".
      EXPECT_THAT(e.what(), testing::StartsWith((dir / c.file).string() + ": "));
      EXPECT_THAT(e.what(), testing::HasSubstr(c.fault));
    }
    // Loading with the default check must refuse the altered pair too.
    EXPECT_THROW(PlanetTerms::load(dir), syzygy::TermsError);
  }
}

// The generated pair without its digest file: read by either check, with the
// same terms, and marked as read without a digest.
TEST(PlanetTerms, PairWithoutDigestIsReadAsWithIt) {
  const auto dir = generated_pair("nosum");
  std::filesystem::remove(dir / "PLANETS.SUM");
  // The reference is the generated folder, which keeps its digest file.
  const PlanetTerms with = PlanetTerms::load(SYZYGY_TERMS_DIR, syzygy::TermsCheck::plausible);
  EXPECT_TRUE(with.digest_checked());
  for (const syzygy::TermsCheck check : {syzygy::TermsCheck::format, syzygy::TermsCheck::plausible}) {
    const PlanetTerms without = PlanetTerms::load(dir, check);
    EXPECT_FALSE(without.digest_checked());
    for (int slot = 0; slot < 9; ++slot) {
      EXPECT_EQ(without.term_count(slot), with.term_count(slot));
      const syzygy::SphericalCoord a = without.heliocentric(slot, 0.24), b = with.heliocentric(slot, 0.24);
      EXPECT_EQ(a.longitude, b.longitude) << slot;
      EXPECT_EQ(a.radius, b.radius) << slot;
    }
  }
  // The notice names the absent digest file and says the pair is read without the SHA-256 check.
  EXPECT_EQ(syzygy::missing_digest_notice(dir),
            (dir / "PLANETS.SUM").string() + ": no digest of the terms files; the pair is read without its "
                                             "SHA-256 check");
}

// Each fault is reported by an exception naming the file at fault; the
// faults of the layout under either check, a slot that cannot be its body's
// under the programs' check only.
TEST(PlanetTerms, FaultsNameTheFile) {
  struct Case {
    const char* what;
    void (*spoil)(TermsFixture&);
    const char* file;
    const char* fault;
    // Set for faults that only the plausible check reports; under the format check such a pair
    // must still load.
    bool plausible_only = false;
  };
  const Case cases[] = {
      {"no index file", [](TermsFixture& f) { std::filesystem::remove(f.dir() / "PLANETS.NDX"); },
       "PLANETS.NDX", "cannot open"},
      {"no terms file", [](TermsFixture& f) { std::filesystem::remove(f.dir() / "PLANETS.DAT"); },
       "PLANETS.DAT", "cannot open"},
      {"index of eight records", [](TermsFixture& f) { f.index_bytes().resize(8 * 72); f.write(); },
       "PLANETS.NDX", "slot 8"},
      {"negative count", [](TermsFixture& f) { f.set_series(3, 6, 7, -1); f.write(); },
       "PLANETS.NDX", "slot 3 has a negative term count"},
      {"negative start", [](TermsFixture& f) { f.set_series(5, 0, -5, 2); f.write(); },
       "PLANETS.NDX", "slot 5 has a negative start"},
      {"terms file cut inside the block",
       [](TermsFixture& f) { f.terms_bytes().resize(24 * 6 + 5); f.write(); }, "PLANETS.DAT", "slot 3"},
      {"a term not finite",
       [](TermsFixture& f) {
         f.add_term(1.0, std::nan(""), 0.0);  // record 18, after the nine minimal blocks
         // Gives slot 6 one series of 19 terms from record 0, so its block reaches the NaN term at
         // record 18.
         f.set_block(6, 0, {19});
         f.write();
       },
       "PLANETS.DAT", "Saturn (body 6): term 18 is not finite"},
      {"a slot without terms", [](TermsFixture& f) { f.set_block(7, 0, {}); f.write(); },
       "PLANETS.DAT", "Uranus (body 7): the distance at J2000.0, 0 AU, is outside", true},
  };
  for (const Case& c : cases) {
    for (const syzygy::TermsCheck check : {syzygy::TermsCheck::format, syzygy::TermsCheck::plausible}) {
      SCOPED_TRACE(testing::Message() << c.what
                                      << (check == syzygy::TermsCheck::format ? ", format" : ", plausible"));
      // A fresh fixture for each case and check, so each spoil starts from the same minimal slots.
      TermsFixture f("faults");
      f.set_minimal_slots();
      f.write();
      ASSERT_NO_THROW(PlanetTerms::load(f.dir(), check));
      c.spoil(f);
      if (c.plausible_only && check == syzygy::TermsCheck::format) {
        EXPECT_NO_THROW(PlanetTerms::load(f.dir(), check));
        continue;
      }
      try {
        PlanetTerms::load(f.dir(), check);
        ADD_FAILURE() << "no TermsError";
      } catch (const syzygy::TermsError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr((f.dir() / c.file).string()));
        EXPECT_THAT(e.what(), testing::HasSubstr(c.fault));
      }
    }
  }
}

}  // namespace
