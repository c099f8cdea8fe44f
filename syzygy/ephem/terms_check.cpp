/*
 * Sanity checks for a body's block of periodic terms and for a pair of terms files.
 * check_term_slot matches the series counts against the total, then holds each term's amplitude,
 * phase and frequency to fixed bounds. check_j2000_distance sums series R0 at J2000.0, where every
 * cosine argument reduces to the phase, and requires the result to lie within the body's widened
 * distance range. check_terms_files opens PLANETS.NDX and PLANETS.DAT under a folder, reads the
 * body's block with the plausibility check, and turns each TermBlockFault into one message naming
 * the file and the body. Every check returns nullopt when it passes and a message otherwise.
 */
#include "syzygy/ephem/internal/terms_check.hpp"

#include <cmath>
#include <cstdio>

#include "syzygy/core/units.hpp"
#include "syzygy/ephem/internal/terms_reader.hpp"

namespace syzygy {

namespace {

constexpr double max_amplitude = 1e5;  // the largest, Mercury's L1 constant term, is 26088
// The small excess lets a phase stored as 2 pi, rounded a little upward, still pass.
constexpr double max_phase = two_pi + 1e-6;
constexpr double max_frequency = 1e7;  // the fastest terms run at about 4.2e5 rad per millennium

// Perihelion and aphelion distances (AU) of each slot's body.
struct Range {
  double low, high;
};
// Indexed by slot, in the same order as term_body_name; slots 0 and 3 share one range.
constexpr Range distance_range[term_slot_count] = {
    {0.9833, 1.0167},    // the Earth, J2000.0 frame
    {0.3075, 0.4667},    // Mercury
    {0.7184, 0.7282},    // Venus
    {0.9833, 1.0167},    // the Earth
    {1.3814, 1.6660},    // Mars
    {4.9501, 5.4588},    // Jupiter
    {9.0412, 10.1238},   // Saturn
    {18.2861, 20.0965},  // Uranus
    {29.8104, 30.3302},  // Neptune
};
constexpr double range_margin = 0.10;

// Every message argument is passed as a double, so counts are printed with %.0f. Arguments the
// format does not name are ignored, and snprintf cuts any message longer than 159 characters.
std::string format(const char* fmt, double a, double b = 0, double c = 0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  return buf;
}

}  // namespace

const char* term_body_name(int body) {
  static constexpr const char* names[term_slot_count] = {"the Earth (J2000.0)", "Mercury", "Venus", "the Earth",
                                                    "Mars", "Jupiter", "Saturn", "Uranus", "Neptune"};
  // Any value outside the slots gives "?", so message builders can call this before they check the
  // body.
  return body >= 0 && body < term_slot_count ? names[body] : "?";
}

// Reports the first non-finite coefficient by its index; a total of 0 passes.
std::optional<std::string> check_finite_terms(const PeriodicTerm* terms, int total) {
  for (int k = 0; k < total; ++k) {
    const PeriodicTerm& t = terms[k];
    if (!std::isfinite(t.a) || !std::isfinite(t.b) || !std::isfinite(t.c))
      return format("term %.0f is not finite", double(k));
  }
  return std::nullopt;
}

std::optional<std::string> check_term_slot(const TermIndexRecord& index, const PeriodicTerm* terms,
                                           int total) {
  // Negative counts are refused before summing into a long. The sum must equal total before any
  // term is read, so terms is walked only when the counts account for every term.
  long sum = 0;
  for (const TermSeriesEntry& e : index.series) {
    if (e.count < 0) return std::string("a series has a negative term count");
    sum += e.count;
  }
  if (sum != total) return format("the series counts add up to %.0f, not %.0f", double(sum), double(total));
  if (total > 0 && terms == nullptr) return std::string("the terms are missing");
  for (int k = 0; k < total; ++k) {
    const PeriodicTerm& t = terms[k];
    // Finiteness is tested first, so the range messages below only ever print finite values.
    if (!std::isfinite(t.a) || !std::isfinite(t.b) || !std::isfinite(t.c))
      return format("term %.0f is not finite", double(k));
    if (!(t.a >= 0 && t.a <= max_amplitude))
      return format("term %.0f has amplitude %g outside 0..%g", double(k), t.a, max_amplitude);
    if (!(t.b >= 0 && t.b <= max_phase))
      return format("term %.0f has phase %g outside 0..2pi", double(k), t.b);
    if (!(t.c >= 0 && t.c <= max_frequency))
      return format("term %.0f has frequency %g outside 0..%g", double(k), t.c, max_frequency);
  }
  return std::nullopt;
}

double distance_at_j2000(const TermIndexRecord& index, const PeriodicTerm* terms, int total) {
  // Its first record is the sum of the counts of the twelve series before it.
  constexpr int r0 = 12;  // series R0
  long first = 0;
  for (int s = 0; s < r0; ++s) first += index.series[s].count;
  const long count = index.series[r0].count;
  // Gives NaN for a block that cannot hold R0. check_j2000_distance then refuses it, because every
  // comparison with NaN is false.
  if (first < 0 || count < 0 || first + count > total || terms == nullptr) return std::nan("");
  double r = 0;
  // At J2000.0 tau is 0, so each term a cos(b + c tau) reduces to a cos(b).
  for (long k = first; k < first + count; ++k) r += terms[k].a * std::cos(terms[k].b);
  return r;
}

std::optional<std::string> check_j2000_distance(int body, const TermIndexRecord& index,
                                                const PeriodicTerm* terms, int total) {
  // The slot is checked before distance_range is indexed; bodies 9 and -1 are refused here.
  if (body < 0 || body >= term_slot_count) return format("there is no slot %.0f", double(body));
  const Range& range = distance_range[body];
  const double low = range.low * (1 - range_margin), high = range.high * (1 + range_margin);
  // Series L0 and R0 each begin with their constant term (frequency 0); a
  // block read from the wrong place rarely does.
  long r0 = 0;
  for (int s = 0; s < 12; ++s) r0 += index.series[s].count;
  if (terms != nullptr && index.series[0].count > 0 && terms[0].c != 0)
    return std::string("series L0 does not begin with its constant term");
  // The test r0 < total keeps the index inside the block when the earlier series already use up
  // every term.
  if (terms != nullptr && index.series[12].count > 0 && r0 < total && terms[r0].c != 0)
    return std::string("series R0 does not begin with its constant term");
  const double r = distance_at_j2000(index, terms, total);
  // Written negated so that a NaN from distance_at_j2000 is refused too.
  if (!(r >= low && r <= high))
    return format("the distance at J2000.0, %g AU, is outside %.4g..%.4g AU", r, low, high);
  return std::nullopt;
}

std::optional<std::string> check_terms_files(const std::filesystem::path& folder, int body) {
  const std::filesystem::path ndx = folder / "PLANETS.NDX", dat = folder / "PLANETS.DAT";
  // Built before the range check, because term_body_name gives "?" for a body with no slot.
  const std::string who = std::string(term_body_name(body)) + " (body " + std::to_string(body) + ")";
  if (body < 0 || body >= term_slot_count) return ndx.string() + ": no slot for body " + std::to_string(body);
  const TermsFile index_file = open_terms_file(ndx);
  if (!index_file) return ndx.string() + ": cannot read the index record of " + who;
  const TermsFile terms_file = open_terms_file(dat);  // null: reads as too short
  TermBlock block;
  std::string fault;
  // With TermsCheck::plausible the reader also refuses implausible terms. The reason it puts in
  // fault is appended for the two term faults below.
  switch (read_term_block(index_file.get(), terms_file.get(), body, TermsCheck::plausible, block, &fault)) {
    case TermBlockFault::none:
      return std::nullopt;
    case TermBlockFault::index_too_short:
      return ndx.string() + ": cannot read the index record of " + who;
    case TermBlockFault::negative_count:
      return ndx.string() + ": " + who + ": a series has a negative term count";
    case TermBlockFault::negative_start:
      return ndx.string() + ": " + who + ": the terms start at a negative record";
    case TermBlockFault::terms_too_short:
      return dat.string() + ": too short for the terms of " + who;
    case TermBlockFault::out_of_memory:
      return dat.string() + ": out of memory for the terms of " + who;
    case TermBlockFault::non_finite_term:
    case TermBlockFault::implausible_terms:
      return dat.string() + ": " + who + ": " + fault;
  }
  return std::nullopt;
}

}  // namespace syzygy
