// Kernels that lie, change or block: each is refused with a message naming the
// fault, or gives the clean kernel's answers.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "syzygy/ephem/spk.hpp"

namespace {

namespace fs = std::filesystem;
using syzygy::Ephemeris;
using syzygy::EphemerisError;
using syzygy::StateVector;
namespace naif = syzygy::naif;

const fs::path clean_kernel = fs::path(SYZYGY_SOURCE_DIR) / "syzygy/ephem/testdata/de405-2024-01.bsp";
using Bytes = std::vector<unsigned char>;

Bytes read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The committed kernel's layout (little-endian): one summary record (record 2)
// of 12 summaries, the Moon's the 11th and the Earth's the 12th.
constexpr std::size_t summary_record = 1024, summaries = summary_record + 24, summary_size = 40;
constexpr std::size_t moon_summary = 10, earth_summary = 11, sun_summary = 9;

std::int32_t get_i32(const Bytes& b, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, &b[at], 4);
  return v;
}
double get_f64(const Bytes& b, std::size_t at) {
  double v;
  std::memcpy(&v, &b[at], 8);
  return v;
}
void put_i32(Bytes& b, std::size_t at, std::int32_t v) { std::memcpy(&b[at], &v, 4); }
void put_f64(Bytes& b, std::size_t at, double v) { std::memcpy(&b[at], &v, 8); }

// Byte offsets of a summary's fields and of its segment's parts.
std::size_t summary_at(std::size_t k) { return summaries + k * summary_size; }
std::size_t ints_at(std::size_t k) { return summary_at(k) + 16; }  // target, centre, frame, type, first, last
std::size_t directory_at(const Bytes& b, std::size_t k) {  // init, interval, record size, count
  return (static_cast<std::size_t>(get_i32(b, ints_at(k) + 20)) - 4) * 8;
}
// Byte offset of record r (0-based) of summary k's segment: midpoint, radius, coefficients.
std::size_t record_at(const Bytes& b, std::size_t k, std::size_t r) {
  const std::size_t first = static_cast<std::size_t>(get_i32(b, ints_at(k) + 16)) - 1;
  const auto rsize = static_cast<std::size_t>(get_f64(b, directory_at(b, k) + 16));
  return (first + r * rsize) * 8;
}
void remove_summary(Bytes& b, std::size_t k) {
  const auto count = static_cast<std::size_t>(get_f64(b, summary_record + 16));
  for (std::size_t i = k; i + 1 < count; ++i)
    std::memcpy(&b[summary_at(i)], &b[summary_at(i + 1)], summary_size);
  put_f64(b, summary_record + 16, static_cast<double>(count - 1));
}

// The answers compared: every body of the kernel against the barycentre, the
// Moon against the Earth and the Sun against the Earth, at instants over the
// whole span (2023-12-25 to 2024-02-27 TDB), its two ends included.
struct Query {
  int target, center;
};
const Query queries[] = {{1, 0},   {2, 0},  {3, 0},  {4, 0},  {5, 0},   {6, 0},   {7, 0},
                         {8, 0},   {9, 0},  {10, 0}, {301, 0}, {399, 0}, {301, 399}, {10, 399}};
std::vector<double> instants() {
  std::vector<double> t{2460304.5, 2460368.5};
  for (int i = 0; i < 23; ++i) t.push_back(2460304.5 + 0.37 + 2.77 * i);
  return t;
}

std::vector<StateVector> answers(const Ephemeris& e) {
  std::vector<StateVector> out;
  for (const double jd : instants())
    for (const Query& q : queries) out.push_back(e.state(q.target, q.center, jd));
  return out;
}

TEST(SpkHostile, DamagedKernelsAreRefusedNamingTheSegmentAndTheFault) {
  const Bytes good = read_bytes(clean_kernel);
  ASSERT_EQ(good.size(), 22528u);
  ASSERT_EQ(get_i32(good, ints_at(moon_summary)), naif::moon);
  ASSERT_EQ(get_i32(good, ints_at(earth_summary)), naif::earth);
  const std::string moon = "segment 11 (the Moon (301) relative to the Earth-Moon barycentre (3))";
  struct Case {
    const char* name;
    std::function<void(Bytes&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"the Moon's record length doubled in its directory",
       [](Bytes& b) { put_f64(b, directory_at(b, moon_summary) + 8, 2 * 345600.0); },
       "record 1 of 16 has a radius of 172800 s, where the directory's record length of 691200 s gives 345600 s"},
      {"the Moon's directory start moved three records later",
       [](Bytes& b) { put_f64(b, directory_at(b, moon_summary), 756820800.0 + 3 * 345600.0); },
       "its records cover 2024-01-07T00:00:00.0 TDB to 2024-03-11T00:00:00.0 TDB, not the span its summary "
       "states, 2023-12-26T00:00:00.0 TDB to 2024-02-28T00:00:00.0 TDB"},
      {"the Moon's directory start moved three records earlier",
       [](Bytes& b) { put_f64(b, directory_at(b, moon_summary), 756820800.0 - 3 * 345600.0); },
       "not the span its summary states"},
      {"a 13th summary for the Moon pointing at the Earth's data",
       [](Bytes& b) {
         std::memcpy(&b[summary_at(12)], &b[summary_at(earth_summary)], summary_size);
         put_i32(b, ints_at(12), naif::moon);
         put_f64(b, summary_record + 16, 13.0);
       },
       "segment 12 (the Earth (399) relative to the Earth-Moon barycentre (3)) shares its data with segment 13 "
       "(the Moon (301) relative to the Earth-Moon barycentre (3)) (addresses 2157..2816 and 2157..2816)"},
      {"a record's radius broken",
       [](Bytes& b) { put_f64(b, record_at(b, moon_summary, 5) + 8, 1.5 * 172800.0); },
       "record 6 of 16 has a radius of 259200 s"},
      {"a record's midpoint moved a second",
       [](Bytes& b) { put_f64(b, record_at(b, moon_summary, 5), get_f64(b, record_at(b, moon_summary, 5)) + 1); },
       "record 6 of 16 has its midpoint at 2024-01-17T00:00:01.0 TDB, where the directory puts it at "
       "2024-01-17T00:00:00.0 TDB"},
      {"a NaN coefficient",
       [](Bytes& b) { put_f64(b, record_at(b, moon_summary, 7) + 8 * 5, NAN); },
       "record 8 of 16: coefficient 3 of component 1 is not finite"},
      {"an infinite coefficient",
       [](Bytes& b) { put_f64(b, record_at(b, earth_summary, 15) + 8 * 20, -INFINITY); },
       "segment 12 (the Earth (399) relative to the Earth-Moon barycentre (3)): record 16 of 16: coefficient 5 "
       "of component 2 is not finite"},
      {"a huge coefficient",
       [](Bytes& b) { put_f64(b, record_at(b, moon_summary, 9) + 8 * 6, 1e200); },
       "record 10 of 16 does not join the record before it at 2024-01-31T00:00:00.0 TDB: component 1 jumps by "
       "1e+200 km (the coefficients are damaged)"},
      {"a record's coefficients doubled",
       [](Bytes& b) {
         for (std::size_t j = 0; j < 39; ++j) {
           const std::size_t at = record_at(b, moon_summary, 4) + 16 + 8 * j;
           put_f64(b, at, 2 * get_f64(b, at));
         }
       },
       "record 5 of 16 does not join the record before it"},
      {"a rate broken at a join (the last coefficient's sign)",
       [](Bytes& b) {
         const std::size_t at = record_at(b, moon_summary, 3) + 16 + 8 * 12;
         put_f64(b, at, -get_f64(b, at));
       },
       "does not join the record before it"},
      {"a loop of centres",
       [](Bytes& b) { put_i32(b, ints_at(2) + 4, naif::moon); },
       "the centres form a loop: the Earth-Moon barycentre (3) -> the Moon (301) -> the Earth-Moon barycentre (3)"},
      {"a body relative to itself",
       [](Bytes& b) { put_i32(b, ints_at(4) + 4, 5); },
       "the centres form a loop: the Jupiter barycentre (5) -> the Jupiter barycentre (5)"},
      {"a centre the kernel does not place",
       [](Bytes& b) { put_i32(b, ints_at(moon_summary) + 4, 499); },
       "segment 11 (the Moon (301) relative to Mars (499)): the kernel holds no segment for Mars (499), so the "
       "chain of centres does not reach the solar system barycentre (0)"},
      {"the barycentre placed relative to a body",
       [](Bytes& b) { put_i32(b, ints_at(0), 0); },
       "segment 1 places the solar system barycentre (0) relative to the solar system barycentre (0)"},
      {"the span's end beyond the records",
       [](Bytes& b) { put_f64(b, summary_at(moon_summary) + 8, get_f64(b, summary_at(moon_summary) + 8) + 60); },
       "not the span its summary states"},
      {"a record size too large to read",
       [](Bytes& b) { put_f64(b, directory_at(b, moon_summary) + 16, 2.0 + 3 * 300); },
       "bad record size (902 doubles; at most 256 coefficients per component are read)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = good;
    c.spoil(bytes);
    try {
      Ephemeris::from_bytes(bytes, "hostile.bsp");
      ADD_FAILURE() << "accepted";
    } catch (const EphemerisError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("hostile.bsp: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
      if (std::string(c.name).find("the Moon's") == 0) {
        EXPECT_NE(what.find(moon), std::string::npos) << what;
      }
    }
  }
}

// A kernel without a body the caller needs loads (it is a kernel), and says
// that it holds no segment for that body; one whose span ends early names the
// body, the instant and its span in ISO dates, TDB.
TEST(SpkHostile, MissingBodiesAndUncoveredInstantsAreNamed) {
  const Bytes good = read_bytes(clean_kernel);
  struct Case {
    std::size_t removed;
    int target, center;
    const char* message;
  };
  const Case cases[] = {
      {moon_summary, naif::moon, naif::earth, "hostile.bsp: the kernel holds no segment for the Moon (301)"},
      {earth_summary, naif::moon, naif::earth, "hostile.bsp: the kernel holds no segment for the Earth (399)"},
      {sun_summary, naif::sun, naif::earth, "hostile.bsp: the kernel holds no segment for the Sun (10)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Bytes bytes = good;
    remove_summary(bytes, c.removed);
    const Ephemeris e = Ephemeris::from_bytes(bytes, "hostile.bsp");
    for (const auto& call : std::vector<std::function<void()>>{[&] { e.state(c.target, c.center, 2460330.5); },
                                                               [&] { e.span(c.target, c.center); }}) {
      try {
        call();
        ADD_FAILURE() << "no error";
      } catch (const EphemerisError& err) {
        EXPECT_NE(std::string(err.what()).find(c.message), std::string::npos) << err.what();
      }
    }
  }
  const Ephemeris e = Ephemeris::load(clean_kernel);
  try {
    e.state(naif::moon, naif::earth, 2460371.37);
    ADD_FAILURE() << "no error";
  } catch (const EphemerisError& err) {
    EXPECT_EQ(std::string(err.what()),
              clean_kernel.string() + ": the Moon (301) is not covered at 2024-03-01T20:52:48.0 TDB; the kernel "
                                      "covers it from 2023-12-26T00:00:00.0 TDB to 2024-02-28T00:00:00.0 TDB");
  }
  EXPECT_STREQ(syzygy::naif_name(naif::earth_moon_barycenter), "the Earth-Moon barycentre");
  EXPECT_EQ(syzygy::naif_name(-82), nullptr);
  EXPECT_EQ(syzygy::naif_label(naif::moon), "the Moon (301)");
  EXPECT_EQ(syzygy::naif_label(-82), "body -82");
}

bool same_listing(const Ephemeris& a, const Ephemeris& b) {
  if (a.segments().size() != b.segments().size()) return false;
  for (std::size_t i = 0; i < a.segments().size(); ++i) {
    const syzygy::SpkSegment &s = a.segments()[i], &t = b.segments()[i];
    if (s.target != t.target || s.center != t.center || s.type != t.type || s.frame != t.frame) return false;
  }
  return true;
}

// Random damage: 3,000 kernels, each with one to four bytes replaced (a third
// of them cut short as well). Each is refused, at load or when evaluated, or
// gives the clean kernel's answers. Two kinds of change leave no sign in the
// file, which holds no checksum: a coefficient's low bits, whose effect the
// joins of adjacent records bound to 2e-12 of the sum of the record's
// coefficient sizes (here under 1e-11 of the distance and of the speed
// compared, plus a micrometre and a nanometre per second); and a body's or a centre's code changed into another code the
// kernel holds, which makes another kernel, whole and consistent: its answers
// must be finite.
TEST(SpkHostile, RandomMutantsAreRefusedOrAnswerAsTheCleanKernel) {
  const Bytes good = read_bytes(clean_kernel);
  const Ephemeris reference = Ephemeris::from_bytes(good, "clean.bsp");
  const std::vector<StateVector> clean = answers(reference);
  std::mt19937 rng(29);
  int refused = 0, same = 0, close = 0, relabelled = 0;
  double worst = 0;
  for (int round = 0; round < 3000; ++round) {
    Bytes b = good;
    if (round % 3 == 2) b.resize(rng() % good.size());
    const int changes = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < changes && !b.empty(); ++k) b[rng() % b.size()] = static_cast<unsigned char>(rng());
    std::vector<StateVector> got;
    bool listed_alike = false;
    try {
      const Ephemeris e = Ephemeris::from_bytes(b, "mutant.bsp");
      listed_alike = same_listing(e, reference);
      got = answers(e);
    } catch (const EphemerisError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("mutant.bsp: ", 0), 0u) << e.what();
      ++refused;
      continue;
    }
    bool identical = true;
    for (std::size_t i = 0; i < clean.size(); ++i)
      for (int c = 0; c < 3; ++c) {
        const double p = clean[i].position_km[c], q = got[i].position_km[c];
        const double v = clean[i].velocity_km_s[c], w = got[i].velocity_km_s[c];
        ASSERT_TRUE(std::isfinite(q) && std::isfinite(w)) << "round " << round << ", answer " << i;
        if (p == q && v == w) continue;
        identical = false;
        if (!listed_alike) continue;
        const double scale = std::hypot(clean[i].position_km[0], clean[i].position_km[1], clean[i].position_km[2]);
        const double speed =
            std::hypot(clean[i].velocity_km_s[0], clean[i].velocity_km_s[1], clean[i].velocity_km_s[2]);
        worst = std::max(worst, std::fabs(q - p) / scale);
        EXPECT_LE(std::fabs(q - p), 1e-11 * scale + 1e-9) << "round " << round << ", answer " << i;
        EXPECT_LE(std::fabs(w - v), 1e-11 * speed + 1e-12) << "round " << round << ", answer " << i;
      }
    ++(identical ? same : listed_alike ? close : relabelled);
  }
  EXPECT_GT(same, 0);
  EXPECT_GT(close, 0);
  std::printf("3000 mutants: %d refused, %d with the clean answers, %d within %.2g of them, %d relabelled\n", refused,
              same, close, worst, relabelled);
}

// The rule: a loaded kernel is the process's own copy. Rewriting the file in
// place or cutting it short changes nothing that was loaded.
TEST(SpkHostile, ALoadedKernelKeepsItsAnswersWhateverHappensToTheFile) {
  const fs::path live = fs::path(SYZYGY_TEST_TMPDIR) / ("live-" + std::to_string(::getpid()) + ".bsp");
  const Bytes good = read_bytes(clean_kernel);
  write_bytes(live, good);
  const Ephemeris e = Ephemeris::load(live);
  const std::vector<StateVector> before = answers(e);
  // The Moon's coefficients doubled in place, the size kept.
  {
    Bytes spoilt = good;
    for (std::size_t r = 0; r < 16; ++r)
      for (std::size_t j = 0; j < 39; ++j) {
        const std::size_t at = record_at(spoilt, moon_summary, r) + 16 + 8 * j;
        put_f64(spoilt, at, 2 * get_f64(spoilt, at));
      }
    const int fd = ::open(live.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, spoilt.data(), spoilt.size(), 0), static_cast<ssize_t>(spoilt.size()));
    ::close(fd);
  }
  const std::vector<StateVector> rewritten = answers(e);
  fs::resize_file(live, 1500);
  const std::vector<StateVector> truncated = answers(e);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(rewritten[i].position_km, before[i].position_km) << i;
    EXPECT_EQ(truncated[i].position_km, before[i].position_km) << i;
  }
  EXPECT_THROW(Ephemeris::load(live), EphemerisError);  // the damaged file, read again
  fs::remove(live);
}

// Special files are refused at once, naming the path: a FIFO with no writer
// would block an ordinary open for ever. A file whose size does not hold (a
// file of /proc says 0 bytes, then gives more) is refused as changing.
TEST(SpkHostile, SpecialAndChangingFilesAreRefusedAtOnce) {
  const fs::path fifo = fs::path(SYZYGY_TEST_TMPDIR) / ("fifo-" + std::to_string(::getpid()) + ".bsp");
  fs::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    fs::path path;
    std::string message;
  };
  const Case cases[] = {
      {fifo, fifo.string() + ": not a kernel file but a FIFO (named pipe)"},
      {"/dev/null", "/dev/null: not a kernel file but a character device"},
      {SYZYGY_TEST_TMPDIR, std::string(SYZYGY_TEST_TMPDIR) + ": not a kernel file but a folder"},
      {"/proc/self/status", "/proc/self/status: the file grew or shrank while it was read (0 bytes at first)"},
      {fs::path(SYZYGY_TEST_TMPDIR) / "no-such.bsp",
       (fs::path(SYZYGY_TEST_TMPDIR) / "no-such.bsp").string() + ": cannot open: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      Ephemeris::load(c.path);
      ADD_FAILURE() << "accepted";
    } catch (const EphemerisError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  fs::remove(fifo);
}

}  // namespace
