#include "syzygy/ephem/planet_terms.hpp"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "syzygy/ephem/planets.hpp"
#include "syzygy/ephem/terms.hpp"
#include "syzygy/testing/terms_fixture.hpp"

namespace {

using syzygy::PlanetTerms;
using syzygy::test::TermsFixture;

TEST(PlanetTerms, MatchesTheTermCacheBitForBit) {
  const PlanetTerms terms = PlanetTerms::load(SYZYGY_TERMS_DIR);
  const PlanetTerms copy = terms;  // copies share the same terms
  syzygy::init_terms_cache(SYZYGY_TERMS_DIR "/");
  for (int slot = 0; slot < 9; ++slot) {
    syzygy::load_body_terms(slot);
    EXPECT_EQ(terms.term_count(slot), syzygy::term_slot(slot).total) << slot;
    EXPECT_GT(terms.term_count(slot), 0) << slot;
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
  syzygy::free_all_body_terms();
  for (int slot : {-1, 9, 100}) {
    const syzygy::SphericalCoord r = terms.heliocentric(slot, 0.1);
    EXPECT_TRUE(std::isnan(r.longitude) && std::isnan(r.latitude) && std::isnan(r.radius)) << slot;
    EXPECT_EQ(terms.term_count(slot), 0);
  }
}

TEST(PlanetTerms, SlotsWithoutTermsSumToZero) {
  TermsFixture f("no_terms");  // nine all-zero records, an empty terms file
  f.write();
  const PlanetTerms terms = PlanetTerms::load(f.dir());
  const syzygy::SphericalCoord s = terms.series_sums(4, 0.5);
  EXPECT_EQ(s.longitude, 0.0);
  EXPECT_EQ(s.latitude, 0.0);
  EXPECT_EQ(s.radius, 0.0);
}

// Each fault is reported by an exception naming the file at fault.
TEST(PlanetTerms, FaultsNameTheFile) {
  struct Case {
    const char* what;
    void (*spoil)(TermsFixture&);
    const char* file;
    const char* fault;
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
       [](TermsFixture& f) { f.terms_bytes().resize(24 * 2 + 5); f.write(); }, "PLANETS.DAT", "slot 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TermsFixture f("faults");
    for (int k = 0; k < 3; ++k) f.add_term(k + 1.0, 0.0, 0.0);
    f.set_block(3, 0, {3});
    f.write();
    ASSERT_NO_THROW(PlanetTerms::load(f.dir()));
    c.spoil(f);
    try {
      PlanetTerms::load(f.dir());
      ADD_FAILURE() << "no TermsError";
    } catch (const syzygy::TermsError& e) {
      EXPECT_THAT(e.what(), testing::HasSubstr((f.dir() / c.file).string()));
      EXPECT_THAT(e.what(), testing::HasSubstr(c.fault));
    }
  }
}

}  // namespace
