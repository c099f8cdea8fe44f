/*
 * Tests the SPK kernel reader, Ephemeris, against the committed excerpt in both byte orders,
 * against states printed by a Python script that uses jplephem, and against damaged kernel bytes.
 * The agreement tests run the script through popen and parse its rows, keeping the worst position
 * and velocity difference; they skip when the Python modules are absent. The hostile-kernel test
 * gives each case a fresh copy of a good kernel and spoils it at fixed DAF byte offsets. It then
 * expects from_bytes to throw EphemerisError, with a message that starts with the given name and
 * contains the case's text.
 */
#include "syzygy/ephem/spk.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using syzygy::Ephemeris;
using syzygy::EphemerisError;

const fs::path source_dir = SYZYGY_SOURCE_DIR;
// The same excerpt written in the other byte order; ListsSegmentsAndFollowsChains expects
// identical positions from both files.
const fs::path little_kernel = source_dir / "syzygy/ephem/testdata/de405-2024-01.bsp";
const fs::path big_kernel = source_dir / "syzygy/ephem/testdata/de405-2024-01-big-endian.bsp";
// One millimetre is 1e-6 km.
constexpr double km_per_mm = 1e-6;

std::vector<unsigned char> read_bytes(const fs::path& p) {
  // Binary mode, so no byte is translated on the way in.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a command and returns what it printed; empty when it failed.
std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // Output from a command that exited non-zero is dropped too, so the ASSERT in
    // expect_agrees_with_jplephem sees a partial table as a failure.
    if (pclose(p) != 0) out.clear();
  }
  return out;
}

bool have_python_module(const std::string& module) {
  // An exit status of 0 means the import succeeded; stderr is discarded so a missing module prints
  // nothing.
  return std::system(("/usr/bin/python3 -c 'import " + module + "' 2>/dev/null").c_str()) == 0;
}

// The reference states of tools/spk_positions.py (jplephem) against the reader.
void expect_agrees_with_jplephem(const fs::path& kernel, int instants) {
  // The kernel path is passed in single quotes, and the script's rows are read below as jd1, jd2,
  // target, center, three position and three velocity components.
  const std::string table =
      run("/usr/bin/python3 " + (source_dir / "tools/spk_positions.py").string() + " '" + kernel.string() + "' " +
          std::to_string(instants));
  ASSERT_FALSE(table.empty()) << "the reference script failed on " << kernel;
  const Ephemeris e = Ephemeris::load(kernel);
  std::istringstream lines(table);
  double jd1, jd2, p[3], v[3];
  int target, center, rows = 0;
  double worst_km = 0, worst_km_s = 0;
  // Parsing stops at the first row that does not hold all ten fields, which the row count below
  // then catches.
  while (lines >> jd1 >> jd2 >> target >> center >> p[0] >> p[1] >> p[2] >> v[0] >> v[1] >> v[2]) {
    const syzygy::StateVector s = e.state(target, center, jd1, jd2);
    for (int i = 0; i < 3; ++i) {
      worst_km = std::max(worst_km, std::fabs(s.position_km[i] - p[i]));
      worst_km_s = std::max(worst_km_s, std::fabs(s.velocity_km_s[i] - v[i]));
    }
    ++rows;
  }
  // At least 12 rows per instant: for 200 instants, 2400 rows or more.
  EXPECT_GE(rows, instants * 12);
  // Neptune's and Pluto's distances (4.5e9 km) are held to 1e-6 km, the
  // double's resolution there: the two readers differ by at most that step.
  EXPECT_LT(worst_km, 1 * km_per_mm) << kernel;
  EXPECT_LT(worst_km_s, 1e-9) << kernel;  // 1 um/s
}

TEST(Spk, AgreesWithAnIndependentReaderOnTheCommittedExcerpts) {
  if (!have_python_module("jplephem")) GTEST_SKIP() << "python3-jplephem is not installed";
  // The big-endian copy gets fewer instants.
  expect_agrees_with_jplephem(little_kernel, 200);
  expect_agrees_with_jplephem(big_kernel, 50);
}

// The whole of DE405 (1960-2059) written as a kernel from Debian's casacore
// table, then 1,000 instants over it.
TEST(Spk, AgreesWithAnIndependentReaderOverTheWholeOfDe405) {
  if (!have_python_module("jplephem") || !have_python_module("casacore.tables") ||
      !fs::exists("/usr/share/casacore/data/ephemerides/DE405"))
    GTEST_SKIP() << "python3-jplephem, python3-casacore or casacore-data-jpl-de405 is not installed";
  const fs::path kernel = fs::path(SYZYGY_TEST_TMPDIR) / "de405-whole.bsp";
  // The kernel is built in the test's temporary folder; a non-zero exit stops the test before any
  // comparison.
  ASSERT_EQ(std::system(("/usr/bin/python3 " + (source_dir / "tools/de405_to_spk.py").string() +
                         " 36912 73000 '" + kernel.string() + "'")
                            .c_str()),
            0);
  expect_agrees_with_jplephem(kernel, 1000);
  // Also reached when an ASSERT inside expect_agrees_with_jplephem fails, since that returns only
  // from the helper; not reached when the build above fails.
  fs::remove(kernel);
}

TEST(Spk, ListsSegmentsAndFollowsChains) {
  const Ephemeris e = Ephemeris::load(little_kernel);
  ASSERT_EQ(e.segments().size(), 12u);
  // Segment 10 is the Moon about the Earth–Moon barycentre, SPK type 2 (Chebyshev position).
  EXPECT_EQ(e.segments()[10].target, syzygy::naif::moon);
  EXPECT_EQ(e.segments()[10].center, syzygy::naif::earth_moon_barycenter);
  EXPECT_EQ(e.segments()[10].type, 2);
  // The start of coverage, quoted as 2023-12-26T00:00:00.0 TDB in the error messages of the next
  // test.
  EXPECT_DOUBLE_EQ(e.segments()[0].begin_jd_tdb, 2460304.5);
  // Both byte orders read alike, bit for bit.
  const Ephemeris b = Ephemeris::load(big_kernel);
  // The first instant is the start of coverage and the last its end; EXPECT_EQ compares every
  // component bit for bit.
  for (double jd : {2460304.5, 2460330.123, 2460368.5}) {
    EXPECT_EQ(e.position_km(syzygy::naif::moon, syzygy::naif::earth, jd),
              b.position_km(syzygy::naif::moon, syzygy::naif::earth, jd));
  }
  // The Moon's distance and the Earth's distance from the Sun in January 2024.
  const syzygy::Vector3 m = e.position_km(syzygy::naif::moon, syzygy::naif::earth, 2460330.5);
  // 386000 ± 25000 km spans the Moon's perigee-to-apogee range.
  EXPECT_NEAR(std::hypot(m[0], m[1], m[2]), 386000, 25000);
  const syzygy::Vector3 s = e.position_km(syzygy::naif::earth, syzygy::naif::sun, 2460314.5);  // near perihelion
  // Dividing by the astronomical unit in km gives about 0.9833 AU near perihelion.
  EXPECT_NEAR(std::hypot(s[0], s[1], s[2]) / 149597870.7, 0.9833, 0.0002);
  // Swapping the bodies reverses the vector; a body against itself is zero.
  const syzygy::Vector3 r = e.position_km(syzygy::naif::sun, syzygy::naif::earth, 2460314.5);
  // Exact equality: swapping target and centre must negate each component bit for bit.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i], -s[i]);
  EXPECT_EQ(e.position_km(syzygy::naif::earth, syzygy::naif::earth, 2460314.5), (syzygy::Vector3{0, 0, 0}));
  const auto [lo, hi] = e.span(syzygy::naif::moon, syzygy::naif::sun);
  // The span for this pair is the excerpt's whole coverage, the same bounds the error messages
  // below quote.
  EXPECT_DOUBLE_EQ(lo, 2460304.5);
  EXPECT_DOUBLE_EQ(hi, 2460368.5);
  // Copies share the bytes and stay usable after the original is gone.
  std::optional<Ephemeris> copy;
  { copy = Ephemeris::load(little_kernel); }
  EXPECT_EQ(copy->position_km(syzygy::naif::moon, syzygy::naif::earth, 2460330.5), m);
}

TEST(Spk, InstantsOutsideTheSpanAndMissingBodiesAreNamed) {
  const Ephemeris e = Ephemeris::load(little_kernel);
  struct Case {
    int target, center;
    double jd;
    const char* message;
  };
  // find checks for a substring, so the instant just before the start may be followed by more
  // text. 2460304.4 is 0.1 day, 2.4 h, before midnight, hence 21:36. A body without a known name
  // is printed as "body -82".
  const Case cases[] = {
      {301, 399, 2460400.5,
       "the Moon (301) is not covered at 2024-03-31T00:00:00.0 TDB; the kernel covers it from "
       "2023-12-26T00:00:00.0 TDB to 2024-02-28T00:00:00.0 TDB"},
      {301, 399, 2460304.4, "the Moon (301) is not covered at 2023-12-25T21:36:00.0 TDB"},
      {301, 399, NAN, "not a finite number"},
      {301, 499, 2460330.5, "the kernel holds no segment for Mars (499)"},
      {-82, 0, 2460330.5, "the kernel holds no segment for body -82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      e.state(c.target, c.center, c.jd);
      ADD_FAILURE() << "no error";
    } catch (const EphemerisError& err) {
      EXPECT_NE(std::string(err.what()).find(c.message), std::string::npos) << err.what();
      // rfind at position 0 returns 0 only when the message begins with the kernel's path.
      EXPECT_EQ(std::string(err.what()).rfind(little_kernel.string(), 0), 0u) << err.what();
    }
  }
}

// Writes a little-endian int or double into a kernel's bytes.
void put_i32(std::vector<unsigned char>& b, std::size_t at, std::int32_t v) { std::memcpy(&b[at], &v, 4); }
// memcpy writes in host byte order, so these match the little-endian kernel only on a
// little-endian host.
void put_f64(std::vector<unsigned char>& b, std::size_t at, double v) { std::memcpy(&b[at], &v, 8); }

TEST(Spk, HostileKernelsAreRefusedWithTheirFault) {
  const std::vector<unsigned char> good = read_bytes(little_kernel);
  // 22 records of 1024 bytes; the offsets below hold only for this file.
  ASSERT_EQ(good.size(), 22528u);
  // The first summary (record 2): begin, end, then target, centre, frame,
  // type, first and last address; the first segment's directory ends at its
  // last address.
  constexpr std::size_t summary = 1024 + 24, ints = summary + 16;
  std::int32_t last_address;
  std::memcpy(&last_address, &good[ints + 20], 4);
  // Addresses count 1-based doubles, and a type 2 segment ends with four directory doubles: init,
  // interval length, record size, record count. The first of them sits at address last−3, byte
  // (last−4)·8; for last = 1000 that is byte 7968.
  const std::size_t directory = (static_cast<std::size_t>(last_address) - 4) * 8;
  struct Case {
    const char* name;
    void (*spoil)(std::vector<unsigned char>&, std::size_t);
    const char* message;
  };
  // File-record offsets: 8 and 12 hold the counts of doubles and integers, 76 the first summary
  // record, 88 the byte-order marker, 699 the transfer check string. Writing 2.0 at byte 1024
  // makes record 2 point to itself. With 2 doubles and 6 integers a summary takes 5 doubles, so a
  // record holds at most 25, and 26 is one too many. BIG-IEEE on little-endian bytes makes the
  // counts read swapped.
  const Case cases[] = {
      {"empty", [](auto& b, std::size_t) { b.clear(); }, "shorter than its file record"},
      {"cut in the file record", [](auto& b, std::size_t) { b.resize(700); }, "shorter than its file record"},
      {"cut before the summaries", [](auto& b, std::size_t) { b.resize(1500); }, "outside the file"},
      {"cut inside the data", [](auto& b, std::size_t) { b.resize(b.size() - 5000); }, "lies outside the file"},
      {"not a kernel", [](auto& b, std::size_t) { std::memcpy(&b[0], "DAF/CK  ", 8); }, "does not begin with DAF/SPK"},
      {"byte order marker", [](auto& b, std::size_t) { std::memcpy(&b[88], "BIG-IEEE", 8); }, "summaries of"},
      {"unknown byte order", [](auto& b, std::size_t) { std::memcpy(&b[88], "VAX-GFLT", 8); put_i32(b, 8, 7); },
       "unknown byte order"},
      {"summary sizes", [](auto& b, std::size_t) { put_i32(b, 12, 5); }, "summaries of 2 doubles and 5 integers"},
      {"text-mode transfer", [](auto& b, std::size_t) { b[699 + 8] = '\n'; }, "text-mode transfer"},
      {"first summary record past the end", [](auto& b, std::size_t) { put_i32(b, 76, 9999); }, "outside the file"},
      {"summary records in a loop", [](auto& b, std::size_t) { put_f64(b, 1024, 2.0); }, "form a loop"},
      {"summary count", [](auto& b, std::size_t) { put_f64(b, 1024 + 16, 26.0); }, "bad count of summaries"},
      {"segment past the end", [](auto& b, std::size_t) { put_i32(b, ints + 20, 1 << 30); }, "lies outside the file"},
      {"negative address", [](auto& b, std::size_t) { put_i32(b, ints + 16, -5); }, "lies outside the file"},
      {"reversed span", [](auto& b, std::size_t) { put_f64(b, summary, 1e10); }, "bad span"},
      {"record size", [](auto& b, std::size_t d) { put_f64(b, d + 16, 43.5); }, "bad record size"},
      {"record count", [](auto& b, std::size_t d) { put_f64(b, d + 24, 1e6); }, "do not fill the segment"},
      {"record length", [](auto& b, std::size_t d) { put_f64(b, d + 8, -1.0); }, "bad directory"},
      {"no segment", [](auto& b, std::size_t) { put_f64(b, 1024 + 16, 0.0); }, "holds no segment"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for every case, so each case carries only its own damage.
    std::vector<unsigned char> bytes = good;
    c.spoil(bytes, directory);
    try {
      Ephemeris::from_bytes(bytes, "hostile.bsp");
      ADD_FAILURE() << "accepted";
    } catch (const EphemerisError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("hostile.bsp: ", 0), 0u) << e.what();
    }
  }
  // A record whose own interval is spoilt is refused at load.
  std::vector<unsigned char> bytes = good;
  std::int32_t first_address;
  std::memcpy(&first_address, &good[ints + 16], 4);
  // A type 2 record begins with its midpoint and radius; this zeroes the radius, the second double
  // of record 0.
  put_f64(bytes, (static_cast<std::size_t>(first_address) - 1) * 8 + 8, 0.0);  // radius of record 0
  EXPECT_THROW(Ephemeris::from_bytes(bytes, "hostile.bsp"), EphemerisError);
  // Random bytes and random damage to a good kernel: an error or a kernel, never a crash.
  std::mt19937 rng(20);
  for (int round = 0; round < 300; ++round) {
    std::vector<unsigned char> b = good;
    // Every third round also truncates the kernel to a random length shorter than the good one.
    if (round % 3 == 0) b.resize(rng() % good.size());
    // Eight random bytes are overwritten; an emptied vector is left alone.
    for (int k = 0; k < 8; ++k) b.empty() ? void() : void(b[rng() % b.size()] = static_cast<unsigned char>(rng()));
    try {
      const Ephemeris k = Ephemeris::from_bytes(b, "random.bsp");
      for (const syzygy::SpkSegment& s : k.segments()) {
        try {
          // Any kernel that loads is also evaluated for each of its segments; errors there are
          // accepted.
          k.state(s.target, s.center, 2460330.5);
        } catch (const EphemerisError&) {
        }
      }
    } catch (const EphemerisError&) {
    }
  }
  const fs::path missing = fs::path(SYZYGY_TEST_TMPDIR) / "no-such-kernel.bsp";
  EXPECT_THROW(Ephemeris::load(missing), EphemerisError);
  // A directory given as the kernel path must also throw.
  EXPECT_THROW(Ephemeris::load(SYZYGY_TEST_TMPDIR), EphemerisError);  // a folder
}

}  // namespace
