#include "syzygy/ephem/terms.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "syzygy/ephem/internal/term_sums.hpp"
#include "syzygy/ephem/planets.hpp"
#include "syzygy/testing/terms_fixture.hpp"

namespace {

using syzygy::test::TermsFixture;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

bool slot_empty(int body) { return syzygy::term_slot(body).terms == nullptr; }

// Term r of the block fixture: distinct values, except that series L0 (from
// record 4) and R0 (record 8) begin with a constant term and R0's makes the
// Earth's distance 0.99 AU at J2000.0.
syzygy::PeriodicTerm block_term(int r) {
  if (r == 4) return {5.0, 0.4, 0.0};
  if (r == 8) return {0.99, 0.0, 0.0};
  return {r + 1.0, 0.1 * r, 10.0 * r};
}

// Ten distinct terms; slot 3's block starts at record 4 and fills series L0 (2),
// L3 (1), B0 (1), R0 (1) and R5 (1). The unconsulted starts of the other series
// hold junk.
TermsFixture make_block_fixture() {
  TermsFixture f("terms_block");
  for (int k = 0; k < 10; ++k) f.add_term(block_term(k).a, block_term(k).b, block_term(k).c);
  f.set_block(3, 4, {2, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  for (int s = 1; s < 18; ++s) f.set_series(3, s, 30000 + s, f.index_bytes()[216 + 4 * s + 2]);
  f.write();
  return f;
}

TEST(TermCache, LoadsSlotRecordAndContiguousBlockFromFirstStart) {
  const TermsFixture f = make_block_fixture();
  syzygy::init_terms_cache(f.prefix().c_str());
  CaptureStdout();
  syzygy::load_body_terms(syzygy::slot_earth);
  EXPECT_EQ(GetCapturedStdout(), "");
  const syzygy::TermSlotView v = syzygy::term_slot(syzygy::slot_earth);
  ASSERT_NE(v.terms, nullptr);
  ASSERT_EQ(v.total, 6);
  EXPECT_EQ(v.index->series[0].start, 4);
  EXPECT_EQ(v.index->series[17].count, 1);
  for (int k = 0; k < 6; ++k) {  // records 4..9 in file order
    EXPECT_EQ(v.terms[k].a, block_term(k + 4).a);
    EXPECT_EQ(v.terms[k].b, block_term(k + 4).b);
    EXPECT_EQ(v.terms[k].c, block_term(k + 4).c);
  }
  // The series sums take the counts in the order L0..L5, B0..B5, R0..R5.
  const double T = 0.3, tau = T / 10.0;
  auto term = [](int r, double tau) {
    const syzygy::PeriodicTerm t = block_term(r);
    return t.a * std::cos(t.b + t.c * tau);
  };
  syzygy::SphericalCoord s;
  syzygy::terms_series_sums(syzygy::slot_earth, T, s);
  EXPECT_DOUBLE_EQ(s.longitude, term(4, tau) + term(5, tau) + term(6, tau) * tau * tau * tau);
  EXPECT_DOUBLE_EQ(s.latitude, term(7, tau));
  EXPECT_DOUBLE_EQ(s.radius, term(8, tau) + term(9, tau) * std::pow(tau, 5));
  syzygy::free_all_body_terms();
  EXPECT_TRUE(slot_empty(3));
}

TEST(TermCache, EmptyAndUnloadedSlots) {
  const TermsFixture f = make_block_fixture();  // slot 0's record: all counts zero
  syzygy::init_terms_cache(f.prefix().c_str());
  CaptureStdout();
  syzygy::load_body_terms(syzygy::slot_earth_j2000);  // no terms: an empty block, the slot filled
  EXPECT_EQ(GetCapturedStdout(), "");
  ASSERT_FALSE(slot_empty(syzygy::slot_earth_j2000));
  EXPECT_EQ(syzygy::term_slot(syzygy::slot_earth_j2000).total, 0);
  syzygy::SphericalCoord zero{1, 1, 1};
  syzygy::terms_series_sums(syzygy::slot_earth_j2000, 0.4, zero);
  EXPECT_EQ(zero.longitude, 0.0);
  EXPECT_EQ(zero.latitude, 0.0);
  EXPECT_EQ(zero.radius, 0.0);

  // Never loaded, freed, or outside 0..8: NaN in all three, nothing read.
  syzygy::load_body_terms(syzygy::slot_jupiter);
  syzygy::free_body_terms(syzygy::slot_jupiter);
  for (int body : {1, 5, -1, 9, 12}) {
    SCOPED_TRACE(body);
    EXPECT_TRUE(slot_empty(body));
    syzygy::SphericalCoord r{0, 0, 0};
    syzygy::terms_heliocentric(body, 0.1, r);
    EXPECT_TRUE(std::isnan(r.longitude) && std::isnan(r.latitude) && std::isnan(r.radius));
  }
  syzygy::free_all_body_terms();
}

TEST(TermCache, BodiesOutsideTheSlotsAreIgnored) {
  const TermsFixture f = make_block_fixture();
  syzygy::init_terms_cache(f.prefix().c_str());
  syzygy::load_body_terms(syzygy::slot_earth);
  CaptureStdout();
  for (int body : {9, 10, -1, 32767}) {
    syzygy::load_body_terms(body);
    syzygy::free_body_terms(body);
  }
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_FALSE(slot_empty(3));
  syzygy::free_all_body_terms();
  for (int body = 0; body < 9; ++body) syzygy::free_body_terms(body);  // no effect after free_all
  syzygy::free_all_body_terms();
  EXPECT_TRUE(slot_empty(3));
}

TEST(TermCache, MissingFilesPrintTheirMessagesAndKeepTheSlot) {
  const TermsFixture f = make_block_fixture();
  struct Case {
    bool index_present, terms_present;
    const char* output;
  };
  const Case cases[] = {
      {false, false, "Index file not found !!!\nPlanetary terms file not found !!!\n"},
      {false, true, "Index file not found !!!\n"},
      {true, false, "Planetary terms file not found !!!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    f.write();
    syzygy::init_terms_cache(f.prefix().c_str());
    syzygy::load_body_terms(syzygy::slot_earth);
    ASSERT_FALSE(slot_empty(3));
    if (!c.index_present) std::filesystem::remove(f.dir() / "PLANETS.NDX");
    if (!c.terms_present) std::filesystem::remove(f.dir() / "PLANETS.DAT");
    CaptureStdout();
    syzygy::load_body_terms(syzygy::slot_earth);
    EXPECT_EQ(GetCapturedStdout(), c.output);
    EXPECT_EQ(syzygy::term_slot(syzygy::slot_earth).total, 6);  // the slot keeps what it held
    syzygy::free_all_body_terms();
  }
}

TEST(TermCache, DirectoryIsAPlainPrefixOfAnyLength) {
  // Without a trailing separator the prefix is glued to the file names.
  TermsFixture glued("terms_glued");
  glued.set_minimal_slot(2);
  glued.write("data");
  syzygy::init_terms_cache((glued.dir().string() + "/data").c_str());
  syzygy::load_body_terms(syzygy::slot_venus);
  EXPECT_EQ(syzygy::term_slot(syzygy::slot_venus).total, 2);
  syzygy::free_all_body_terms();

  // A folder name far longer than any fixed path buffer.
  TermsFixture deep("terms_" + std::string(200, 'x') + "/" + std::string(200, 'y'));
  deep.set_minimal_slot(2);
  deep.write();
  syzygy::init_terms_cache(deep.prefix().c_str());
  syzygy::load_body_terms(syzygy::slot_venus);
  EXPECT_EQ(syzygy::term_slot(syzygy::slot_venus).total, 2);
  syzygy::free_all_body_terms();

  // Absent: the working directory.
  syzygy::init_terms_cache(nullptr);
  CaptureStdout();
  syzygy::load_body_terms(syzygy::slot_venus);
  EXPECT_EQ(GetCapturedStdout(), "Index file not found !!!\nPlanetary terms file not found !!!\n");
}

TEST(TermCache, CorruptFilesLeaveTheSlotEmpty) {
  struct Case {
    const char* what;
    void (*spoil)(TermsFixture&);
    const char* message;
  };
  const Case cases[] = {
      {"index ends inside the slot's record",
       [](TermsFixture& f) { f.index_bytes().resize(216 + 40); }, "Index file too short for body 3 !\n"},
      {"index shorter than the slot's offset",
       [](TermsFixture& f) { f.index_bytes().resize(100); }, "Index file too short for body 3 !\n"},
      {"negative count",
       [](TermsFixture& f) { f.set_series(3, 6, 7, -1); },
       "Index record of body 3 has a negative term count !\n"},
      {"negative start",
       [](TermsFixture& f) { f.set_series(3, 0, -5, 2); }, "Index record of body 3 has a negative start !\n"},
      {"start past the end of the terms",
       [](TermsFixture& f) { f.set_series(3, 0, 9, 2); }, "Planetary terms file too short for body 3 !\n"},
      {"counts run past the end",
       [](TermsFixture& f) { f.set_series(3, 17, 8, 32767); }, "Planetary terms file too short for body 3 !\n"},
      {"terms file cut inside a record",
       [](TermsFixture& f) { f.terms_bytes().resize(24 * 9 + 5); },
       "Planetary terms file too short for body 3 !\n"},
      {"empty terms file", [](TermsFixture& f) { f.terms_bytes().clear(); },
       "Planetary terms file too short for body 3 !\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TermsFixture f = make_block_fixture();
    syzygy::init_terms_cache(f.prefix().c_str());
    syzygy::load_body_terms(syzygy::slot_earth);  // a good load first: a failed one must empty the slot
    ASSERT_FALSE(slot_empty(3));
    c.spoil(f);
    f.write();
    CaptureStdout();
    syzygy::load_body_terms(syzygy::slot_earth);
    EXPECT_EQ(GetCapturedStdout(), c.message);
    EXPECT_TRUE(slot_empty(3));
    syzygy::SphericalCoord r;
    syzygy::terms_heliocentric(syzygy::slot_earth, 0.0, r);
    EXPECT_TRUE(std::isnan(r.radius));
    syzygy::free_all_body_terms();
  }
}

// The cache reads whatever bodies a pair describes, and refuses a pair that
// does not match its digest file. A refused load leaves the slot empty.
TEST(TermCache, ReadsAnotherBodysBlockAndRefusesAPairOffItsDigest) {
  TermsFixture swapped("swapped");
  swapped.set_minimal_slots();
  // Mars's record pointing at Jupiter's block: the format allows it.
  swapped.set_block(syzygy::slot_mars, 2 * syzygy::slot_jupiter, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  swapped.write();
  syzygy::init_terms_cache(swapped.prefix().c_str());
  CaptureStdout();
  syzygy::load_body_terms(syzygy::slot_mars);
  EXPECT_EQ(GetCapturedStdout(), "");
  syzygy::SphericalCoord s;
  syzygy::terms_series_sums(syzygy::slot_mars, 0.0, s);
  EXPECT_EQ(s.radius, TermsFixture::typical_distance(syzygy::slot_jupiter));

  struct Case {
    const char* what;
    void (*spoil)(TermsFixture&);
    const char* message;  // after the prefix
  };
  const Case cases[] = {
      {"in-range change, digest kept",
       [](TermsFixture& f) {
         f.terms_bytes()[24 * (2 * syzygy::slot_mars + 1)] ^= 1;  // Mars's distance, last bit
         f.write_pair_only();
       },
       "PLANETS.DAT: does not match its SHA-256 digest in "},
      {"index changed, digest kept",
       [](TermsFixture& f) {
         f.index_bytes().push_back(0);
         f.write_pair_only();
       },
       "PLANETS.NDX: does not match its SHA-256 digest in "},
      {"digest file of another form",
       [](TermsFixture& f) {
         std::ofstream(f.dir() / "PLANETS.SUM", std::ios::trunc) << "x\n";
       },
       "PLANETS.SUM: not two lines of SHA-256 digests"},
      {"digest file is a folder",
       [](TermsFixture& f) {
         std::filesystem::remove(f.dir() / "PLANETS.SUM");
         std::filesystem::create_directory(f.dir() / "PLANETS.SUM");
       },
       "PLANETS.SUM: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TermsFixture g("off_digest");
    g.set_minimal_slots();
    g.write();
    syzygy::init_terms_cache(g.prefix().c_str());
    syzygy::load_body_terms(syzygy::slot_mars);
    ASSERT_FALSE(slot_empty(syzygy::slot_mars));
    c.spoil(g);
    CaptureStdout();
    syzygy::load_body_terms(syzygy::slot_mars);
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(out.rfind(g.prefix() + c.message, 0), 0u) << out;
    EXPECT_TRUE(slot_empty(syzygy::slot_mars));
    // Without the digest file the same pair is read.
    std::filesystem::remove_all(g.dir() / "PLANETS.SUM");
    CaptureStdout();
    syzygy::load_body_terms(syzygy::slot_mars);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_FALSE(slot_empty(syzygy::slot_mars));
    syzygy::free_all_body_terms();
  }
}

// The generated files: every series start and count recorded (not only the
// first, which is all the loader reads), blocks in slot order, contiguous, and
// together covering the terms file exactly.
TEST(TermFiles, GeneratedIndexDescribesContiguousBlocks) {
  std::ifstream ndx(SYZYGY_TERMS_DIR "/PLANETS.NDX", std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(ndx), {}};
  ASSERT_EQ(bytes.size(), 648u);
  const auto dat_size = std::filesystem::file_size(SYZYGY_TERMS_DIR "/PLANETS.DAT");
  ASSERT_EQ(dat_size % 24, 0u);
  auto field = [&](std::size_t at) { return static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8); };
  long next = 0;
  for (int slot = 0; slot < 9; ++slot)
    for (int s = 0; s < 18; ++s) {
      SCOPED_TRACE(testing::Message() << "slot " << slot << " series " << s);
      EXPECT_EQ(field(72 * slot + 4 * s), next);
      EXPECT_GE(field(72 * slot + 4 * s + 2), 0);
      next += field(72 * slot + 4 * s + 2);
    }
  EXPECT_EQ(static_cast<std::uintmax_t>(next) * 24, dat_size);
}

}  // namespace
