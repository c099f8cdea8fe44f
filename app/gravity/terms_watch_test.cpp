// The terms read once and read again only when a file of the pair changed.

#include "app/gravity/terms_watch.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using gravity::TermsWatch;

// A private copy of the terms pair for the test.
fs::path copy_of_terms(const char* name) {
  const fs::path d = fs::path(GRAVITY_TEST_DIR) / name;
  fs::remove_all(d);
  fs::create_directories(d);
  for (const char* name : {"PLANETS.NDX", "PLANETS.DAT", "PLANETS.SUM"})
    fs::copy_file(fs::path(SYZYGY_TERMS_DIR) / name, d / name);
  return d;
}

// Moves the file's modification time by seconds, its content unchanged.
void touch(const fs::path& file, int seconds) {
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(seconds));
}

double earth_radius_at_j2000(const TermsWatch& w) { return w.terms().heliocentric(syzygy::slot_earth, 0).radius; }

TEST(TermsWatch, ReadsAgainOnlyWhenAFileChanged) {
  const fs::path d = copy_of_terms("TermsWatchReadsAgain");
  TermsWatch w(d);
  const double r = earth_radius_at_j2000(w);
  EXPECT_NEAR(r, 0.9833, 1e-3);
  EXPECT_FALSE(w.refresh());
  EXPECT_FALSE(w.refresh());

  touch(d / "PLANETS.NDX", 5);
  EXPECT_TRUE(w.refresh());
  EXPECT_FALSE(w.refresh());
  // Replaced by a copy: another inode, same size and content.
  fs::copy_file(d / "PLANETS.DAT", d / "copy.tmp");
  fs::rename(d / "copy.tmp", d / "PLANETS.DAT");
  EXPECT_TRUE(w.refresh());
  EXPECT_EQ(earth_radius_at_j2000(w), r);
}

TEST(TermsWatch, FailedReadNamesTheFileAndKeepsTheTermsHeld) {
  const fs::path d = copy_of_terms("TermsWatchFailedRead");
  TermsWatch w(d);
  const syzygy::PlanetTerms before = w.terms();

  fs::resize_file(d / "PLANETS.DAT", 1000);
  try {
    w.refresh();
    FAIL() << "a truncated terms file was accepted";
  } catch (const syzygy::TermsError& e) {
    EXPECT_NE(std::string(e.what()).find((d / "PLANETS.DAT").string()), std::string::npos) << e.what();
  }
  EXPECT_EQ(w.terms().heliocentric(syzygy::slot_earth, 0.1).radius, before.heliocentric(syzygy::slot_earth, 0.1).radius);

  fs::remove(d / "PLANETS.NDX");
  try {
    w.refresh();
    FAIL() << "a missing index file was accepted";
  } catch (const syzygy::TermsError& e) {
    EXPECT_NE(std::string(e.what()).find((d / "PLANETS.NDX").string()), std::string::npos) << e.what();
  }
  EXPECT_THROW(TermsWatch{d}, syzygy::TermsError);
}

// A pair without its digest file is read, the same terms as with it, and
// said once; a pair whose values are not the planets' is still refused.
TEST(TermsWatch, PairWithoutDigestIsReadAndSaidOnce) {
  const fs::path d = copy_of_terms("TermsWatchNoDigest");
  TermsWatch with(d);
  EXPECT_EQ(with.digest_notice(), std::nullopt);

  fs::remove(d / "PLANETS.SUM");
  // Read again during a run: said then, once.
  touch(d / "PLANETS.NDX", 5);
  EXPECT_TRUE(with.refresh());
  EXPECT_EQ(with.digest_notice(), syzygy::missing_digest_notice(d));
  EXPECT_EQ(with.digest_notice(), std::nullopt);

  TermsWatch w(d);
  EXPECT_EQ(earth_radius_at_j2000(w), earth_radius_at_j2000(with));
  EXPECT_EQ(w.digest_notice(), syzygy::missing_digest_notice(d));
  EXPECT_EQ(w.digest_notice(), std::nullopt);
  touch(d / "PLANETS.DAT", 5);
  EXPECT_TRUE(w.refresh());
  EXPECT_EQ(w.digest_notice(), std::nullopt);

  // Mars's index record replaced by Jupiter's.
  std::string ndx(648, '\0');
  {
    std::ifstream in(d / "PLANETS.NDX", std::ios::binary);
    in.read(ndx.data(), 648);
  }
  std::copy(ndx.begin() + 72 * 5, ndx.begin() + 72 * 6, ndx.begin() + 72 * 4);
  std::ofstream(d / "PLANETS.NDX.tmp", std::ios::binary) << ndx;
  fs::rename(d / "PLANETS.NDX.tmp", d / "PLANETS.NDX");
  try {
    w.refresh();
    FAIL() << "Jupiter's terms were accepted as Mars's";
  } catch (const syzygy::TermsError& e) {
    EXPECT_EQ(std::string(e.what()).rfind((d / "PLANETS.DAT").string() + ": Mars (body 4): the distance", 0), 0u)
        << e.what();
  }
}

}  // namespace
