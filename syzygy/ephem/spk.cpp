#include "syzygy/ephem/spk.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <utility>

#include "syzygy/time/iso_time.hpp"

#include "syzygy/core/constants.hpp"

namespace syzygy {

namespace {

constexpr std::size_t record_bytes = 1024;
constexpr std::size_t doubles_per_record = record_bytes / 8;
constexpr double j2000_jd = 2451545.0;
// The validation string a kernel carries, to show a text-mode transfer's damage.
constexpr char ftp_string[] = "FTPSTR:\r:\n:\r\n:\r\0:\x81:\x10\xce:ENDFTP";
constexpr std::size_t ftp_offset = 699, ftp_length = sizeof ftp_string - 1;
// The J2000 frame's code: the only frame whose segments are used.
constexpr int j2000_frame = 1;
// Steps from a body to the solar system barycentre, at most (JPL's take two:
// the Moon, the Earth-Moon barycentre, the barycentre).
constexpr int max_chain = 16;
// Chebyshev coefficients per component, at most (JPL's planetary kernels use
// at most a few dozen); the evaluation keeps them on the stack.
constexpr std::size_t max_coefficients = 256;
// Times agree "within rounding" when they differ by at most this many units
// in the last place of the largest of them.
constexpr double time_ulps = 16;
// Adjacent records must agree at their common instant within this fraction of
// the sum of their coefficients' sizes (DE405's join within 2.4e-16, 1960-2060).
constexpr double join_tolerance = 1e-12;
// Bytes read by one read(2) call.
constexpr std::size_t read_chunk = std::size_t{1} << 24;
constexpr double epsilon = std::numeric_limits<double>::epsilon();

std::string describe(const std::string& name, const std::string& fault) { return name + ": " + fault; }

// A Julian Day (TDB) as an ISO 8601 date and time, to the tenth of a second,
// "TDB" after it; as a Julian Day outside the years the calendar routines serve.
std::string tdb_text(double jd) {
  constexpr double first_served_jd = 991000.0, last_served_jd = 2816000.0;  // -1999 .. 2997, inside the years served
  if (jd >= first_served_jd && jd <= last_served_jd) return format_iso_instant(jd, " TDB");
  char buf[64];
  std::snprintf(buf, sizeof buf, "JD %.6f TDB", jd);
  return buf;
}

// A value in a message: times to the last digit, other values to 6 digits.
std::string number(double v, int digits = 17) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  return buf;
}

// One usable segment: type 2 or 3 in the J2000 frame, checked whole.
struct Segment {
  SpkSegment info;
  std::size_t index;      // 1-based place among the listed segments
  double begin_s, end_s;  // TDB seconds from J2000.0
  std::size_t first;      // 0-based index of the segment's first double
  std::size_t last;       // 0-based index of its last double
  double init, interval;  // first record's start, record length (s)
  std::size_t record_size, records, coefficients;
  double x_limit;         // |x| beyond 1 that the rounding of the times allows
};

// The segments of one body, latest in the file first.
struct BodySegments {
  int body;
  std::vector<std::size_t> segments;  // indexes into Impl::usable
};

}  // namespace

const char* naif_name(int code) {
  switch (code) {
    case 0: return "the solar system barycentre";
    case 1: return "the Mercury barycentre";
    case 2: return "the Venus barycentre";
    case 3: return "the Earth-Moon barycentre";
    case 4: return "the Mars barycentre";
    case 5: return "the Jupiter barycentre";
    case 6: return "the Saturn barycentre";
    case 7: return "the Uranus barycentre";
    case 8: return "the Neptune barycentre";
    case 9: return "the Pluto barycentre";
    case 10: return "the Sun";
    case 199: return "Mercury";
    case 299: return "Venus";
    case 301: return "the Moon";
    case 399: return "the Earth";
    case 499: return "Mars";
    case 599: return "Jupiter";
    case 699: return "Saturn";
    case 799: return "Uranus";
    case 899: return "Neptune";
    case 999: return "Pluto";
    default: return nullptr;
  }
}

std::string naif_label(int code) {
  const char* name = naif_name(code);
  return name != nullptr ? std::string(name) + " (" + std::to_string(code) + ")" : "body " + std::to_string(code);
}

struct Ephemeris::Impl {
  std::string name;
  std::vector<unsigned char> buffer;  // the kernel's bytes, owned
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  bool swap = false;
  std::vector<SpkSegment> listed;
  std::vector<Segment> usable;
  std::vector<BodySegments> bodies;  // sorted by body
  // Word ranges (0-based, inclusive) of the file and summary records and of
  // every segment read, with what they are, to find data that overlaps.
  struct Range {
    std::size_t first, last;
    std::string what;
  };
  std::vector<Range> ranges;

  [[noreturn]] void fail(const std::string& fault) const { throw EphemerisError(describe(name, fault)); }

  std::uint32_t u32(std::size_t offset) const {
    std::uint32_t v;
    std::memcpy(&v, data + offset, 4);
    return swap ? __builtin_bswap32(v) : v;
  }
  std::int32_t i32(std::size_t offset) const { return static_cast<std::int32_t>(u32(offset)); }
  double f64(std::size_t offset) const {
    std::uint64_t v;
    std::memcpy(&v, data + offset, 8);
    if (swap) v = __builtin_bswap64(v);
    return std::bit_cast<double>(v);
  }
  // The double at a 0-based word index (checked by the caller against size).
  double word(std::size_t index) const { return f64(index * 8); }

  void parse();
  void parse_segment(std::size_t summary_offset);
  void check_records(const Segment& s, const std::string& which) const;
  void check_overlaps();
  void check_chains();
  // t: TDB seconds from J2000.0 as a sum t_whole + t_part, t_part small.
  StateVector evaluate(const Segment& s, double t_whole, double t_part) const;
  const BodySegments* segments_of(int body) const;
  // The segment of body covering t (the latest in the file), or nullptr.
  const Segment* find(const BodySegments& b, double t) const;
  std::string not_covered(int body, double jd) const;
};

void Ephemeris::Impl::parse() {
  if (size < record_bytes) fail("not an SPK kernel: shorter than its file record (" + std::to_string(size) + " bytes)");
  if (std::memcmp(data, "DAF/SPK", 7) != 0) fail("not an SPK kernel: the file does not begin with DAF/SPK");
  const std::string format(reinterpret_cast<const char*>(data) + 88, 8);
  constexpr bool little = std::endian::native == std::endian::little;
  if (format == "LTL-IEEE") {
    swap = !little;
  } else if (format == "BIG-IEEE") {
    swap = little;
  } else {
    // Older kernels leave the format blank: the summary sizes tell the order.
    swap = false;
    if (i32(8) != 2) swap = true;
    if (i32(8) != 2) fail("unknown byte order '" + format + "' and summary sizes of neither order");
  }
  if (std::memcmp(data + ftp_offset, "FTPSTR", 6) == 0 &&
      std::memcmp(data + ftp_offset, ftp_string, ftp_length) != 0)
    fail("the file was damaged by a text-mode transfer (its validation string is altered)");
  const std::int32_t nd = i32(8), ni = i32(12);
  if (nd != 2 || ni != 6)
    fail("summaries of " + std::to_string(nd) + " doubles and " + std::to_string(ni) +
         " integers, where an SPK kernel has 2 and 6");
  ranges.push_back({0, doubles_per_record - 1, "the file record"});
  const std::int32_t forward = i32(76);
  const std::size_t records_in_file = (size + record_bytes - 1) / record_bytes;
  std::size_t next = static_cast<std::size_t>(std::max(forward, 0));
  std::size_t visited = 0;
  while (next != 0) {
    if (next < 2 || next > records_in_file || (next * record_bytes) > size)
      fail("summary record " + std::to_string(next) + " is outside the file (" + std::to_string(size) + " bytes)");
    if (++visited > records_in_file) fail("the summary records form a loop");
    const std::size_t base = (next - 1) * record_bytes;
    const double next_d = f64(base), count_d = f64(base + 16);
    constexpr std::size_t per_record = (doubles_per_record - 3) / 5;  // summaries of 5 doubles
    if (!(count_d >= 0 && count_d <= per_record && count_d == std::floor(count_d)))
      fail("summary record " + std::to_string(next) + " holds a bad count of summaries");
    if (!(next_d >= 0 && next_d <= static_cast<double>(records_in_file) && next_d == std::floor(next_d)))
      fail("summary record " + std::to_string(next) + " points to a record outside the file");
    // The summary record and the name record after it.
    ranges.push_back({(next - 1) * doubles_per_record, (next + 1) * doubles_per_record - 1,
                      "summary record " + std::to_string(next) + " or its names"});
    for (std::size_t k = 0; k < static_cast<std::size_t>(count_d); ++k) parse_segment(base + 24 + k * 40);
    next = static_cast<std::size_t>(next_d);
  }
  if (listed.empty()) fail("the kernel holds no segment");
  check_overlaps();
  check_chains();
  for (std::size_t i = 0; i < usable.size(); ++i) {
    const int body = usable[i].info.target;
    auto it = std::lower_bound(bodies.begin(), bodies.end(), body,
                               [](const BodySegments& b, int v) { return b.body < v; });
    if (it == bodies.end() || it->body != body) it = bodies.insert(it, BodySegments{body, {}});
    it->segments.insert(it->segments.begin(), i);
  }
}

void Ephemeris::Impl::parse_segment(std::size_t offset) {
  const double begin = f64(offset), end = f64(offset + 8);
  const std::int32_t target = i32(offset + 16), center = i32(offset + 20), frame = i32(offset + 24),
                     type = i32(offset + 28), first = i32(offset + 32), last = i32(offset + 36);
  const std::string which = "segment " + std::to_string(listed.size() + 1) + " (" + naif_label(target) +
                            " relative to " + naif_label(center) + ")";
  if (!std::isfinite(begin) || !std::isfinite(end) || !(begin <= end)) fail(which + " has a bad span");
  listed.push_back({target, center, frame, type, j2000_jd + begin / seconds_per_day, j2000_jd + end / seconds_per_day});
  if ((type != 2 && type != 3) || frame != j2000_frame) return;  // listed, not used
  if (first < 1 || last < first || static_cast<std::size_t>(last) > size / 8)
    fail(which + " lies outside the file (addresses " + std::to_string(first) + ".." + std::to_string(last) + ")");
  const std::size_t first_word = static_cast<std::size_t>(first) - 1, length = static_cast<std::size_t>(last - first) + 1;
  if (length < 4) fail(which + " is too short for its directory");
  const std::size_t dir = first_word + length - 4;
  const double init = word(dir), interval = word(dir + 1), rsize_d = word(dir + 2), n_d = word(dir + 3);
  const double per_set = type == 2 ? 3 : 6;
  if (!std::isfinite(init) || !(interval > 0) || !std::isfinite(interval))
    fail(which + " has a bad directory (start or record length)");
  if (!(rsize_d >= 2 + per_set && rsize_d <= 2 + per_set * static_cast<double>(max_coefficients) &&
        rsize_d == std::floor(rsize_d) && std::fmod(rsize_d - 2, per_set) == 0))
    fail(which + " has a bad record size (" + number(rsize_d) + " doubles; at most " +
         std::to_string(max_coefficients) + " coefficients per component are read)");
  if (!(n_d >= 1 && n_d == std::floor(n_d) && n_d * rsize_d + 4 == static_cast<double>(length)))
    fail(which + ": its record count and size do not fill the segment");
  // The records, start to end, must cover the span the summary states.
  const double records_end = init + n_d * interval;
  const double scale = std::max({std::fabs(init), std::fabs(records_end), std::fabs(begin), std::fabs(end)});
  const double slack = time_ulps * epsilon * scale;
  if (!std::isfinite(records_end) || init > begin + slack || records_end < end - slack)
    fail(which + ": its records cover " + tdb_text(j2000_jd + init / seconds_per_day) + " to " +
         tdb_text(j2000_jd + records_end / seconds_per_day) + ", not the span its summary states, " +
         tdb_text(j2000_jd + begin / seconds_per_day) + " to " + tdb_text(j2000_jd + end / seconds_per_day));
  Segment s{listed.back(),
            listed.size(),
            begin,
            end,
            first_word,
            first_word + length - 1,
            init,
            interval,
            static_cast<std::size_t>(rsize_d),
            static_cast<std::size_t>(n_d),
            static_cast<std::size_t>((rsize_d - 2) / per_set),
            slack / (interval / 2) + 4 * epsilon};
  check_records(s, which);
  ranges.push_back({s.first, s.last, which});
  usable.push_back(s);
}

// Every record of s: its midpoint and radius against the directory, its
// coefficients finite, and each component's value (and for type 2 its rate)
// at its end equal to the next record's at its start.
void Ephemeris::Impl::check_records(const Segment& s, const std::string& which) const {
  const std::size_t n = s.coefficients, sets = s.info.type == 2 ? 3 : 6;
  const double radius = s.interval / 2;
  for (std::size_t k = 0; k < s.records; ++k) {
    const std::size_t at = s.first + k * s.record_size;
    const std::string record = which + ": record " + std::to_string(k + 1) + " of " + std::to_string(s.records);
    const double mid = word(at), rad = word(at + 1);
    const double expected = s.init + (static_cast<double>(k) + 0.5) * s.interval;
    if (!std::isfinite(mid) || !std::isfinite(rad)) fail(record + " has a midpoint or radius that is not finite");
    if (!(std::fabs(rad - radius) <= time_ulps * epsilon * radius))
      fail(record + " has a radius of " + number(rad) + " s, where the directory's record length of " +
           number(s.interval) + " s gives " + number(radius) + " s");
    if (!(std::fabs(mid - expected) <= time_ulps * epsilon * std::max(std::fabs(mid), std::fabs(expected))))
      fail(record + " has its midpoint at " + tdb_text(j2000_jd + mid / seconds_per_day) +
           ", where the directory puts it at " + tdb_text(j2000_jd + expected / seconds_per_day));
    for (std::size_t i = 0; i < sets * n; ++i)
      if (!std::isfinite(word(at + 2 + i)))
        fail(record + ": coefficient " + std::to_string(i % n) + " of component " + std::to_string(i / n + 1) +
             " is not finite");
    if (k == 0) continue;
    // The previous record at x = +1 against this one at x = -1: the sums of
    // the coefficients c_j T_j and c_j T_j' (T_j(+-1) = (+-1)^j,
    // T_j'(+-1) = (+-1)^(j+1) j^2).
    const std::size_t before = at - s.record_size;
    for (std::size_t c = 0; c < sets; ++c) {
      double end_value = 0, start_value = 0, end_rate = 0, start_rate = 0, magnitude = 0, rate_size = 0;
      for (std::size_t j = 0; j < n; ++j) {
        const double a = word(before + 2 + c * n + j), b = word(at + 2 + c * n + j);
        const double sign = j % 2 == 0 ? 1.0 : -1.0, jj = static_cast<double>(j * j);
        end_value += a;
        start_value += sign * b;
        end_rate += jj * a;
        start_rate -= sign * jj * b;
        magnitude += std::fabs(a) + std::fabs(b);
        rate_size += jj * (std::fabs(a) + std::fabs(b));
      }
      const bool values_join = std::fabs(end_value - start_value) <= join_tolerance * magnitude;
      // The rates of type 2's positions (fitted to join with the velocities);
      // type 3 gives the velocity as components of its own.
      const bool rates_join = s.info.type == 3 || std::fabs(end_rate - start_rate) <= join_tolerance * rate_size;
      if (!values_join || !rates_join)
        fail(record + " does not join the record before it at " +
             tdb_text(j2000_jd + (mid - radius) / seconds_per_day) + ": component " + std::to_string(c + 1) + " " +
             (values_join ? "changes its rate by " + number((start_rate - end_rate) / radius, 6) + " km/s"
                          : "jumps by " + number(start_value - end_value, 6) + (c < 3 ? " km" : " km/s")) +
             " (the coefficients are damaged)");
    }
  }
}

// No segment's data may overlap another's or lie in the file or summary records.
void Ephemeris::Impl::check_overlaps() {
  std::vector<const Range*> sorted;
  sorted.reserve(ranges.size());
  for (const Range& r : ranges) sorted.push_back(&r);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Range* a, const Range* b) { return a->first < b->first; });
  for (std::size_t i = 1; i < sorted.size(); ++i)
    if (sorted[i]->first <= sorted[i - 1]->last) {
      const Range *a = sorted[i - 1], *b = sorted[i];
      if (a->what.rfind("segment", 0) != 0) std::swap(a, b);  // a segment named first
      fail(a->what + " shares its data with " + b->what + " (addresses " + std::to_string(a->first + 1) + ".." +
           std::to_string(a->last + 1) + " and " + std::to_string(b->first + 1) + ".." + std::to_string(b->last + 1) +
           ")");
    }
}

// Every used segment's centre is the barycentre or a body the kernel places,
// and the centres lead from every body to the barycentre without a loop.
void Ephemeris::Impl::check_chains() {
  std::vector<std::pair<int, int>> edges;  // (target, centre), sorted, unique
  for (const Segment& s : usable) edges.emplace_back(s.info.target, s.info.center);
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  auto centres = [&](int body) {
    const auto lo = std::lower_bound(edges.begin(), edges.end(), std::make_pair(body, std::numeric_limits<int>::min()));
    auto hi = lo;
    while (hi != edges.end() && hi->first == body) ++hi;
    return std::span<const std::pair<int, int>>(lo, hi);
  };
  for (const Segment& s : usable) {
    if (s.info.target == naif::solar_system_barycenter)
      fail("segment " + std::to_string(s.index) + " places " + naif_label(s.info.target) + " relative to " +
           naif_label(s.info.center) + ": the barycentre is the root of every chain");
    if (s.info.center != naif::solar_system_barycenter && centres(s.info.center).empty())
      fail("segment " + std::to_string(s.index) + " (" + naif_label(s.info.target) + " relative to " +
           naif_label(s.info.center) + "): the kernel holds no segment for " + naif_label(s.info.center) +
           ", so the chain of centres does not reach " + naif_label(naif::solar_system_barycenter));
  }
  // Depth-first from every body along every centre: a body met again on the
  // path is a loop; a path longer than max_chain is refused.
  std::vector<int> path;
  std::vector<int> done;  // bodies whose every chain is known to end well
  auto walk = [&](auto&& self, int body) -> void {
    if (body == naif::solar_system_barycenter || std::binary_search(done.begin(), done.end(), body)) return;
    if (std::find(path.begin(), path.end(), body) != path.end()) {
      std::string text;
      const auto from = std::find(path.begin(), path.end(), body);
      for (auto it = from; it != path.end(); ++it) text += naif_label(*it) + " -> ";
      fail("the centres form a loop: " + text + naif_label(body));
    }
    if (static_cast<int>(path.size()) >= max_chain)
      fail("the chain of centres from " + naif_label(path.front()) + " is longer than " + std::to_string(max_chain) +
           " steps");
    path.push_back(body);
    for (const auto& e : centres(body)) self(self, e.second);
    path.pop_back();
    done.insert(std::upper_bound(done.begin(), done.end(), body), body);
  };
  for (const auto& e : edges) walk(walk, e.first);
}

StateVector Ephemeris::Impl::evaluate(const Segment& s, double t_whole, double t_part) const {
  // Seconds from the segment's first record, the large parts subtracted
  // first: near 2.5e5 s the rounding is below 1e-10 s.
  const double offset = (t_whole - s.init) + t_part;
  double k = std::floor(offset / s.interval);
  // The span's ends may lie a rounding beyond the records' (checked at load).
  k = std::clamp(k, 0.0, static_cast<double>(s.records - 1));
  const std::size_t at = s.first + static_cast<std::size_t>(k) * s.record_size;
  const double mid = word(at), radius = word(at + 1);
  double x = (offset - (mid - s.init)) / radius;
  if (!(std::fabs(x) <= 1)) {
    if (!(std::fabs(x) <= 1 + s.x_limit))
      fail("segment " + std::to_string(s.index) + " (" + naif_label(s.info.target) + "): record " +
           std::to_string(static_cast<std::size_t>(k) + 1) + " does not hold " +
           tdb_text(j2000_jd + (t_whole + t_part) / seconds_per_day));
    x = std::copysign(1.0, x);
  }
  const std::size_t n = s.coefficients;
  // Chebyshev polynomials T_j(x) and their derivatives, built by recurrence.
  std::array<double, max_coefficients> T, D;
  T[0] = 1;
  D[0] = 0;
  if (n > 1) {
    T[1] = x;
    D[1] = 1;
  }
  for (std::size_t j = 2; j < n; ++j) {
    T[j] = 2 * x * T[j - 1] - T[j - 2];
    D[j] = 2 * T[j - 1] + 2 * x * D[j - 1] - D[j - 2];
  }
  StateVector out{};
  for (std::size_t c = 0; c < 3; ++c) {
    const std::size_t base = at + 2 + c * n;
    double p = 0, v = 0;
    for (std::size_t j = n; j-- > 0;) {
      const double a = word(base + j);
      p += a * T[j];
      v += a * D[j];
    }
    out.position_km[c] = p;
    out.velocity_km_s[c] = v / radius;
  }
  if (s.info.type == 3) {
    for (std::size_t c = 0; c < 3; ++c) {
      const std::size_t base = at + 2 + (3 + c) * n;
      double v = 0;
      for (std::size_t j = n; j-- > 0;) v += word(base + j) * T[j];
      out.velocity_km_s[c] = v;
    }
  }
  return out;
}

const BodySegments* Ephemeris::Impl::segments_of(int body) const {
  const auto it =
      std::lower_bound(bodies.begin(), bodies.end(), body, [](const BodySegments& b, int v) { return b.body < v; });
  return it != bodies.end() && it->body == body ? &*it : nullptr;
}

const Segment* Ephemeris::Impl::find(const BodySegments& b, double t) const {
  for (const std::size_t i : b.segments) {
    const Segment& s = usable[i];
    if (t >= s.begin_s && t <= s.end_s) return &s;
  }
  return nullptr;
}

std::string Ephemeris::Impl::not_covered(int body, double jd) const {
  double lo = INFINITY, hi = -INFINITY;
  if (const BodySegments* b = segments_of(body))
    for (const std::size_t i : b->segments) {
      lo = std::min(lo, usable[i].info.begin_jd_tdb);
      hi = std::max(hi, usable[i].info.end_jd_tdb);
    }
  return naif_label(body) + " is not covered at " + tdb_text(jd) + "; the kernel covers it from " + tdb_text(lo) +
         " to " + tdb_text(hi);
}

namespace {

// Reads the whole of fd (a regular file of size bytes, as fstat said) into
// out; a file that ends early, goes on, or changes while it is read is refused.
void read_whole(int fd, const struct stat& before, std::vector<unsigned char>& out,
                const Ephemeris::Impl& k) {
  const std::size_t size = static_cast<std::size_t>(before.st_size);
  try {
    out.resize(size);
  } catch (const std::bad_alloc&) {
    k.fail("cannot hold its " + std::to_string(size) + " bytes in memory");
  }
  std::size_t got = 0;
  while (got < size) {
    const ssize_t r = ::read(fd, out.data() + got, std::min(read_chunk, size - got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) k.fail(std::string("cannot read: ") + std::strerror(errno));
    if (r == 0)
      k.fail("the file shrank while it was read (" + std::to_string(got) + " of " + std::to_string(size) +
             " bytes): it is being written or replaced");
    got += static_cast<std::size_t>(r);
  }
  unsigned char extra;
  ssize_t r;
  do r = ::read(fd, &extra, 1);
  while (r < 0 && errno == EINTR);
  struct stat after {};
  if (r > 0 || ::fstat(fd, &after) != 0 || after.st_size != before.st_size)
    k.fail("the file grew or shrank while it was read (" + std::to_string(size) +
           " bytes at first): it is being written or replaced");
  if (after.st_mtim.tv_sec != before.st_mtim.tv_sec || after.st_mtim.tv_nsec != before.st_mtim.tv_nsec)
    k.fail("the file was modified while it was read: it is being written");
}

const char* file_kind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Closes a descriptor when the scope ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

Ephemeris Ephemeris::load(const std::filesystem::path& path) {
  auto impl = std::make_shared<Impl>();
  impl->name = path.string();
  // Without blocking: a FIFO or a device opens at once and is refused below.
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0) impl->fail(std::string("cannot open: ") + std::strerror(errno));
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) impl->fail(std::string("cannot read: ") + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) impl->fail(std::string("not a kernel file but ") + file_kind(st.st_mode));
  if (static_cast<std::uintmax_t>(st.st_size) > max_kernel_bytes)
    impl->fail(std::to_string(st.st_size) + " bytes, more than the " + std::to_string(max_kernel_bytes >> 30) +
               " GiB a kernel may hold here (write a kernel of the years needed)");
  read_whole(file.fd, st, impl->buffer, *impl);
  impl->data = impl->buffer.data();
  impl->size = impl->buffer.size();
  impl->parse();
  return Ephemeris(std::move(impl));
}

Ephemeris Ephemeris::from_bytes(std::vector<unsigned char> bytes, const std::string& name) {
  auto impl = std::make_shared<Impl>();
  impl->name = name;
  impl->buffer = std::move(bytes);
  impl->data = impl->buffer.data();
  impl->size = impl->buffer.size();
  impl->parse();
  return Ephemeris(std::move(impl));
}

const std::vector<SpkSegment>& Ephemeris::segments() const { return impl_->listed; }
const std::string& Ephemeris::name() const { return impl_->name; }

namespace {

// A body's chain toward the barycentre at one instant: each node with the
// body's state against it.
struct Hop {
  int node;
  StateVector state;
};

}  // namespace

StateVector Ephemeris::state(int target, int center, double jd1, double jd2) const {
  const Impl& k = *impl_;
  // The instant in TDB seconds from J2000.0, in two parts: the whole days of
  // jd1 (exact for a day or half day) and the rest.
  const double days = jd1 - j2000_jd, whole = std::floor(days);
  const double t_whole = whole * seconds_per_day, t_part = ((days - whole) + jd2) * seconds_per_day;
  const double t = t_whole + t_part;
  if (!std::isfinite(t)) k.fail("the instant is not a finite number");
  // Each chain ends at the barycentre, or at the first body the kernel does
  // not place then (its code in stop); chains are at most max_chain long.
  struct Chain {
    std::array<Hop, max_chain + 1> hops;
    int size = 0;
    int stop = naif::solar_system_barycenter;
    bool missing = false;  // stop has no segment at all
  };
  auto follow = [&](int body, Chain& c) {
    c.hops[0] = Hop{body, StateVector{}};
    c.size = 1;
    while (c.hops[static_cast<std::size_t>(c.size - 1)].node != naif::solar_system_barycenter) {
      const Hop& last = c.hops[static_cast<std::size_t>(c.size - 1)];
      const BodySegments* b = k.segments_of(last.node);
      const Segment* s = b != nullptr ? k.find(*b, t) : nullptr;
      if (s == nullptr || c.size > max_chain) {
        c.stop = last.node;
        c.missing = b == nullptr;
        return;
      }
      const StateVector step = k.evaluate(*s, t_whole, t_part);
      Hop next{s->info.center, last.state};
      for (std::size_t i = 0; i < 3; ++i) {
        next.state.position_km[i] += step.position_km[i];
        next.state.velocity_km_s[i] += step.velocity_km_s[i];
      }
      c.hops[static_cast<std::size_t>(c.size++)] = next;
    }
  };
  Chain a, b;
  follow(target, a);
  follow(center, b);
  for (int j = 0; j < b.size; ++j)
    for (int i = 0; i < a.size; ++i) {
      const Hop &h = a.hops[static_cast<std::size_t>(i)], &c = b.hops[static_cast<std::size_t>(j)];
      if (h.node != c.node) continue;
      StateVector out{};
      for (std::size_t n = 0; n < 3; ++n) {
        out.position_km[n] = h.state.position_km[n] - c.state.position_km[n];
        out.velocity_km_s[n] = h.state.velocity_km_s[n] - c.state.velocity_km_s[n];
      }
      return out;
    }
  const Chain& broken = a.hops[static_cast<std::size_t>(a.size - 1)].node != naif::solar_system_barycenter ? a : b;
  if (broken.missing) k.fail("the kernel holds no segment for " + naif_label(broken.stop));
  k.fail(k.not_covered(broken.stop, jd1 + jd2));
}

Vector3 Ephemeris::position_km(int target, int center, double jd1, double jd2) const {
  return state(target, center, jd1, jd2).position_km;
}

std::pair<double, double> Ephemeris::span(int target, int center) const {
  const Impl& k = *impl_;
  // The bodies' chains as the segments link them, whatever the instant.
  auto path = [&](int body) {
    std::vector<int> nodes{body};
    while (nodes.back() != naif::solar_system_barycenter) {
      const BodySegments* b = k.segments_of(nodes.back());
      if (b == nullptr) k.fail("the kernel holds no segment for " + naif_label(nodes.back()));
      nodes.push_back(k.usable[b->segments.front()].info.center);
    }
    return nodes;
  };
  const std::vector<int> a = path(target), b = path(center);
  for (std::size_t j = 0; j < b.size(); ++j) {
    const auto hit = std::find(a.begin(), a.end(), b[j]);
    if (hit == a.end()) continue;
    double lo = -INFINITY, hi = INFINITY;
    auto cover = [&](int body) {
      double first = INFINITY, last = -INFINITY;
      for (const std::size_t i : k.segments_of(body)->segments) {
        first = std::min(first, k.usable[i].info.begin_jd_tdb);
        last = std::max(last, k.usable[i].info.end_jd_tdb);
      }
      lo = std::max(lo, first);
      hi = std::min(hi, last);
    };
    for (auto it = a.begin(); it != hit; ++it) cover(*it);
    for (std::size_t i = 0; i < j; ++i) cover(b[i]);
    return {lo, hi};
  }
  // Unreachable: both paths end at the barycentre.
  k.fail("no chain of segments joins " + naif_label(target) + " to " + naif_label(center));
}

}  // namespace syzygy
