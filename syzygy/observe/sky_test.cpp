/*
 * Tests the Sky, which picks for each body whether its apparent place comes from a loaded kernel
 * or from the planetary terms. The tests cover the body table's lookups, each source's span, the
 * way a mixed sky uses the kernel for what it holds and the series for the rest, and the wording
 * of coverage errors. The kernel fixture is a committed excerpt, and excerpt_without edits its
 * bytes in memory so that one target vanishes, which yields a kernel lacking a body without a
 * second file. Errors are compared as full texts or as prefixes. Places from a mixed sky are
 * compared exactly with places from a single-source sky.
 */
#include "syzygy/observe/sky.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "syzygy/ephem/pluto.hpp"
#include "syzygy/observe/place.hpp"
#include "syzygy/testing/skies.hpp"

namespace {

using namespace syzygy;

// Path of the committed kernel excerpt, rooted at SYZYGY_SOURCE_DIR so that it does not depend on
// the working directory; excerpt_without and the coverage tests both load it.
const std::string excerpt = std::string(SYZYGY_SOURCE_DIR) + "/syzygy/ephem/testdata/de405-2024-01.bsp";

// The committed DE405 excerpt (2023-12-26 to 2024-02-28 TDB) with the
// segment of one target renamed, so that the kernel no longer holds it.
Ephemeris excerpt_without(int target) {
  // Reads the whole file into memory, then walks the DAF layout that SPK kernels use, scanning
  // only the first summary record.
  std::ifstream in(excerpt, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reads a 4-byte integer at a byte offset through memcpy, which avoids an unaligned load from
  // the byte vector; the value is taken in host byte order.
  const auto i32 = [&](std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
  };
  // The file record: ND at byte 8, NI at 12, the first summary record at 76.
  const std::size_t summary_size = 8 * (static_cast<std::size_t>(i32(8)) + (static_cast<std::size_t>(i32(12)) + 1) / 2);
  // Each summary packs ND doubles and NI integers two to a double, so with ND 2 and NI 6 it takes
  // 8*(2+3) = 40 bytes. Records are 1024 bytes and numbered from 1, so record 3 starts at byte
  // 2048.
  const std::size_t record = 1024 * static_cast<std::size_t>(i32(76) - 1);
  double count;
  // The summary count is stored as a double at byte 16, after the next and previous record
  // pointers, hence the truncating cast in the loop.
  std::memcpy(&count, &b[record + 16], 8);
  for (int k = 0; k < static_cast<int>(count); ++k) {
    const std::size_t at = record + 24 + static_cast<std::size_t>(k) * summary_size + 16;  // after the two times
    if (i32(at) != target) continue;
    // Rewriting the target code to 1000 plus itself leaves the segment's data intact, but a lookup
    // for the original code then finds nothing; summaries for other targets are untouched.
    const std::int32_t renamed = 1000 + target;
    std::memcpy(&b[at], &renamed, 4);
  }
  // The synthetic name, "no-9.bsp" for Pluto, is the text that the error message and describe()
  // check in KernelForWhatItHoldsSeriesForTheRest.
  return Ephemeris::from_bytes(std::move(b), "no-" + std::to_string(target) + ".bsp");
}

TEST(Sky, OneTableOfBodies) {
  const std::vector<BodyInfo>& table = known_bodies();
  // The table must hold exactly ten bodies with distinct ids and keys. Lookup by key or by id must
  // return the address of the table's own entry, not an equal copy.
  ASSERT_EQ(table.size(), 10u);
  std::set<BodyId> ids;
  std::set<std::string_view> keys;
  for (const BodyInfo& b : table) {
    SCOPED_TRACE(std::string(b.key));
    EXPECT_TRUE(ids.insert(b.id).second);
    EXPECT_TRUE(keys.insert(b.key).second);
    EXPECT_EQ(find_body(b.key), &b);
    EXPECT_EQ(find_body(b.id), &b);
  }
  // The Earth is absent from the table by id and by key, and key lookup is case-sensitive.
  EXPECT_EQ(find_body(body_earth), nullptr);
  EXPECT_EQ(find_body("earth"), nullptr);
  EXPECT_EQ(find_body("Moon"), nullptr);  // keys are lower case
  EXPECT_EQ(find_body(body_moon)->naif_code, naif::moon);
  // Mars's own code differs from its system's code; the system code is the one a kernel lookup
  // uses, as kernel_code shows in the next test.
  EXPECT_EQ(find_body(body_mars)->naif_code, 499);
  EXPECT_EQ(find_body(body_mars)->naif_system, naif::mars_barycenter);
  EXPECT_EQ(find_body(body_pluto)->kind, BodyKind::dwarf_planet);
}

TEST(Sky, SourcesAndSpansOfEachBody) {
  const Sky& series = test::series_sky();
  const Sky& kernel = test::de405_sky();
  // A default-constructed Sky has no source for any body, and its spans are NaN rather than empty
  // intervals.
  const Sky none;
  for (const BodyInfo& b : known_bodies()) {
    SCOPED_TRACE(std::string(b.key));
    EXPECT_EQ(series.source(b.id), PlaceSource::series);
    EXPECT_EQ(kernel.source(b.id), PlaceSource::kernel);
    EXPECT_EQ(none.source(b.id), PlaceSource::none);
    EXPECT_TRUE(std::isnan(none.span(b.id).first_jd));
    const Sky::Span s = kernel.span(b.id);
    // A kernel body's span must reach at least the kernel's own first and last dates. A series
    // span ends at infinity where the series has no upper limit, as for Mars, and at fixed bounds
    // for Pluto.
    EXPECT_LE(s.first_jd, test::de405_kernel().first_jd);
    EXPECT_GE(s.end_jd, test::de405_kernel().last_jd);
  }
  EXPECT_EQ(series.span(body_pluto).first_jd, pluto_first_jd);
  EXPECT_EQ(series.span(body_pluto).end_jd, pluto_end_jd);
  EXPECT_TRUE(std::isinf(series.span(body_mars).end_jd));
  EXPECT_EQ(series.source(body_earth), PlaceSource::none);
  // An id outside the table, such as 42, reports no source instead of throwing.
  EXPECT_EQ(series.source(42), PlaceSource::none);
  // DE405 holds the planets' systems, not their centres (except the Earth's).
  EXPECT_EQ(kernel.kernel_code(body_mars), naif::mars_barycenter);
  EXPECT_EQ(kernel.kernel_code(body_moon), naif::moon);
  EXPECT_EQ(series.kernel_code(body_moon), 0);
  EXPECT_NE(kernel.kernel(), nullptr);
  // A kernel-only sky exposes its ephemeris and no terms, while the series-only sky reports kernel
  // code 0 for the Moon.
  EXPECT_EQ(kernel.terms(), nullptr);
  EXPECT_EQ(series.describe(), "the planetary terms");
}

// A kernel without Pluto: alone it lacks Pluto, named as missing; with the
// terms, Pluto comes from the series and everything else from the kernel,
// each bit for bit as from its own sky.
TEST(Sky, KernelForWhatItHoldsSeriesForTheRest) {
  const Ephemeris no_pluto = excerpt_without(naif::pluto_barycenter);
  const Sky alone(no_pluto);
  const Sky both(no_pluto, test::built_terms());
  EXPECT_EQ(alone.source(body_pluto), PlaceSource::none);
  EXPECT_EQ(both.source(body_pluto), PlaceSource::series);
  EXPECT_EQ(both.source(body_mars), PlaceSource::kernel);
  const Instant t = Instant::from_ut1(2460330.25, 69.2);
  try {
    // The kernel-only sky must throw a CoverageError whose text names the body, the kernel by its
    // synthetic name and the absent terms.
    apparent_place(alone, body_pluto, t);
    ADD_FAILURE() << "no error";
  } catch (const CoverageError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Pluto: not in the kernel no-9.bsp (no planetary terms were given to place it "
              "from the series)");
  }
  const ApparentPlace pluto = apparent_place(both, body_pluto, t);
  const ApparentPlace pluto_series = apparent_place(test::series_sky(), body_pluto, t);
  // EXPECT_EQ on doubles demands identical bits, so the mixed sky must repeat exactly the
  // computation of the single-source sky, not merely come close to it.
  EXPECT_EQ(pluto.ra, pluto_series.ra);
  EXPECT_EQ(pluto.distance, pluto_series.distance);
  const ApparentPlace mars = apparent_place(both, body_mars, t, Observer{0.8, -1.2, 300});
  const ApparentPlace mars_kernel =
      apparent_place(Sky(Ephemeris::load(excerpt)), body_mars, t, Observer{0.8, -1.2, 300});
  EXPECT_EQ(mars.ra, mars_kernel.ra);
  EXPECT_EQ(mars.azimuth, mars_kernel.azimuth);
  // describe() names both sources, kernel first.
  EXPECT_EQ(both.describe(), "the kernel no-9.bsp and the planetary terms");
}

// Coverage: an instant outside is named with the body, the source and the
// span in ISO 8601 (UT1); inside, or NaN, passes.
TEST(Sky, RequireCoveredNamesBodySourceAndSpan) {
  const Sky kernel(Ephemeris::load(excerpt));
  const Instant inside = Instant::from_ut1(2460330.5, 69.2);
  // require_covered takes one instant or two. In the cases below the first is inside and the
  // second outside, and the error must concern the instant outside.
  EXPECT_NO_THROW(kernel.require_covered(body_moon, inside, inside.shifted_days(10)));
  EXPECT_NO_THROW(kernel.require_covered(body_moon, Instant()));
  struct Case {
    Sky sky;
    BodyId body;
    double jd_ut;
    std::string what;
  };
  // Each expected text is a prefix of the message: rfind at position 0 returns 0 only when the
  // message starts with it, so the span's part can be left open, as for the Sun.
  const Case cases[] = {
      {kernel, body_moon, 2460400.5,
       "The Moon at 2024-03-31T00:00:00.0 UT1: outside the kernel " + excerpt + ", which covers the Moon from "},
      {kernel, body_sun, 2460200.5, "The Sun at 2023-09-13T00:00:00.0 UT1: outside the kernel "},
      {test::series_sky(), body_pluto, 2378496.5,
       "Pluto at 1800-01-01T00:00:00.0 UT1: outside its series, which covers Pluto from 1885-01-01T00:00:00.0 UT1 "
       "to 2100-01-01T00:00:00.0 UT1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.sky.require_covered(c.body, inside, Instant::from_ut1(c.jd_ut, 69.2));
      ADD_FAILURE() << "no error";
    } catch (const EphemerisError& e) {  // CoverageError is one
      EXPECT_EQ(std::string(e.what()).rfind(c.what, 0), 0u) << e.what();
    }
  }
  try {
    // This time reason() is checked. It starts at "outside the kernel ", so it omits the body and
    // instant that what() puts in front, and it still carries both ends of the span in UT1.
    kernel.require_covered(body_moon, Instant::from_ut1(2460400.5, 69.2));
  } catch (const CoverageError& e) {
    // The span's ends: the kernel's 2023-12-26 and 2024-02-28 (TDB) on UT1.
    EXPECT_NE(e.reason().find("from 2023-12-25T23:58:"), std::string::npos) << e.reason();
    EXPECT_NE(e.reason().find(" to 2024-02-27T23:58:"), std::string::npos) << e.reason();
    EXPECT_EQ(e.reason().rfind("outside the kernel ", 0), 0u);
  }
}

}  // namespace
