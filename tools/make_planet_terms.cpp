// make_planet_terms: builds the planetary terms files PLANETS.NDX and PLANETS.DAT
// from the heliocentric spherical periodic series (L, B, R in powers 0..5 of
// tau, Julian millennia from J2000.0).
//
//   make_planet_terms OUTDIR SLOT0 SLOT1 ... SLOT8
//
// SLOTb is the series file of body slot b: slot 0 the Earth referred to the
// ecliptic and equinox of J2000.0, slots 1-8 Mercury to Neptune referred to the
// ecliptic and equinox of date.
//
// PLANETS.NDX: 9 records of 72 bytes, 18 (start, count) pairs of signed 16-bit
// little-endian integers in the order L0..L5, B0..B5, R0..R5.
// PLANETS.DAT: records of 24 bytes, (A, B, C) as little-endian binary64; A in
// radians (L, B) or AU (R), B in radians, C in radians per Julian millennium.
// Each body's 18 series lie one after another; the bodies follow in slot order.
//
// A start must fit a signed 16-bit field, so when the series hold more terms than
// that addresses, the terms of smallest |A| (across all bodies) are dropped, just
// as many as needed. Every constraint is checked on the files as written; any
// failure exits with status 1 and a message, leaving no output file behind.
//
// PLANETS.SUM: the SHA-256 of each file, written last; the loaders refuse a
// pair that does not match it, and the programs say when a pair has none
// (syzygy/ephem/internal/terms_digest.hpp).

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "syzygy/ephem/internal/terms_digest.hpp"
#include "syzygy/ephem/internal/terms_reader.hpp"

namespace {

constexpr int slot_count = 9;
constexpr int series_per_body = 18;  // 3 coordinates x 6 powers of tau
constexpr int index_record_bytes = 4 * series_per_body;
constexpr int term_bytes = 24;
constexpr long max_field = std::numeric_limits<std::int16_t>::max();

// Expected version code (column 18 of a header) and body name of each slot.
struct SlotSource {
  char version;
  const char* body;
};
constexpr SlotSource slot_sources[] = {
    {'2', "EARTH"}, {'4', "MERCURY"}, {'4', "VENUS"},  {'4', "EARTH"},   {'4', "MARS"},
    {'4', "JUPITER"}, {'4', "SATURN"}, {'4', "URANUS"}, {'4', "NEPTUNE"},
};
static_assert(std::size(slot_sources) == slot_count);

struct Term {
  double a, b, c;
  bool dropped;
};

// The terms of one body: series[6c + p] for coordinate c (L, B, R) and power p.
struct Body {
  std::vector<Term> series[series_per_body];
};

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "make_planet_terms: %s\n", why.c_str());
  std::exit(1);
}

std::string field(const std::string& line, std::size_t col1, std::size_t width) {
  if (line.size() < col1 - 1 + width) return {};
  return line.substr(col1 - 1, width);
}

// The text without its surrounding blanks.
std::string_view trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return std::string_view(text).substr(first, text.find_last_not_of(' ') - first + 1);
}

// A whole field as a decimal number (no hex, no stray characters), else failure.
template <class T>
T parse_number(const std::string& text, const std::string& where) {
  const std::string_view t = trimmed(text);
  T v{};
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size())
    fail(where + ": bad number '" + text + "'");
  return v;
}

double parse_real(const std::string& text, const std::string& where) {
  const double v = parse_number<double>(text, where);
  if (!std::isfinite(v)) fail(where + ": bad number '" + text + "'");
  return v;
}

long parse_int(const std::string& text, const std::string& where) { return parse_number<long>(text, where); }

// Reads one series file. A header line (version col 18, body cols 23-29,
// coordinate col 42, power col 60, term count cols 61-67) precedes its terms;
// a term line holds A in cols 80-97, B in cols 98-111, C in cols 112-131.
Body read_body(const std::string& path, const SlotSource& expect) {
  std::ifstream in(path);
  if (!in) fail("cannot open " + path);
  Body body;
  bool seen[series_per_body] = {};
  std::string line;
  long line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    const std::string where = path + ":" + std::to_string(line_no);
    if (line.find("VSOP87") == std::string::npos) fail(where + ": header expected");
    if (field(line, 18, 1) != std::string(1, expect.version))
      fail(where + ": version " + field(line, 18, 1) + ", expected " + expect.version);
    std::string name = field(line, 23, 7);
    name.erase(name.find_last_not_of(' ') + 1);
    if (name != expect.body) fail(where + ": body " + name + ", expected " + expect.body);
    const long coord = parse_int(field(line, 42, 1), where);
    const long power = parse_int(field(line, 60, 1), where);
    const long count = parse_int(field(line, 61, 7), where);
    if (coord < 1 || coord > 3 || power < 0 || power > 5 || count < 0)
      fail(where + ": coordinate, power or term count out of range");
    const int s = 6 * static_cast<int>(coord - 1) + static_cast<int>(power);
    if (seen[s]) fail(where + ": series given twice");
    seen[s] = true;
    for (long k = 0; k < count; ++k) {
      if (!std::getline(in, line)) fail(path + ": file ends inside a series");
      ++line_no;
      const std::string at = path + ":" + std::to_string(line_no);
      body.series[s].push_back({parse_real(field(line, 80, 18), at), parse_real(field(line, 98, 14), at),
                                parse_real(field(line, 112, 20), at), false});
    }
  }
  return body;
}

// Record numbers of every series when the kept terms are laid out in slot order.
struct Layout {
  long start[slot_count][series_per_body];
  long count[slot_count][series_per_body];
  long total;
};

Layout lay_out(const std::vector<Body>& bodies) {
  Layout out{};
  long cursor = 0;
  for (int b = 0; b < slot_count; ++b)
    for (int s = 0; s < series_per_body; ++s) {
      long n = 0;
      for (const Term& t : bodies[b].series[s]) n += t.dropped ? 0 : 1;
      out.start[b][s] = cursor;
      out.count[b][s] = n;
      cursor += n;
    }
  out.total = cursor;
  return out;
}

bool fits(const Layout& l) {
  for (int b = 0; b < slot_count; ++b)
    for (int s = 0; s < series_per_body; ++s)
      if (l.start[b][s] > max_field || l.count[b][s] > max_field) return false;
  return true;
}

void put_le(std::vector<unsigned char>& out, std::uint64_t v, int bytes) {
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<unsigned char>(v >> (8 * k)));
}

void write_file(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) fail("cannot write " + path);
}

const char* fault_text(syzygy::TermBlockFault fault) {
  switch (fault) {
    case syzygy::TermBlockFault::none: return "sound";
    case syzygy::TermBlockFault::index_too_short: return "the index is too short for the record";
    case syzygy::TermBlockFault::negative_count: return "a negative term count";
    case syzygy::TermBlockFault::negative_start: return "a negative start";
    case syzygy::TermBlockFault::terms_too_short: return "the terms file is too short for the block";
    case syzygy::TermBlockFault::out_of_memory: return "out of memory";
    case syzygy::TermBlockFault::non_finite_term: return "a coefficient that is not finite";
    case syzygy::TermBlockFault::implausible_terms: return "implausible terms";
  }
  return "?";
}

// Reads both files back with the library's reader, as every loader does, and
// checks them against the format and the kept terms.
void verify(const std::string& ndx_path, const std::string& dat_path, const std::vector<Body>& bodies) {
  std::error_code ec;
  const std::uintmax_t ndx_size = std::filesystem::file_size(ndx_path, ec);
  if (ec || ndx_size != static_cast<std::uintmax_t>(slot_count * index_record_bytes))
    fail(ndx_path + ": size " + std::to_string(ndx_size) + ", expected 648");
  const std::uintmax_t dat_size = std::filesystem::file_size(dat_path, ec);
  if (ec || dat_size % term_bytes != 0) fail(dat_path + ": size not a whole number of terms");
  const long records = static_cast<long>(dat_size / term_bytes);
  const syzygy::TermsFile ndx = syzygy::open_terms_file(ndx_path), dat = syzygy::open_terms_file(dat_path);
  if (!ndx || !dat) fail("cannot reopen " + ndx_path + " and " + dat_path);
  long expected_start = 0;
  for (int b = 0; b < slot_count; ++b) {
    syzygy::TermBlock block;
    std::string detail;
    // The series written are the planets': checked as a front-end checks them.
    const syzygy::TermBlockFault fault =
        syzygy::read_term_block(ndx.get(), dat.get(), b, syzygy::TermsCheck::plausible, block, &detail);
    if (fault != syzygy::TermBlockFault::none)
      fail("slot " + std::to_string(b) + ": " + fault_text(fault) + (detail.empty() ? "" : ": " + detail));
    long k = 0;  // the block's terms lie in series order from the start of L0
    for (int s = 0; s < series_per_body; ++s) {
      const long start = block.index.series[s].start;
      const long count = block.index.series[s].count;
      const std::string which = "slot " + std::to_string(b) + " series " + std::to_string(s);
      if (start < 0 || count < 0) fail(which + ": negative start or count");
      if (start != expected_start) fail(which + ": not contiguous with the series before it");
      if (start + count > records) fail(which + ": runs past the end of the terms file");
      long kept = 0;
      for (const Term& t : bodies[b].series[s]) {
        if (t.dropped) continue;
        if (kept++ >= count) break;
        const syzygy::PeriodicTerm& r = block.terms[static_cast<std::size_t>(k++)];
        if (r.a != t.a || r.b != t.b || r.c != t.c) fail(which + ": a term does not read back");
      }
      if (kept != count) fail(which + ": count does not match the kept terms");
      expected_start += count;
    }
    if (block.total > 18 * max_field) fail("slot " + std::to_string(b) + ": block too large");
  }
  if (expected_start != records) fail(dat_path + ": holds records no series covers");
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2 + slot_count) {
    std::fprintf(stderr, "usage: make_planet_terms OUTDIR SLOT0 ... SLOT8\n");
    return 2;
  }
  const std::string outdir = argv[1];
  std::vector<Body> bodies;
  long all_terms = 0;
  for (int b = 0; b < slot_count; ++b) {
    bodies.push_back(read_body(argv[2 + b], slot_sources[b]));
    for (const auto& s : bodies.back().series) all_terms += static_cast<long>(s.size());
  }

  // Terms in order of increasing |A|; ties keep file order, so the result is reproducible.
  std::vector<Term*> by_size;
  for (Body& body : bodies)
    for (auto& s : body.series)
      for (Term& t : s) by_size.push_back(&t);
  std::stable_sort(by_size.begin(), by_size.end(),
                   [](const Term* x, const Term* y) { return std::fabs(x->a) < std::fabs(y->a); });

  // The fewest drops that make every start and count fit (fit is monotone in the number dropped).
  auto fits_dropping = [&](std::size_t n) {
    for (std::size_t k = 0; k < by_size.size(); ++k) by_size[k]->dropped = k < n;
    return fits(lay_out(bodies));
  };
  std::size_t lo = 0, hi = by_size.size();
  if (!fits_dropping(hi)) fail("the index cannot address even an empty set of terms");
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (fits_dropping(mid)) hi = mid;
    else lo = mid + 1;
  }
  const std::size_t dropped = lo;
  fits_dropping(dropped);
  const Layout layout = lay_out(bodies);
  if (!fits(layout)) fail("internal error: layout does not fit");

  std::vector<unsigned char> ndx, dat;
  for (int b = 0; b < slot_count; ++b) {
    for (int s = 0; s < series_per_body; ++s) {
      put_le(ndx, static_cast<std::uint16_t>(static_cast<std::int16_t>(layout.start[b][s])), 2);
      put_le(ndx, static_cast<std::uint16_t>(static_cast<std::int16_t>(layout.count[b][s])), 2);
    }
    for (const auto& s : bodies[b].series)
      for (const Term& t : s) {
        if (t.dropped) continue;
        put_le(dat, std::bit_cast<std::uint64_t>(t.a), 8);
        put_le(dat, std::bit_cast<std::uint64_t>(t.b), 8);
        put_le(dat, std::bit_cast<std::uint64_t>(t.c), 8);
      }
  }

  // Written under temporary names, checked, then renamed: a failed run leaves no terms files.
  // The digest is of the bytes read back from the files as written.
  const std::string ndx_path = outdir + "/PLANETS.NDX", dat_path = outdir + "/PLANETS.DAT",
                    sum_path = outdir + "/PLANETS.SUM";
  write_file(ndx_path + ".tmp", ndx);
  write_file(dat_path + ".tmp", dat);
  verify(ndx_path + ".tmp", dat_path + ".tmp", bodies);
  const auto ndx_digest = syzygy::sha256_file_hex(ndx_path + ".tmp");
  const auto dat_digest = syzygy::sha256_file_hex(dat_path + ".tmp");
  if (!ndx_digest || !dat_digest) fail("cannot read back the terms files to compute their digest");
  const std::string sum_text = syzygy::terms_digest_text(*ndx_digest, *dat_digest);
  write_file(sum_path + ".tmp", std::vector<unsigned char>(sum_text.begin(), sum_text.end()));
  if (std::rename((ndx_path + ".tmp").c_str(), ndx_path.c_str()) != 0 ||
      std::rename((dat_path + ".tmp").c_str(), dat_path.c_str()) != 0 ||
      std::rename((sum_path + ".tmp").c_str(), sum_path.c_str()) != 0)
    fail("cannot rename the terms files into " + outdir);

  double largest_dropped = 0.0;
  int dropped_per_slot[slot_count] = {};
  for (int b = 0; b < slot_count; ++b)
    for (const auto& s : bodies[b].series)
      for (const Term& t : s)
        if (t.dropped) {
          ++dropped_per_slot[b];
          largest_dropped = std::max(largest_dropped, std::fabs(t.a));
        }
  std::printf("make_planet_terms: %ld terms read, %ld written, %zu dropped (largest |A| dropped %.3e)\n",
              all_terms, layout.total, dropped, largest_dropped);
  std::printf("make_planet_terms: dropped per slot:");
  for (int b = 0; b < slot_count; ++b) std::printf(" %d", dropped_per_slot[b]);
  std::printf("\n");
  return 0;
}
