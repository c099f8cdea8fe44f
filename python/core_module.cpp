// The compiled half of the syzygy Python package (syzygy._core): the library's
// routines over contiguous one-dimensional float64 arrays of equal length.
// Broadcasting, reshaping and the structured results are done by the Python
// half (syzygy/__init__.py). Every loop runs with the GIL released, in blocks,
// under one process-wide lock where a routine uses the process-wide term cache
// (gravity_force does not: it computes on PlanetTerms). Between blocks the
// calling thread takes the GIL back every 50 ms to run Python's pending signal
// handlers, so that Ctrl-C stops a long call within a fraction of a second
// with KeyboardInterrupt.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "syzygy/syzygy.hpp"

namespace py = pybind11;

namespace {

using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;
using IntArray = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
using syzygy::days_per_hour;
using syzygy::seconds_per_day;


// Element count of a one-dimensional argument; all must agree.
std::size_t common_size(std::initializer_list<const py::array*> arrays) {
  std::size_t n = 0;
  bool first = true;
  for (const py::array* a : arrays) {
    if (a->ndim() != 1) throw std::invalid_argument("syzygy._core: arrays must be one-dimensional");
    const auto size = static_cast<std::size_t>(a->shape(0));
    if (first) n = size;
    else if (size != n) throw std::invalid_argument("syzygy._core: arrays differ in length");
    first = false;
  }
  return n;
}

Array new_array(std::size_t n) { return Array(static_cast<py::ssize_t>(n)); }

// Interval between two looks for a pending signal during a long call.
constexpr std::chrono::milliseconds signal_poll{50};

// For a loop whose steps depend on each other, run with the GIL released:
// poll() takes the GIL back at most every signal_poll to run Python's pending
// signal handlers and throws error_already_set when one raised
// (KeyboardInterrupt).
// The clock is read once every clock_stride calls, which keeps poll cheap in
// a loop of short steps.
class SignalPoll {
 public:
  void poll() {
    if (++calls_ % clock_stride != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < signal_poll) return;
    last_ = now;
    py::gil_scoped_acquire gil;
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
  }

 private:
  static constexpr unsigned clock_stride = 64;
  unsigned calls_ = 0;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// Runs body(begin, end) over [0, n) in blocks of `block` elements on up to
// `threads` threads, with the GIL released. The calling thread computes
// nothing: it waits for the workers and, every signal_poll, takes the GIL to
// run pending signal handlers. When a handler raises, the workers stop after
// their current block and the Python exception is raised; an exception thrown
// by body stops them too and is rethrown. A call of one block runs on the
// calling thread.
void run_blocks(std::size_t n, std::size_t block, std::size_t threads,
                const std::function<void(std::size_t, std::size_t)>& body) {
  if (n == 0) return;
  if (n <= block) {
    py::gil_scoped_release released;
    body(0, n);
    return;
  }
  threads = std::clamp<std::size_t>(threads, 1, (n + block - 1) / block);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::condition_variable finished;
  std::size_t running = 0;
  std::exception_ptr failure;
  bool interrupted = false;
  auto work = [&] {
    try {
      while (!stop.load(std::memory_order_relaxed)) {
        const std::size_t begin = next.fetch_add(block);
        if (begin >= n) break;
        body(begin, std::min(n, begin + block));
      }
    } catch (...) {
      std::lock_guard<std::mutex> guard(lock);
      if (!failure) failure = std::current_exception();
      stop = true;
    }
    std::lock_guard<std::mutex> guard(lock);
    --running;
    finished.notify_all();
  };
  {
    py::gil_scoped_release released;
    std::vector<std::thread> crew;
    try {
      for (std::size_t k = 0; k < threads; ++k) {
        {
          std::lock_guard<std::mutex> guard(lock);
          ++running;
        }
        try {
          crew.emplace_back(work);
        } catch (...) {
          std::lock_guard<std::mutex> guard(lock);
          --running;
          if (crew.empty()) throw;  // not one thread: nothing computed
          break;                    // fewer threads than wished
        }
      }
    } catch (...) {
      stop = true;
      for (std::thread& t : crew) t.join();
      throw;
    }
    std::unique_lock<std::mutex> guard(lock);
    while (!finished.wait_for(guard, signal_poll, [&] { return running == 0; })) {
      if (interrupted) continue;
      guard.unlock();
      {
        py::gil_scoped_acquire gil;
        if (PyErr_CheckSignals() != 0) interrupted = true;  // the error stays set
      }
      if (interrupted) stop = true;
      guard.lock();
    }
    guard.unlock();
    for (std::thread& t : crew) t.join();
  }
  if (interrupted) throw py::error_already_set();
  if (failure) std::rethrow_exception(failure);
}

// The worker count for routines that may run on every core.
std::size_t cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// Block sizes: some milliseconds of work each.
constexpr std::size_t force_block = 256;     // records of gravity_force
constexpr std::size_t element_block = 4096;  // elements of the cheaper routines

// The longest range the event searches accept (phases, seasons, eclipses),
// which bounds their result to some million rows and their time to seconds.
constexpr double max_span_years = 20000;
constexpr double max_span_days = 366.0 * max_span_years;

void check_span(const char* routine, double span_days) {
  if (span_days > max_span_days)
    throw std::invalid_argument(std::string("syzygy.") + routine + ": range longer than 20000 years");
}

// Whether the gravity program would take a record with these values: the date
// an integer of 6 or 8 digits as a data file's line would hold, then the
// program's record and site checks (syzygy/pull/data_record.hpp). r gets the record.
bool record_accepted(double date, double hour, double extra_hours, double latitude, double longitude,
                     double time_zone, syzygy::DataRecord& r) {
  constexpr double date_limit = 1e9;  // beyond 8 digits: refused below anyway
  if (!(std::fabs(date) < date_limit) || std::trunc(date) != date) return false;
  r = syzygy::DataRecord{static_cast<long>(date), hour, extra_hours};
  // The date field's digits as a line would hold them.
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, r.date).ptr;
  const std::string_view digits(text, static_cast<std::size_t>(end - text));
  if (digits.size() != 6 && digits.size() != 8) return false;
  return !syzygy::record_fault(r) && !syzygy::site_fault(latitude, longitude, time_zone);
}


// The terms of each folder read so far, read once and shared by every call
// (PlanetTerms is immutable). A folder that cannot be read throws TermsError
// and is not kept.
syzygy::PlanetTerms cached_terms(const std::string& prefix) {
  static std::mutex lock;
  static std::map<std::string, syzygy::PlanetTerms> loaded;
  const std::string folder = prefix.empty() ? std::string(".") : prefix;
  std::lock_guard<std::mutex> guard(lock);
  const auto found = loaded.find(folder);
  if (found != loaded.end()) return found->second;
  return loaded.emplace(folder, syzygy::PlanetTerms::load(folder, syzygy::TermsCheck::plausible)).first->second;
}

// Says once per folder, as a Python UserWarning, that the terms read from it
// had no digest file; the GIL held. A warning turned into an error raises.
void warn_without_digest(const syzygy::PlanetTerms& terms, const std::string& prefix) {
  static std::set<std::string> warned;  // guarded by the GIL
  const std::string folder = prefix.empty() ? std::string(".") : prefix;
  if (terms.digest_checked() || warned.count(folder) != 0) return;
  if (PyErr_WarnEx(PyExc_UserWarning, syzygy::missing_digest_notice(folder).c_str(), 1) != 0)
    throw py::error_already_set();  // said again at the next load
  warned.insert(folder);
}

// The sky of the series of each terms prefix read so far, made once.
syzygy::Sky cached_sky(const std::string& prefix) {
  static std::mutex lock;
  static std::map<std::string, syzygy::Sky> made;
  const syzygy::PlanetTerms terms = cached_terms(prefix);
  std::lock_guard<std::mutex> guard(lock);
  const auto found = made.find(prefix);
  if (found != made.end()) return found->second;
  return made.emplace(prefix, syzygy::Sky(terms)).first->second;
}

// The events the published routines give alone (phases, seasons, eclipses).
const syzygy::Sky& no_sources() {
  static const syzygy::Sky sky;
  return sky;
}

// The first failing element of a call on a kernel (an instant the kernel does
// not cover): its index and message, the lowest index kept whatever the
// threads' order, raised once the call is over.
struct KernelFault {
  std::mutex lock;
  std::size_t index = std::numeric_limits<std::size_t>::max();
  std::string message;
  void add(std::size_t i, const char* what) {
    std::lock_guard<std::mutex> guard(lock);
    if (i >= index) return;
    index = i;
    message = what;
  }
  void raise(const char* routine) const {
    if (index != std::numeric_limits<std::size_t>::max())
      throw syzygy::EphemerisError(std::string("syzygy.") + routine + ": element " + std::to_string(index) +
                                   ": " + message);
  }
};

// The Sun's and the Moon's combined pull for each record: magnitude (N),
// azimuth (radians from the south, westward, (-pi, pi]), altitude (radians),
// z zenith, x south, y west (N). Records or sites the gravity program refuses
// give NaN in all six. Blocks of records are shared among the machine's cores,
// the terms are read once per folder.
py::tuple gravity_force(const Array& date, const Array& hour, const Array& extra_hours, const Array& latitude,
                        const Array& longitude, const Array& time_zone, const syzygy::Sky& sky) {
  const std::size_t n =
      common_size({&date, &hour, &extra_hours, &latitude, &longitude, &time_zone});
  Array mag = new_array(n), az = new_array(n), alt = new_array(n), z = new_array(n),
        x = new_array(n), y = new_array(n);
  const double *d = date.data(), *h = hour.data(), *e = extra_hours.data(), *la = latitude.data(),
               *lo = longitude.data(), *tz = time_zone.data();
  double *om = mag.mutable_data(), *oaz = az.mutable_data(), *oalt = alt.mutable_data(),
         *oz = z.mutable_data(), *ox = x.mutable_data(), *oy = y.mutable_data();
  KernelFault fault;
  run_blocks(n, force_block, cores(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      syzygy::RecordForce f{nan, nan, nan, nan, nan, nan};
      syzygy::DataRecord r{};
      if (record_accepted(d[i], h[i], e[i], la[i], lo[i], tz[i], r)) {
        // The site as the gravity program reads a header (dd.mmss, west positive).
        const syzygy::PullSite site = syzygy::pull_site_from_header(syzygy::DataSite{la[i], lo[i], tz[i], {}});
        try {
          f = syzygy::record_pull(site, r, sky).total;
        } catch (const syzygy::EphemerisError& error) {  // an instant a kernel does not cover
          fault.add(i, error.what());
        }
      }
      om[i] = f.magnitude;
      oaz[i] = f.azimuth;
      oalt[i] = f.altitude;
      oz[i] = f.z;
      ox[i] = f.x;
      oy[i] = f.y;
    }
  });
  fault.raise("gravity_force");
  return py::make_tuple(mag, az, alt, z, x, y);
}

// Julian Day (UT) of each record's instant as the gravity program takes it:
// local date and hour minus the zone, without the extra hours. NaN when invalid.
Array record_jd(const Array& date, const Array& hour, const Array& time_zone) {
  const std::size_t n = common_size({&date, &hour, &time_zone});
  Array out = new_array(n);
  const double *d = date.data(), *h = hour.data(), *tz = time_zone.data();
  double* o = out.mutable_data();
  run_blocks(n, element_block, cores(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      syzygy::DataRecord r{};
      o[i] = record_accepted(d[i], h[i], 0, 0, 0, tz[i], r) ? syzygy::record_jd_ut(r, tz[i]) : nan;
    }
  });
  return out;
}

// Text from a file's bytes, undecodable bytes kept as lone surrogates
// (Python's surrogateescape), so that encoding it back gives the bytes.
py::str file_text(std::string_view bytes) {
  PyObject* s = PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
  if (s == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

// A record line's columns into out: its three leading fields, then the rest
// of the line split at tabs when it holds any (each part without surrounding
// spaces and carriage returns), else at blanks.
void record_columns(std::string_view line, std::vector<std::string_view>& out) {
  constexpr std::string_view blanks = syzygy::field_blanks;
  out.clear();
  std::size_t pos = 0;
  auto field = [&] {
    const std::size_t start = line.find_first_not_of(blanks, pos);
    if (start == std::string_view::npos) return false;
    const std::size_t end = std::min(line.find_first_of(blanks, start), line.size());
    out.push_back(line.substr(start, end - start));
    pos = end;
    return true;
  };
  for (int k = 0; k < 3 && field();) ++k;
  std::string_view rest = line.substr(pos);
  while (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
  if (rest.find('\t') == std::string_view::npos) {
    while (field()) {
    }
    return;
  }
  const std::size_t first = rest.find_first_not_of(" \t");
  rest = first == std::string_view::npos ? std::string_view() : rest.substr(first);
  while (true) {
    const std::size_t tab = rest.find('\t');
    std::string_view part = rest.substr(0, tab);
    const std::size_t a = part.find_first_not_of(" \r");
    part = a == std::string_view::npos ? std::string_view() : part.substr(a, part.find_last_not_of(" \r") - a + 1);
    out.push_back(part);
    if (tab == std::string_view::npos) break;
    rest.remove_prefix(tab + 1);
  }
}

// Reads a data file from the open descriptor fd with the library's reader and
// checks, as the gravity program does. Returns (status, line, text, errno,
// ...): status "read" with errno for a read error; "header" with the line
// and the reason when the site header cannot be used; "memory" with the line
// being read when memory ran out; otherwise "ok", then latitude, longitude,
// zone (as written), note, titles, the records' line numbers, dates, hours and
// extra hours (arrays), their columns (lists of text), the skipped lines
// (line, reason, text) and the warnings (line, text). Pending signals are
// looked at while reading.
py::tuple read_data_file(int fd) {
  struct Skipped {
    long line;
    std::string reason, text;
  };
  syzygy::DataFileReader reader(fd);
  syzygy::DataHeader header;
  std::vector<long> lines, dates;
  std::vector<double> hours, extras;
  std::string text_pool;                 // the record lines one after another
  std::vector<std::size_t> text_ends;     // where each record's line ends in text_pool
  std::vector<Skipped> skipped;
  std::vector<syzygy::LineWarning> warnings;
  std::string status = "ok", fault;
  long fault_line = 0;
  {
    py::gil_scoped_release released;
    SignalPoll signals;
    long line = 1;
    try {
      header = reader.read_header();
      if (reader.error() != 0) {
        status = "read";
      } else if (!header.fault.empty()) {
        status = "header", fault_line = header.fault_line, fault = header.fault;
      } else if (!header.site.site) {
        status = "header", fault_line = 1;
        fault = "the header does not hold the site's latitude, longitude and time zone (" +
                header.site.fault + ")";
      } else if (auto bad = syzygy::site_fault(header.site.site->latitude, header.site.site->longitude,
                                               header.site.site->zone_hours)) {
        status = "header", fault_line = 1, fault = *bad;
      } else {
        if (auto slip = syzygy::zone_longitude_slip(*header.site.site)) warnings.push_back({1, *slip});
        syzygy::TwoDigitYearWatch years;
        while (std::optional<syzygy::DataLine> l = reader.next()) {
          signals.poll();
          line = l->number;
          if (!l->record) {
            skipped.push_back({l->number, std::move(l->fault), std::move(l->text)});
            continue;
          }
          const syzygy::DataRecord& r = *l->record;
          lines.push_back(l->number);
          dates.push_back(r.date);
          hours.push_back(r.hour);
          extras.push_back(r.extra_hours);
          text_pool += l->text;
          text_ends.push_back(text_pool.size());
          if (auto w = years.add(r, l->number)) warnings.push_back(std::move(*w));
        }
        if (reader.error() != 0) status = "read";
      }
    } catch (const std::bad_alloc&) {
      status = "memory", fault_line = line;
      // Give the memory back before anything else is made.
      std::vector<long>().swap(lines);
      std::vector<long>().swap(dates);
      std::vector<double>().swap(hours);
      std::vector<double>().swap(extras);
      std::string().swap(text_pool);
      std::vector<std::size_t>().swap(text_ends);
      std::vector<Skipped>().swap(skipped);
    }
  }
  if (status != "ok") return py::make_tuple(status, fault_line, fault, reader.error());
  const syzygy::DataSite& site = *header.site.site;
  const std::size_t n = lines.size();
  IntArray line_out(static_cast<py::ssize_t>(n)), date_out(static_cast<py::ssize_t>(n));
  Array hour_out = new_array(n), extra_out = new_array(n);
  std::copy(lines.begin(), lines.end(), line_out.mutable_data());
  std::copy(dates.begin(), dates.end(), date_out.mutable_data());
  std::copy(hours.begin(), hours.end(), hour_out.mutable_data());
  std::copy(extras.begin(), extras.end(), extra_out.mutable_data());
  // A million small lists would set off the cyclic collector over and over:
  // it is paused while they are made (none of them can form a cycle).
  struct CollectorPause {
    int was_on = PyGC_Disable();
    ~CollectorPause() {
      if (was_on) PyGC_Enable();
    }
  } pause;
  py::list columns(n);
  std::vector<std::string_view> parts;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t begin = i == 0 ? 0 : text_ends[i - 1];
    record_columns(std::string_view(text_pool).substr(begin, text_ends[i] - begin), parts);
    py::list row(parts.size());
    for (std::size_t k = 0; k < parts.size(); ++k) PyList_SET_ITEM(row.ptr(), k, file_text(parts[k]).release().ptr());
    PyList_SET_ITEM(columns.ptr(), i, row.release().ptr());
  }
  py::list skipped_out;
  for (const Skipped& s : skipped)
    skipped_out.append(py::make_tuple(s.line, file_text(s.reason), file_text(s.text)));
  py::list warnings_out;
  for (const syzygy::LineWarning& w : warnings) warnings_out.append(py::make_tuple(w.line, file_text(w.text)));
  return py::make_tuple(status, 0, "", 0, site.latitude, site.longitude, site.zone_hours,
                        file_text(site.note), file_text(header.titles), line_out, date_out, hour_out,
                        extra_out, columns, skipped_out, warnings_out);
}

Array julian_day(const Array& year, const Array& month, const Array& day) {
  const std::size_t n = common_size({&year, &month, &day});
  Array out = new_array(n);
  const double *y = year.data(), *m = month.data(), *dd = day.data();
  double* o = out.mutable_data();
  constexpr double int_limit = 2.0e9;
  run_blocks(n, element_block, 1, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const bool ok = std::trunc(y[i]) == y[i] && std::fabs(y[i]) < int_limit &&
                      std::trunc(m[i]) == m[i] && std::fabs(m[i]) < int_limit && std::isfinite(dd[i]);
      o[i] = ok ? syzygy::julian_day({static_cast<int>(y[i]), static_cast<int>(m[i]), dd[i]}) : nan;
    }
  });
  return out;
}

py::tuple calendar(const Array& jd) {
  const std::size_t n = common_size({&jd});
  Array year = new_array(n), month = new_array(n), day = new_array(n), hour = new_array(n),
        minute = new_array(n), second = new_array(n);
  const double* j = jd.data();
  double *oy = year.mutable_data(), *om = month.mutable_data(), *od = day.mutable_data(),
         *oh = hour.mutable_data(), *omin = minute.mutable_data(), *os = second.mutable_data();
  constexpr double jd_limit = 1.0e9;  // keeps the year inside int
  run_blocks(n, element_block, 1, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      if (!(j[i] >= 0 && j[i] < jd_limit)) {
        oy[i] = om[i] = od[i] = oh[i] = omin[i] = os[i] = nan;
        continue;
      }
      syzygy::DateTime t{};
      syzygy::calendar_from_jd(j[i], t);
      oy[i] = t.year;
      om[i] = t.month;
      od[i] = t.day;
      oh[i] = t.hour;
      omin[i] = t.minute;
      os[i] = t.second;
    }
  });
  return py::make_tuple(year, month, day, hour, minute, second);
}

Array delta_t(const Array& jd) {
  const std::size_t n = common_size({&jd});
  Array out = new_array(n);
  const double* j = jd.data();
  double* o = out.mutable_data();
  run_blocks(n, element_block, 1, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i)
      o[i] = std::isfinite(j[i]) ? syzygy::delta_t(syzygy::julian_centuries(j[i])) : nan;
  });
  return out;
}

py::tuple moon_position(const Array& t) {
  const std::size_t n = common_size({&t});
  Array lon = new_array(n), lat = new_array(n), r = new_array(n);
  const double* tt = t.data();
  double *ol = lon.mutable_data(), *ob = lat.mutable_data(), *orr = r.mutable_data();
  run_blocks(n, element_block, 1, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      syzygy::SphericalCoord c{nan, nan, nan};
      if (std::isfinite(tt[i])) c = syzygy::moon_place(tt[i]).position;
      ol[i] = c.longitude;
      ob[i] = c.latitude;
      orr[i] = c.radius;
    }
  });
  return py::make_tuple(lon, lat, r);
}

py::tuple nutation(const Array& t) {
  const std::size_t n = common_size({&t});
  Array dpsi = new_array(n), deps = new_array(n);
  const double* tt = t.data();
  double *op = dpsi.mutable_data(), *oe = deps.mutable_data();
  run_blocks(n, element_block, 1, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      op[i] = oe[i] = nan;
      if (std::isfinite(tt[i])) syzygy::nutation(tt[i], op[i], oe[i]);
    }
  });
  return py::make_tuple(dpsi, deps);
}

// Heliocentric L, B (radians), R (AU) of term slot 0..8 at T (Julian centuries
// from J2000.0), FK5 system; NaN for other slots. PlanetTerms is immutable and
// thread-safe: no lock.
py::tuple heliocentric(const syzygy::PlanetTerms& terms, const Array& slot, const Array& t) {
  const std::size_t n = common_size({&slot, &t});
  Array lon = new_array(n), lat = new_array(n), r = new_array(n);
  const double *sl = slot.data(), *tt = t.data();
  double *ol = lon.mutable_data(), *ob = lat.mutable_data(), *orr = r.mutable_data();
  run_blocks(n, element_block, cores(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      syzygy::SphericalCoord c{nan, nan, nan};
      if (sl[i] >= 0 && sl[i] <= 8 && std::trunc(sl[i]) == sl[i] && std::isfinite(tt[i]))
        c = terms.heliocentric(static_cast<int>(sl[i]), tt[i]);
      ol[i] = c.longitude;
      ob[i] = c.latitude;
      orr[i] = c.radius;
    }
  });
  return py::make_tuple(lon, lat, r);
}

// Loads the terms pair at the prefix with the checks gravity applies before
// its first record (every slot), once per prefix; throws TermsError with the
// library's message (naming the file and the fault) when it is refused, and
// warns once when the pair has no digest file.
void check_terms(const std::string& prefix) {
  const syzygy::PlanetTerms terms = [&] {
    py::gil_scoped_release released;
    return cached_terms(prefix);
  }();
  warn_without_digest(terms, prefix);
}

// The Sun's apparent topocentric right ascension and declination (true equator
// and equinox of date), its azimuth (from the south, westward) and altitude,
// radians, at jd_ut (UT) for a site at latitude, longitude (radians, WEST
// positive) and height (m), from sky (sun_direction). An instant a kernel does
// not cover raises EphemerisError naming the first such element.
py::tuple sun_apparent(const Array& jd_ut, const Array& latitude, const Array& longitude, const Array& height,
                       const syzygy::Sky& sky) {
  const std::size_t n = common_size({&jd_ut, &latitude, &longitude, &height});
  Array ra = new_array(n), dec = new_array(n), az = new_array(n), alt = new_array(n);
  const double *j = jd_ut.data(), *la = latitude.data(), *lo = longitude.data(), *he = height.data();
  double *ora = ra.mutable_data(), *odec = dec.mutable_data(), *oaz = az.mutable_data(),
         *oalt = alt.mutable_data();
  KernelFault fault;
  run_blocks(n, element_block, cores(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      syzygy::SunDirection d{nan, nan, nan, nan};
      syzygy::PullSite site;
      site.latitude = la[i];
      site.longitude = -lo[i];  // east positive
      site.height_m = he[i];
      try {
        d = syzygy::sun_direction(sky, syzygy::Instant::from_ut1(j[i]), site);
      } catch (const syzygy::EphemerisError& error) {
        fault.add(i, error.what());
      }
      ora[i] = d.right_ascension;
      odec[i] = d.declination;
      oaz[i] = d.azimuth;
      oalt[i] = d.altitude;
    }
  });
  fault.raise("sun_apparent");
  return py::make_tuple(ra, dec, az, alt);
}

py::tuple rise_transit_set(const Array& t0, const Array& delta_t, const Array& alpha1,
                           const Array& delta1, const Array& alpha2, const Array& delta2,
                           const Array& alpha3, const Array& delta3, const Array& h0,
                           const Array& longitude, const Array& latitude) {
  const std::size_t n = common_size(
      {&t0, &delta_t, &alpha1, &delta1, &alpha2, &delta2, &alpha3, &delta3, &h0, &longitude, &latitude});
  Array rise = new_array(n), transit = new_array(n), set = new_array(n);
  IntArray flags(static_cast<py::ssize_t>(n));
  double *orise = rise.mutable_data(), *otr = transit.mutable_data(), *oset = set.mutable_data();
  std::int64_t* ofl = flags.mutable_data();
  run_blocks(n, element_block, 1, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      int f = 0;
      syzygy::rise_transit_set(t0.data()[i], delta_t.data()[i], alpha1.data()[i], delta1.data()[i],
                               alpha2.data()[i], delta2.data()[i], alpha3.data()[i],
                               delta3.data()[i], h0.data()[i], longitude.data()[i],
                               latitude.data()[i], orise[i], otr[i], oset[i], f);
      ofl[i] = f;
    }
  });
  return py::make_tuple(rise, transit, set, flags);
}

// The tide-generating acceleration at sites and instants: jd_ut (Julian Day,
// UT), latitude and longitude (radians, geodetic, EAST positive), height (m
// above the WGS84 ellipsoid), delta_t (TT - UT, s; NaN: the library's table),
// the gravimetric and tilt factors. Returns JDE (TT) and, in nm/s^2, the
// summed up, north and east components and the Sun's and the Moon's up.
py::tuple tidal_acceleration(const Array& jd_ut, const Array& latitude, const Array& longitude, const Array& height,
                             const Array& delta_t, const Array& gravimetric, const Array& tilt,
                             const syzygy::Sky& sky) {
  const std::size_t n = common_size({&jd_ut, &latitude, &longitude, &height, &delta_t, &gravimetric, &tilt});
  Array jde = new_array(n), up = new_array(n), north = new_array(n), east = new_array(n), sun_up = new_array(n),
        moon_up = new_array(n);
  double *oj = jde.mutable_data(), *ou = up.mutable_data(), *on = north.mutable_data(), *oe = east.mutable_data(),
         *os = sun_up.mutable_data(), *om = moon_up.mutable_data();
  KernelFault fault;
  {
    py::gil_scoped_release released;
    constexpr double k = syzygy::nm_s2_per_m_s2;
    for (std::size_t i = 0; i < n; ++i) {
      const syzygy::Instant t = syzygy::Instant::from_ut1(jd_ut.data()[i], delta_t.data()[i]);
      oj[i] = t.jd_tt();
      ou[i] = on[i] = oe[i] = os[i] = om[i] = nan;
      try {
        const syzygy::TidalAcceleration a =
            syzygy::tidal_acceleration(sky, {latitude.data()[i], longitude.data()[i], height.data()[i]}, t,
                                       {gravimetric.data()[i], tilt.data()[i]});
        ou[i] = a.total.up * k;
        on[i] = a.total.north * k;
        oe[i] = a.total.east * k;
        os[i] = a.sun.up * k;
        om[i] = a.moon.up * k;
      } catch (const syzygy::EphemerisError& error) {  // an instant a kernel does not cover
        fault.add(i, error.what());
      }
    }
  }
  fault.raise("tidal_acceleration");
  return py::make_tuple(jde, up, north, east, sun_up, moon_up);
}

// ---------------------------------------------------------------------------
// Event searches over a range of instants, at a site and in a time zone: the
// library's range searches (phases, seasons, eclipses, rising and setting)
// and the Moon as seen at an instant. A long search runs in spans, and
// pending signals are looked at between spans, at most every signal_poll.

// Looks for a pending signal (Ctrl-C) when signal_poll has passed since the
// last look; call with the GIL released. Throws error_already_set when a
// handler raised.
class SpanPoll {
 public:
  void poll() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < signal_poll) return;
    last_ = now;
    py::gil_scoped_acquire gil;
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

constexpr double event_span_days = 3652.5;  // ten years of phases, seasons or eclipses per library call

// TT - UT in days at jde: delta_t_s, or the library's Delta-T when it is NaN.
double delta_t_days_at(double jde, double delta_t_s) {
  return (std::isnan(delta_t_s) ? syzygy::delta_t(syzygy::julian_centuries(jde)) : delta_t_s) / seconds_per_day;
}

// The events search(a, b, dt) finds over [from, to), searched in spans of
// event_span_days. The range is in UT when ut, and dt is delta_t_s; otherwise
// it is in TT, and the library is given Delta-T 0 so that it selects on the
// TT instant (jde); each event's jd_ut is then set from delta_t_s (NaN: the
// library's Delta-T at jde). Every event's selection depends on its own
// instant only, so the spans' results join without a seam. An empty,
// reversed or non-finite range gives none; one longer than max_span_years
// raises ValueError.
template <class Event, class Search>
std::vector<Event> search_in_spans(const char* routine, double from, double to, bool ut, double delta_t_s,
                                   Search search) {
  std::vector<Event> out;
  if (!std::isfinite(from) || !std::isfinite(to) || !(from < to)) return out;
  check_span(routine, to - from);
  py::gil_scoped_release released;
  SpanPoll signals;
  for (double a = from; a < to;) {
    signals.poll();
    const double b = std::min(to, a + event_span_days);
    for (Event e : search(a, b, ut ? delta_t_s : 0.0)) {
      if (!ut) e.jd_ut = e.jde - delta_t_days_at(e.jde, delta_t_s);
      out.push_back(e);
    }
    a = b;
  }
  return out;
}

template <class T>
py::array_t<T> array_of(const std::vector<T>& values) {
  py::array_t<T> out(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), out.mutable_data());
  return out;
}

// The principal phases of the Moon in [from, to) (UT when ut, else TT):
// (jde, jd_ut, phase 0..3).
py::tuple phases_between(double from, double to, bool ut, double delta_t_s) {
  const auto events =
      search_in_spans<syzygy::PhaseEvent>("phases", from, to, ut, delta_t_s, [](double a, double b, double dt) {
        return syzygy::moon_phases_between(no_sources(), syzygy::Instant::from_ut1(a, dt),
                                           syzygy::Instant::from_ut1(b, dt));
      });
  std::vector<double> jde, jd_ut;
  std::vector<std::int64_t> phase;
  for (const syzygy::PhaseEvent& e : events) {
    jde.push_back(e.jde);
    jd_ut.push_back(e.jd_ut);
    phase.push_back(e.phase);
  }
  return py::make_tuple(array_of(jde), array_of(jd_ut), array_of(phase));
}

// The equinoxes and solstices in [from, to), as phases_between: (jde, jd_ut, season 0..3).
py::tuple seasons_between(double from, double to, bool ut, double delta_t_s) {
  const auto events =
      search_in_spans<syzygy::SeasonEvent>("seasons", from, to, ut, delta_t_s, [](double a, double b, double dt) {
        return syzygy::seasons_between(no_sources(), syzygy::Instant::from_ut1(a, dt),
                                       syzygy::Instant::from_ut1(b, dt));
      });
  std::vector<double> jde, jd_ut;
  std::vector<std::int64_t> season;
  for (const syzygy::SeasonEvent& e : events) {
    jde.push_back(e.jde);
    jd_ut.push_back(e.jd_ut);
    season.push_back(e.season);
  }
  return py::make_tuple(array_of(jde), array_of(jd_ut), array_of(season));
}

// The instant (JDE, TT) of each season 0..3 of the year by the published
// routine (NaN for a year beyond +-1e7).
double season_instant(double year, int season) {
  constexpr double year_limit = 1e7;
  if (!(std::fabs(year) <= year_limit) || std::trunc(year) != year) return nan;
  return syzygy::equinox_solstice(static_cast<int>(year), season);
}

// The eclipses in [from, to), as phases_between: (jde, jd_ut, solar (0/1),
// kind (EclipseKind), magnitude as the library gives it, and for a lunar
// eclipse the semidurations (days) of its partial (penumbral for a penumbral
// eclipse) and total phases, NaN where they do not apply).
py::tuple eclipses_between(double from, double to, bool ut, double delta_t_s) {
  const auto events =
      search_in_spans<syzygy::EclipseEvent>("eclipses", from, to, ut, delta_t_s, [](double a, double b, double dt) {
        return syzygy::eclipses_between(no_sources(), syzygy::Instant::from_ut1(a, dt),
                                        syzygy::Instant::from_ut1(b, dt));
      });
  std::vector<double> jde, jd_ut, magnitude, partial, total;
  std::vector<std::int64_t> solar, kind;
  for (const syzygy::EclipseEvent& e : events) {
    jde.push_back(e.jde);
    jd_ut.push_back(e.jd_ut);
    solar.push_back(e.solar ? 1 : 0);
    kind.push_back(e.kind);
    magnitude.push_back(e.magnitude);
    partial.push_back(e.semiduration_partial);
    total.push_back(e.semiduration_total);
  }
  return py::make_tuple(array_of(jde), array_of(jd_ut), array_of(solar), array_of(kind), array_of(magnitude),
                        array_of(partial), array_of(total));
}

// The zone the text names (a database name or hours east), or ValueError
// naming it.
syzygy::TimeZone zone_named(const std::string& text) {
  try {
    return syzygy::TimeZone::named(text);
  } catch (const syzygy::TimeZoneError& e) {
    throw py::value_error(e.what());
  }
}

// ISO 8601 local time with its offset of each instant (UT) in the zone,
// rounded to the second; "" for NaN or an instant out of the zone's range.
py::list local_time(const Array& jd_ut, const std::string& zone_text) {
  const syzygy::TimeZone zone = zone_named(zone_text);
  const std::size_t n = common_size({&jd_ut});
  std::vector<std::string> text(n);
  const double* j = jd_ut.data();
  run_blocks(n, element_block, 1, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i)
      if (std::isfinite(j[i])) text[i] = zone.iso_local(j[i]);
  });
  py::list out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = py::str(text[i]);
  return out;
}

// A site in radians (east longitude) and metres, checked: ValueError for a
// latitude beyond +-pi/2 or a value that is not finite.
syzygy::Observer checked_site(double latitude, double longitude, double height) {
  if (!(std::fabs(latitude) <= syzygy::half_pi) || !std::isfinite(longitude) || !std::isfinite(height))
    throw py::value_error("syzygy: the site's latitude must lie within +-pi/2 and its longitude and height be "
                          "finite (latitude " + std::to_string(latitude) + ", longitude " +
                          std::to_string(longitude) + ", height " + std::to_string(height) + ")");
  return {latitude, longitude, height};
}

constexpr double rise_set_span_days = 366;  // a year of events per library call
constexpr double max_rise_set_days = 146100;  // 400 years, the library's longest search

// Every rising, transit and setting of body at site in [from, to) (UT),
// searched a year at a time. Each year is searched a day further than it is
// kept: it is kept up to the middle of the longest stretch without an event
// in that last day, where the next search starts. No event lies within hours
// of a seam, so none is found by two searches or by neither.
std::vector<syzygy::RiseSetEvent> rise_set_in_spans(const syzygy::Sky& sky, syzygy::BodyId body,
                                                    const syzygy::Observer& site, double from, double to,
                                                    double delta_t_s) {
  const auto at = [&](double jd) { return syzygy::Instant::from_ut1(jd, delta_t_s); };
  std::vector<syzygy::RiseSetEvent> out;
  SpanPoll signals;
  constexpr double overlap = 1;
  for (double a = from; a < to;) {
    signals.poll();
    const double b = a + rise_set_span_days;
    if (b + overlap >= to) {
      const auto last = syzygy::rise_set_events(sky, body, site, at(a), at(to));
      out.insert(out.end(), last.begin(), last.end());
      break;
    }
    const auto found = syzygy::rise_set_events(sky, body, site, at(a), at(b + overlap));
    std::vector<double> marks{b};
    for (const syzygy::RiseSetEvent& e : found)
      if (e.jd_ut > b && e.jd_ut < b + overlap) marks.push_back(e.jd_ut);
    marks.push_back(b + overlap);
    double seam = b, widest = -1;
    for (std::size_t i = 1; i < marks.size(); ++i)
      if (marks[i] - marks[i - 1] > widest) {
        widest = marks[i] - marks[i - 1];
        seam = (marks[i] + marks[i - 1]) / 2;
      }
    for (const syzygy::RiseSetEvent& e : found)
      if (e.jd_ut < seam) out.push_back(e);
    a = seam;
  }
  return out;
}

// Bodies of the rise-set searches: 0 the Sun, 1, 2, 4..8 the planets, 9
// Pluto, 10 the Moon. ValueError for another code; EphemerisError (a
// ValueError) for a body the sky lacks or a range outside its span of the
// body, naming the body, the source and the span.
void check_rise_set_body(int body, double from, double to, const syzygy::Sky& sky, double delta_t_s) {
  if (body < syzygy::body_sun || body > syzygy::body_moon || body == syzygy::body_earth)
    throw py::value_error("syzygy: body code " + std::to_string(body) + " has no rising or setting");
  sky.require_covered(body, syzygy::Instant::from_ut1(from, delta_t_s), syzygy::Instant::from_ut1(to, delta_t_s));
}

// rise_set_events over [from, to) (Julian Days, UT): (jd_ut, kind 0 rise, 1
// transit, 2 set). A range longer than 400 years raises ValueError.
py::tuple rise_set_events(int body, double from, double to, double latitude, double longitude, double height,
                          double delta_t_s, const syzygy::Sky& sky) {
  const syzygy::Observer site = checked_site(latitude, longitude, height);
  std::vector<double> jd;
  std::vector<std::int64_t> kind;
  if (std::isfinite(from) && std::isfinite(to) && from < to) {
    if (to - from > max_rise_set_days)
      throw py::value_error("syzygy.rise_set_events: range longer than 400 years");
    check_rise_set_body(body, from, to, sky, delta_t_s);
    std::vector<syzygy::RiseSetEvent> events;
    {
      py::gil_scoped_release released;
      events = rise_set_in_spans(sky, body, site, from, to, delta_t_s);
    }
    for (const syzygy::RiseSetEvent& e : events) {
      jd.push_back(e.jd_ut);
      kind.push_back(static_cast<std::int64_t>(e.kind));
    }
  }
  return py::make_tuple(array_of(jd), array_of(kind));
}

// The local days of zone for count dates from year-month-day on (count 1 to
// 400 years' worth): ValueError for a count out of range or a first date off
// the calendar. A date the zone skipped has no day, and the days stop at the
// end of the zone's range (the year 9999).
std::vector<syzygy::LocalDay> checked_local_days(const char* routine, const syzygy::TimeZone& zone, int year,
                                                 int month, int day, long count) {
  const std::string name = std::string("syzygy.") + routine;
  if (count < 1 || count > static_cast<long>(max_rise_set_days))
    throw py::value_error(name + ": days must be 1 to 146100 (400 years), not " + std::to_string(count));
  if (!syzygy::is_calendar_date(year, month, day))
    throw py::value_error(name + ": " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                          std::to_string(day) + " is not a date of the calendar");
  std::vector<syzygy::LocalDay> days = syzygy::local_days(zone, year, month, day, count);
  if (days.empty())
    throw py::value_error(name + ": no local day of " + zone.name() + " from " + std::to_string(year) + "-" +
                          std::to_string(month) + "-" + std::to_string(day) + " within the years -9999..9999");
  return days;
}

// Each local day's date, "YYYY-MM-DD" (astronomical year), from an instant
// well inside it.
py::list day_dates(const syzygy::TimeZone& zone, const std::vector<syzygy::LocalDay>& days) {
  py::list dates(days.size());
  for (std::size_t k = 0; k < days.size(); ++k) {
    const syzygy::LocalTime t = zone.local((days[k].begin_jd_ut + days[k].end_jd_ut) / 2);
    char text[24];
    std::snprintf(text, sizeof text, t.year < 0 ? "-%04d-%02d-%02d" : "%04d-%02d-%02d", std::abs(t.year), t.month,
                  t.day);
    dates[k] = py::str(text);
  }
  return dates;
}

// The rows search(slice) gives for the days, a year of days per call, with
// pending signals looked at between calls. The slices meet at local
// midnights; each search takes the body's state at its first midnight afresh.
template <class Row, class Search>
std::vector<Row> days_in_spans(const std::vector<syzygy::LocalDay>& days, Search search) {
  std::vector<Row> out;
  SpanPoll signals;
  const std::size_t span = static_cast<std::size_t>(rise_set_span_days);
  for (std::size_t first = 0; first < days.size(); first += span) {
    signals.poll();
    const std::vector<syzygy::LocalDay> slice(days.begin() + static_cast<std::ptrdiff_t>(first),
                                              days.begin() + static_cast<std::ptrdiff_t>(std::min(days.size(), first + span)));
    const std::vector<Row> rows = search(slice);
    out.insert(out.end(), rows.begin(), rows.end());
  }
  return out;
}

// The first rising, transit and setting of body at site in each of count
// local days of the zone from year-month-day (rise_set_days over the zone's
// local days: 23 or 25 hours across a change of daylight saving), with the
// state of a day without rising or setting (DayState: 0 rises or sets, 1 up
// all day, 2 down all day). Returns (dates "YYYY-MM-DD", begin, end, rise,
// transit, set (Julian Days, UT; NaN for none), state).
py::tuple rise_set_local_days(int body, int year, int month, int day, long count, double latitude, double longitude,
                              double height, const std::string& zone_text, double delta_t_s, const syzygy::Sky& sky) {
  const syzygy::Observer site = checked_site(latitude, longitude, height);
  const syzygy::TimeZone zone = zone_named(zone_text);
  const std::vector<syzygy::LocalDay> days = checked_local_days("rise_set_days", zone, year, month, day, count);
  check_rise_set_body(body, days.front().begin_jd_ut, days.back().end_jd_ut, sky, delta_t_s);
  std::vector<syzygy::RiseSetDay> rows;
  {
    py::gil_scoped_release released;
    rows = days_in_spans<syzygy::RiseSetDay>(days, [&](const std::vector<syzygy::LocalDay>& slice) {
      return syzygy::rise_set_days(sky, body, site, slice, syzygy::Ut1Source::fixed(delta_t_s));
    });
  }
  if (rows.size() != days.size()) throw std::runtime_error("syzygy.rise_set_days: the search gave fewer days than asked");
  const std::size_t n = rows.size();
  Array begin = new_array(n), end = new_array(n), rise = new_array(n), transit = new_array(n), set = new_array(n);
  IntArray state(static_cast<py::ssize_t>(n));
  for (std::size_t k = 0; k < n; ++k) {
    begin.mutable_data()[k] = days[k].begin_jd_ut;
    end.mutable_data()[k] = days[k].end_jd_ut;
    rise.mutable_data()[k] = rows[k].rise;
    transit.mutable_data()[k] = rows[k].transit;
    set.mutable_data()[k] = rows[k].set;
    state.mutable_data()[k] = static_cast<std::int64_t>(rows[k].state);
  }
  return py::make_tuple(day_dates(zone, days), begin, end, rise, transit, set, state);
}

// The civil, nautical and astronomical twilights at site in each of count
// local days of the zone from year-month-day (twilight_days). Returns (dates,
// begin, end, then for civil, nautical and astronomical in turn: the
// twilight's first beginning and first end in the day (Julian Days, UT; NaN
// for none) and its state (DayState: 1 the Sun stays above the twilight's
// altitude all day, 2 below it)).
py::tuple twilight_local_days(int year, int month, int day, long count, double latitude, double longitude,
                              double height, const std::string& zone_text, double delta_t_s, const syzygy::Sky& sky) {
  const syzygy::Observer site = checked_site(latitude, longitude, height);
  const syzygy::TimeZone zone = zone_named(zone_text);
  const std::vector<syzygy::LocalDay> days = checked_local_days("twilight", zone, year, month, day, count);
  std::vector<syzygy::TwilightDay> rows;
  {
    py::gil_scoped_release released;
    rows = days_in_spans<syzygy::TwilightDay>(days, [&](const std::vector<syzygy::LocalDay>& slice) {
      return syzygy::twilight_days(sky, site, slice, syzygy::Ut1Source::fixed(delta_t_s));
    });
  }
  if (rows.size() != days.size()) throw std::runtime_error("syzygy.twilight: the search gave fewer days than asked");
  const std::size_t n = rows.size();
  py::list columns;
  columns.append(day_dates(zone, days));
  Array begin = new_array(n), end = new_array(n);
  for (std::size_t k = 0; k < n; ++k) {
    begin.mutable_data()[k] = rows[k].begin_jd_ut;
    end.mutable_data()[k] = rows[k].end_jd_ut;
  }
  columns.append(begin);
  columns.append(end);
  for (const auto kind : {syzygy::TwilightKind::civil, syzygy::TwilightKind::nautical,
                          syzygy::TwilightKind::astronomical}) {
    Array b = new_array(n), e = new_array(n);
    IntArray state(static_cast<py::ssize_t>(n));
    for (std::size_t k = 0; k < n; ++k) {
      const syzygy::TwilightTimes& t = rows[k][kind];
      b.mutable_data()[k] = t.begin;
      e.mutable_data()[k] = t.end;
      state.mutable_data()[k] = static_cast<std::int64_t>(t.state);
    }
    columns.append(b);
    columns.append(e);
    columns.append(state);
  }
  return py::tuple(columns);
}

// The eclipses in [from, to) (as eclipses_between above) of one body, each
// seen from the site. Solar: (kind (EclipseKind), local kind
// (LocalEclipseKind), visibility (EclipseVisibility), jde, jd_ut, magnitude,
// local magnitude, obscuration, diameter ratio, then for c1, c2, maximum, c3,
// c4 in turn: instant (JD, UT), altitude, azimuth (radians)). Lunar: (kind,
// visibility, jde, jd_ut, magnitude, then for p1, u1, u2, greatest, u3, u4,
// p4 in turn the same three).
py::tuple local_eclipses(bool solar, double from, double to, bool ut, double latitude, double longitude, double height,
                         double delta_t_s, const syzygy::Sky& sky) {
  const syzygy::Observer site = checked_site(latitude, longitude, height);
  std::vector<syzygy::EclipseEvent> events = search_in_spans<syzygy::EclipseEvent>(
      solar ? "local_solar_eclipses" : "local_lunar_eclipses", from, to, ut, delta_t_s,
      [](double a, double b, double dt) {
        return syzygy::eclipses_between(no_sources(), syzygy::Instant::from_ut1(a, dt),
                                        syzygy::Instant::from_ut1(b, dt));
      });
  events.erase(std::remove_if(events.begin(), events.end(), [&](const syzygy::EclipseEvent& e) { return e.solar != solar; }),
               events.end());
  const std::size_t n = events.size();
  // Solar: jde, jd_ut, magnitude, local magnitude, obscuration, diameter
  // ratio and five contacts; lunar: jde, jd_ut, magnitude and seven contacts.
  std::vector<std::vector<double>> numbers(solar ? 6 + 5 * 3 : 3 + 7 * 3, std::vector<double>(n));
  std::vector<std::vector<std::int64_t>> codes(solar ? 3 : 2, std::vector<std::int64_t>(n));
  {
    py::gil_scoped_release released;
    {
      SpanPoll signals;
      const syzygy::Ut1Source dt = syzygy::Ut1Source::fixed(delta_t_s);
      for (std::size_t i = 0; i < n; ++i) {
        signals.poll();
        const syzygy::EclipseEvent& e = events[i];
        std::vector<syzygy::HorizonInstant> at;
        std::vector<double> row{e.jde, e.jd_ut, e.magnitude};
        codes[0][i] = e.kind;
        if (solar) {
          const syzygy::LocalSolarEclipse s = syzygy::local_solar_eclipse(sky, e, site, dt);
          codes[1][i] = static_cast<std::int64_t>(s.kind);
          codes[2][i] = static_cast<std::int64_t>(s.visibility);
          row.insert(row.end(), {s.magnitude, s.obscuration, s.diameter_ratio});
          at = {s.c1, s.c2, s.maximum, s.c3, s.c4};
        } else {
          const syzygy::LocalLunarEclipse m = syzygy::local_lunar_eclipse(sky, e, site, dt);
          codes[1][i] = static_cast<std::int64_t>(m.visibility);
          at = {m.p1, m.u1, m.u2, m.greatest, m.u3, m.u4, m.p4};
        }
        for (const syzygy::HorizonInstant& h : at) row.insert(row.end(), {h.jd_ut, h.altitude, h.azimuth});
        for (std::size_t k = 0; k < row.size(); ++k) numbers[k][i] = row[k];
      }
    }
  }
  py::list out;
  for (const auto& c : codes) out.append(array_of(c));
  for (const auto& c : numbers) out.append(array_of(c));
  return py::tuple(out);
}

// The Moon at each instant jd_ut (UT) with Delta-T delta_t (seconds; NaN: the
// library's): phase name code (MoonPhaseName), illuminated fraction, age
// (days), elongation, phase angle (radians), distance (km), apparent diameter
// (radians), the last new moon (JD, UT), the next principal phase's code and
// instant (JD, UT).
py::tuple moon_tonight(const Array& jd_ut, const Array& delta_t, const syzygy::Sky& sky) {
  const std::size_t n = common_size({&jd_ut, &delta_t});
  IntArray phase(static_cast<py::ssize_t>(n)), next_phase(static_cast<py::ssize_t>(n));
  Array lit = new_array(n), age = new_array(n), elong = new_array(n), angle = new_array(n), dist = new_array(n),
        diam = new_array(n), last_new = new_array(n), next_at = new_array(n);
  const double *j = jd_ut.data(), *dt = delta_t.data();
  std::int64_t *op = phase.mutable_data(), *onp = next_phase.mutable_data();
  double *ol = lit.mutable_data(), *oa = age.mutable_data(), *oe = elong.mutable_data(), *oang = angle.mutable_data(),
         *od = dist.mutable_data(), *odi = diam.mutable_data(), *on = last_new.mutable_data(),
         *ona = next_at.mutable_data();
  KernelFault fault;
  {
    run_blocks(n, force_block, cores(), [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        syzygy::MoonTonight m;
        try {
          m = syzygy::moon_tonight(sky, syzygy::Instant::from_ut1(j[i], dt[i]));
        } catch (const syzygy::EphemerisError& error) {  // an instant the kernel does not cover
          fault.add(i, error.what());
          continue;
        }
        const bool ok = std::isfinite(m.illuminated);
        op[i] = ok ? static_cast<std::int64_t>(m.phase) : -1;
        onp[i] = ok ? static_cast<std::int64_t>(m.next_principal) : -1;
        ol[i] = m.illuminated;
        oa[i] = m.age_days;
        oe[i] = m.elongation;
        oang[i] = m.phase_angle;
        od[i] = m.distance_km;
        odi[i] = m.apparent_diameter;
        on[i] = m.previous_new_moon_jd_ut;
        ona[i] = m.next_principal_jd_ut;
      }
    });
  }
  fault.raise("moon_tonight");
  return py::make_tuple(phase, lit, age, elong, angle, dist, diam, last_new, next_phase, next_at);
}

// The eight phase names in MoonPhaseName order.
py::tuple moon_phase_names() {
  py::list names;
  for (int k = 0; k <= static_cast<int>(syzygy::MoonPhaseName::waning_crescent); ++k)
    names.append(syzygy::moon_phase_text(static_cast<syzygy::MoonPhaseName>(k)));
  return py::tuple(names);
}

// The eclipse kinds' names by EclipseKind code (index 0 unused), and the local
// kinds' and visibilities' names in their enums' order.
py::tuple eclipse_kind_names() {
  py::list names;
  for (int k = 0; k <= syzygy::eclipse_penumbral; ++k) names.append(syzygy::eclipse_kind_text(k));
  return py::tuple(names);
}

py::tuple local_eclipse_names() {
  using K = syzygy::LocalEclipseKind;
  using V = syzygy::EclipseVisibility;
  py::list kinds, visibilities;
  for (K k : {K::none, K::partial, K::annular, K::total}) kinds.append(syzygy::local_eclipse_kind_text(k));
  for (V v : {V::no_eclipse, V::whole, V::partly, V::not_visible}) visibilities.append(syzygy::eclipse_visibility_text(v));
  return py::make_tuple(py::tuple(kinds), py::tuple(visibilities));
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "Compiled routines of the syzygy package; use the syzygy package itself.";
  m.def("gravity_force", &gravity_force);
  m.def("record_jd", &record_jd);
  // The site of a data file's header (dd.mmss, longitude west positive, zone
  // in hours) as the gravity program computes at it: latitude and longitude
  // (radians, EAST positive), zone (hours), height (m).
  m.attr("seconds_per_day") = syzygy::seconds_per_day;
  m.def("pull_site", [](double latitude, double longitude, double time_zone) {
    const syzygy::PullSite p = syzygy::pull_site_from_header(syzygy::DataSite{latitude, longitude, time_zone, {}});
    return py::make_tuple(p.latitude, p.longitude, p.zone_hours, p.height_m);
  });
  m.def("read_data_file", &read_data_file);
  m.def("escape_for_terminal", [](const py::bytes& text) {
    return syzygy::escape_for_terminal(std::string_view(text));
  });
  m.def("julian_day", &julian_day);
  m.def("calendar", &calendar);
  m.def("delta_t", &delta_t);
  m.def("moon_position", &moon_position);
  m.def("nutation", &nutation);
  py::class_<syzygy::PlanetTerms>(m, "PlanetTerms")
      .def_static("load", [](const std::string& folder) {
        syzygy::PlanetTerms terms = [&] {
          py::gil_scoped_release released;
          return syzygy::PlanetTerms::load(folder, syzygy::TermsCheck::plausible);
        }();
        warn_without_digest(terms, folder);
        return terms;
      })
      .def("heliocentric", &heliocentric);
  py::register_exception<syzygy::TermsError>(m, "TermsError", PyExc_RuntimeError);
  m.def("check_terms", &check_terms);
  m.attr("max_span_years") = max_span_years;
  m.def("sun_apparent", &sun_apparent);
  m.def("rise_transit_set", &rise_transit_set);
  m.def("find_terms_directory", [](const std::string& folder) {
    return syzygy::find_terms_directory(folder.empty() ? nullptr : folder.c_str());
  });
  m.def("tidal_acceleration", &tidal_acceleration);
  // JPL kernels.
  py::class_<syzygy::Ephemeris>(m, "Ephemeris")
      .def_static("load", [](const std::string& path) {
        py::gil_scoped_release released;
        return syzygy::Ephemeris::load(path);
      })
      .def_property_readonly("name", &syzygy::Ephemeris::name)
      .def("span", &syzygy::Ephemeris::span);
  py::register_exception<syzygy::EphemerisError>(m, "EphemerisError", PyExc_ValueError);
  // Where the places come from: the series, a kernel, or both.
  py::class_<syzygy::Sky>(m, "Sky")
      .def(py::init<>())
      .def(py::init<syzygy::PlanetTerms>())
      .def(py::init<syzygy::Ephemeris>())
      .def(py::init<syzygy::Ephemeris, syzygy::PlanetTerms>())
      .def_static("of_terms", &cached_sky)
      .def_property_readonly("description", &syzygy::Sky::describe)
      .def_property_readonly("kernel",
                             [](const syzygy::Sky& s) -> std::optional<syzygy::Ephemeris> {
                               return s.kernel() ? std::optional<syzygy::Ephemeris>(*s.kernel()) : std::nullopt;
                             })
      .def("source",
           [](const syzygy::Sky& s, int body) {
             switch (s.source(body)) {
               case syzygy::PlaceSource::series:
                 return "series";
               case syzygy::PlaceSource::kernel:
                 return "kernel";
               case syzygy::PlaceSource::none:
                 break;
             }
             return "none";
           })
      .def("span", [](const syzygy::Sky& s, int body) {
        const syzygy::Sky::Span span = s.span(body);
        return py::make_tuple(span.first_jd, span.end_jd);
      });
  m.def("bodies", [] {
    py::list out;
    for (const syzygy::BodyInfo& b : syzygy::known_bodies())
      out.append(py::make_tuple(b.id, std::string(b.key), std::string(b.name), b.naif_code));
    return out;
  });
  m.attr("version") = SYZYGY_VERSION;
  // Event searches over a range, at a site, in a time zone; the Moon tonight.
  m.def("phases_between", &phases_between);
  m.def("seasons_between", &seasons_between);
  m.def("season_instant", &season_instant);
  m.def("eclipses_between", &eclipses_between);
  m.def("local_time", &local_time);
  m.def("rise_set_events", &rise_set_events);
  m.def("rise_set_local_days", &rise_set_local_days);
  m.def("twilight_local_days", &twilight_local_days);
  m.def("local_eclipses", &local_eclipses);
  m.def("moon_tonight", &moon_tonight);
  m.attr("moon_phase_names") = moon_phase_names();
  m.attr("eclipse_kind_names") = eclipse_kind_names();
  m.attr("local_eclipse_names") = local_eclipse_names();
}
