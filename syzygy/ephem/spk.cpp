#include "syzygy/ephem/spk.hpp"

#include <fcntl.h>
#include <sys/mman.h>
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
#include <optional>
#include <span>

#include "syzygy/core/constants.hpp"

namespace syzygy {

namespace {

constexpr std::size_t record_bytes = 1024;
constexpr std::size_t doubles_per_record = record_bytes / 8;
constexpr double j2000_jd = 2451545.0;
// The validation string a kernel carries, to show a text-mode transfer's damage.
constexpr char ftp_string[] = "FTPSTR:\r:\n:\r\n:\r\0:\x81:\x10\xce:ENDFTP";
constexpr std::size_t ftp_offset = 699, ftp_length = sizeof ftp_string - 1;
// Chains longer than this are not followed (a kernel whose centres loop).
constexpr int max_chain = 64;
// Chebyshev degree above which a segment is refused (JPL's use at most a few dozen).
constexpr double max_coefficients = 1000;

std::string describe(const std::string& name, const std::string& fault) { return name + ": " + fault; }

std::string jd_text(double jd) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "JD %.6f TDB", jd);
  return buf;
}

// One usable segment: type 2 or 3, with its directory read and checked.
struct Segment {
  SpkSegment info;
  double begin_s, end_s;  // TDB seconds from J2000.0
  std::size_t first;      // 0-based index of the segment's first double
  double init, interval;  // first record's start, record length (s)
  std::size_t record_size, records, coefficients;
};

}  // namespace

struct Ephemeris::Impl {
  std::string name;
  // The bytes: a mapping of the file, or a buffer given by the caller.
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  void* mapping = nullptr;
  std::vector<unsigned char> buffer;
  bool swap = false;
  std::vector<SpkSegment> listed;
  std::vector<Segment> usable;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    if (mapping != nullptr) ::munmap(mapping, size);
  }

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
  // t: TDB seconds from J2000.0 as a sum t_whole + t_part, t_part small.
  StateVector evaluate(const Segment& s, double t_whole, double t_part) const;
  const Segment* find(int target, double t, bool& has_segments) const;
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
    for (std::size_t k = 0; k < static_cast<std::size_t>(count_d); ++k) parse_segment(base + 24 + k * 40);
    next = static_cast<std::size_t>(next_d);
  }
  if (listed.empty()) fail("the kernel holds no segment");
}

void Ephemeris::Impl::parse_segment(std::size_t offset) {
  const double begin = f64(offset), end = f64(offset + 8);
  const std::int32_t target = i32(offset + 16), center = i32(offset + 20), frame = i32(offset + 24),
                     type = i32(offset + 28), first = i32(offset + 32), last = i32(offset + 36);
  const std::string which = "segment " + std::to_string(listed.size() + 1) + " (body " + std::to_string(target) +
                            " from " + std::to_string(center) + ")";
  if (!std::isfinite(begin) || !std::isfinite(end) || !(begin <= end)) fail(which + " has a bad span");
  listed.push_back({target, center, frame, type, j2000_jd + begin / seconds_per_day, j2000_jd + end / seconds_per_day});
  if (type != 2 && type != 3) return;  // listed, not used
  if (first < 1 || last < first || static_cast<std::size_t>(last) > size / 8)
    fail(which + " lies outside the file (addresses " + std::to_string(first) + ".." + std::to_string(last) + ")");
  const std::size_t first_word = static_cast<std::size_t>(first) - 1, length = static_cast<std::size_t>(last - first) + 1;
  if (length < 4) fail(which + " is too short for its directory");
  const std::size_t dir = first_word + length - 4;
  const double init = word(dir), interval = word(dir + 1), rsize_d = word(dir + 2), n_d = word(dir + 3);
  const double per_set = type == 2 ? 3 : 6;
  if (!std::isfinite(init) || !(interval > 0) || !std::isfinite(interval))
    fail(which + " has a bad directory (start or record length)");
  if (!(rsize_d >= 2 + per_set && rsize_d <= 2 + per_set * max_coefficients && rsize_d == std::floor(rsize_d) &&
        std::fmod(rsize_d - 2, per_set) == 0))
    fail(which + " has a bad record size");
  if (!(n_d >= 1 && n_d == std::floor(n_d) && n_d * rsize_d + 4 == static_cast<double>(length)))
    fail(which + ": its record count and size do not fill the segment");
  Segment s{listed.back(),
            begin,
            end,
            first_word,
            init,
            interval,
            static_cast<std::size_t>(rsize_d),
            static_cast<std::size_t>(n_d),
            static_cast<std::size_t>((rsize_d - 2) / per_set)};
  usable.push_back(s);
}

StateVector Ephemeris::Impl::evaluate(const Segment& s, double t_whole, double t_part) const {
  // Seconds from the segment's first record, the large parts subtracted
  // first: near 2.5e5 s the rounding is below 1e-10 s.
  const double offset = (t_whole - s.init) + t_part;
  double k = std::floor(offset / s.interval);
  if (k == static_cast<double>(s.records)) k -= 1;  // the span's last instant
  if (!(k >= 0 && k < static_cast<double>(s.records)))
    fail("segment of body " + std::to_string(s.info.target) + " has no record for " +
         jd_text(j2000_jd + (t_whole + t_part) / seconds_per_day));
  const std::size_t at = s.first + static_cast<std::size_t>(k) * s.record_size;
  const double mid = word(at), radius = word(at + 1);
  if (!std::isfinite(mid) || !(radius > 0) || !std::isfinite(radius))
    fail("segment of body " + std::to_string(s.info.target) + ": record " + std::to_string(k) + " has a bad interval");
  const double x = (offset - (mid - s.init)) / radius;
  const std::size_t n = s.coefficients;
  // Chebyshev polynomials T_j(x) and their derivatives, built by recurrence.
  constexpr std::size_t stack = 64;
  std::array<double, stack> tp{}, dp{};
  std::vector<double> tv, dv;
  double* T = tp.data();
  double* D = dp.data();
  if (n > stack) {
    tv.resize(n);
    dv.resize(n);
    T = tv.data();
    D = dv.data();
  }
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

const Segment* Ephemeris::Impl::find(int target, double t, bool& has_segments) const {
  has_segments = false;
  for (auto it = usable.rbegin(); it != usable.rend(); ++it) {
    if (it->info.target != target) continue;
    has_segments = true;
    if (t >= it->begin_s && t <= it->end_s) return &*it;
  }
  return nullptr;
}

Ephemeris Ephemeris::load(const std::filesystem::path& path) {
  auto impl = std::make_shared<Impl>();
  impl->name = path.string();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) impl->fail(std::string("cannot open: ") + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    impl->fail("not a regular file");
  }
  impl->size = static_cast<std::size_t>(st.st_size);
  if (impl->size > 0) {
    void* m = ::mmap(nullptr, impl->size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (m == MAP_FAILED) {
      const int e = errno;
      ::close(fd);
      impl->fail(std::string("cannot map: ") + std::strerror(e));
    }
    impl->mapping = m;
    impl->data = static_cast<const unsigned char*>(m);
  }
  ::close(fd);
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

// A body's chain toward the root of its tree of segments at one instant: each
// node with the body's state against it.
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
  std::optional<std::string> gap;  // why a chain stopped short
  auto chain = [&](int body) {
    std::vector<Hop> hops{{body, StateVector{}}};
    for (int n = 0; n < max_chain; ++n) {
      bool has = false;
      const Segment* s = k.find(hops.back().node, t, has);
      if (s == nullptr) {
        if (has && !gap) {
          double lo = INFINITY, hi = -INFINITY;
          for (const Segment& u : k.usable)
            if (u.info.target == hops.back().node) {
              lo = std::min(lo, u.info.begin_jd_tdb);
              hi = std::max(hi, u.info.end_jd_tdb);
            }
          gap = "body " + std::to_string(hops.back().node) + " is not covered at " + jd_text(jd1 + jd2) +
                " (the kernel covers it over " + jd_text(lo) + " .. " + jd_text(hi) + ")";
        }
        break;
      }
      const StateVector step = k.evaluate(*s, t_whole, t_part);
      StateVector next = hops.back().state;
      for (int c = 0; c < 3; ++c) {
        next.position_km[c] += step.position_km[c];
        next.velocity_km_s[c] += step.velocity_km_s[c];
      }
      hops.push_back({s->info.center, next});
    }
    return hops;
  };
  const std::vector<Hop> from_target = chain(target), from_center = chain(center);
  for (const Hop& c : from_center)
    for (const Hop& h : from_target)
      if (h.node == c.node) {
        StateVector out{};
        for (int i = 0; i < 3; ++i) {
          out.position_km[i] = h.state.position_km[i] - c.state.position_km[i];
          out.velocity_km_s[i] = h.state.velocity_km_s[i] - c.state.velocity_km_s[i];
        }
        return out;
      }
  if (gap) k.fail(*gap);
  k.fail("no chain of segments joins body " + std::to_string(target) + " to body " + std::to_string(center));
}

Vector3 Ephemeris::position_km(int target, int center, double jd1, double jd2) const {
  return state(target, center, jd1, jd2).position_km;
}

std::pair<double, double> Ephemeris::span(int target, int center) const {
  const Impl& k = *impl_;
  // The bodies' chains as the segments link them, whatever the instant.
  auto path = [&](int body) {
    std::vector<int> nodes{body};
    for (int n = 0; n < max_chain; ++n) {
      const auto it = std::find_if(k.usable.rbegin(), k.usable.rend(),
                                   [&](const Segment& s) { return s.info.target == nodes.back(); });
      if (it == k.usable.rend()) break;
      nodes.push_back(it->info.center);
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
      for (const Segment& s : k.usable)
        if (s.info.target == body) {
          first = std::min(first, s.info.begin_jd_tdb);
          last = std::max(last, s.info.end_jd_tdb);
        }
      lo = std::max(lo, first);
      hi = std::min(hi, last);
    };
    for (auto it = a.begin(); it != hit; ++it) cover(*it);
    for (std::size_t i = 0; i < j; ++i) cover(b[i]);
    return {lo, hi};
  }
  k.fail("no chain of segments joins body " + std::to_string(target) + " to body " + std::to_string(center));
}

}  // namespace syzygy
