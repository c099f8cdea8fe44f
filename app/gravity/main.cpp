// gravity: for every record of a dated data file, the combined pull of the Sun
// and the Moon at the observing site, as a vector in the local horizontal frame,
// written to a report file and to the console.

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/common/front_end.hpp"
#include "app/common/process.hpp"
#include "app/gravity/ordered_parallel.hpp"
#include "app/gravity/path_checks.hpp"
#include "app/gravity/prompt.hpp"
#include "app/gravity/report_file.hpp"
#include "app/gravity/report_line.hpp"
#include "app/gravity/terms_watch.hpp"
#include "syzygy/syzygy.hpp"

namespace {

using syzygy::DataFileReader;
using syzygy::DataRecord;
using syzygy::RecordPull;
using namespace gravity;

using syzygy::front_end::exit_ok, syzygy::front_end::exit_failure, syzygy::front_end::exit_usage;
using syzygy::days_per_hour;

constexpr const char* column_header = "date\th locale\tF(N)\tAz(rad)\tAlt(rad)\tFz\tFx\tFy";
constexpr std::size_t max_quoted = 200;  // characters of a bad line quoted in its message

struct Options {
  std::vector<std::string> paths;  // data file, report file
  std::string terms_dir;           // --terms: folder of PLANETS.NDX and PLANETS.DAT
  bool quiet = false;              // --quiet: no console line per record
  bool strict = false;             // --strict: a likely slip stops the run
  bool force = false;              // --force: replace a report path that holds another file
  unsigned jobs = 1;               // --jobs N: threads computing the records
  bool tide = false;               // --tide: three more columns, the tide-generating acceleration
  std::string ephemeris;           // --ephemeris: a JPL kernel for the Sun's and the Moon's places
};

// --tide: the report's extra column titles, the console's note, and the
// columns' format (nm/s^2, rigid Earth; report, then console).
constexpr const char* tide_header = "\tTideUp(nm/s2)\tTideN(nm/s2)\tTideE(nm/s2)";
constexpr const char* tide_note =
    "\nLast three columns: tide-generating acceleration up, north, east (nm/s^2, rigid Earth; "
    "gravity as read changes by -up)";
constexpr const char* tide_report_format = "\t%.3f\t%.3f\t%.3f ";
constexpr const char* tide_console_format = "\t%11.3f\t%11.3f\t%11.3f ";

// Lines handed to a computing thread at a time, and batches held per thread
// (read and not yet written): at most 256 lines per thread in memory.
constexpr std::size_t lines_per_batch = 32;
constexpr unsigned batches_per_job = 8;
constexpr unsigned max_jobs = 1024;
// Records between two looks at the terms files (two stat calls).
constexpr long terms_check_interval = 128;
// Bytes of the report's and the console's output buffers.
constexpr std::size_t output_buffer_bytes = std::size_t{1} << 16;

// The number of cores, at least 1.
unsigned default_jobs() { return std::max(1u, std::thread::hardware_concurrency()); }

int usage(std::FILE* out, int status) {
  std::fprintf(out,
               "usage: gravity [--quiet] [--strict] [--force] [--tide] [--jobs N] [--terms DIR]\n"
               "               [--ephemeris FILE.bsp] [DATA_FILE REPORT_FILE]\n"
               "  Writes, for every record of DATA_FILE, the Sun's and the Moon's combined\n"
               "  pull at the site to REPORT_FILE and to the console. Without paths, asks\n"
               "  for both (one whole line each). The report replaces REPORT_FILE only when\n"
               "  every record has been read and at least one computed; a run that fails\n"
               "  leaves REPORT_FILE as it was. A REPORT_FILE that holds anything but a\n"
               "  gravity report is not replaced.\n"
               "  --quiet      write the report alone, no console line per record\n"
               "  --strict     stop at a likely slip (a zone that disagrees with the\n"
               "               longitude, two-digit years among 8-digit dates or far from\n"
               "               their neighbours) instead of warning and going on\n"
               "  --force      replace REPORT_FILE even when it is not a gravity report\n"
               "  --jobs N     compute the records on N threads (default: the number of\n"
               "               cores); the report is the same whatever N\n"
               "  --tide       three more columns: the Sun's and the Moon's tide-generating\n"
               "               acceleration up, north, east (nm/s^2, rigid Earth)\n"
               "  --terms DIR  folder of PLANETS.NDX and PLANETS.DAT (default: $SYZYGY_TERMS_DIR,\n"
               "               else the working folder, ../share/syzygy beside the program,\n"
               "               then the build tree)\n"
               "  --ephemeris FILE.bsp\n"
               "               the Sun's and the Moon's places from a JPL kernel (SPK) instead\n"
               "               of the series; records whose instants the kernel does not\n"
               "               cover are skipped and named in one line at the end; --tide\n"
               "               takes the kernel too\n"
               "  -h, --help   this text\n"
               "  --version    the version\n"
               "Exit status: 0 done; 1 a file could not be read or written, REPORT_FILE is\n"
               "not a report, the paths look swapped, the terms or the site header are\n"
               "unusable, a slip under --strict, no record in the file, or standard input\n"
               "ended during a question (nothing written); 2 some lines of the data file\n"
               "were not records, or records outside the --ephemeris kernel (reported\n"
               "and skipped, the report holds every other record; with none left,\n"
               "nothing written) or a bad command line.\n");
  return status;
}

// The run's files and its site.
struct Run {
  std::string input_path, report_path;  // data file, report file
  std::FILE* input_file = nullptr;      // the data file, open for reading
  std::string titles;                   // the titles line, copied to the report
  std::string site_note;                // the header's text after the site numbers
  syzygy::PullSite site;                // the records' site
};

// Prints the site banner and the titles text to out. The zone is printed from
// its value in days, the one the instants are computed with.
void write_banner(std::FILE* out, const Run& s, double lat, double lon) {
  std::fprintf(out,
               "%.*s%s\nLatitude (DD.MMSS,Sud=minus) : \t%7.4f\tLongitude (DD.MMSS,East=minus) : "
               "\t%7.4f\tTimeZone (Paris=+1) : \t%7.4f\t%s\n",
               static_cast<int>(report_first_line_start.size()), report_first_line_start.data(),
               s.input_path.c_str(), lat, lon, (s.site.zone_hours * days_per_hour) * 24, s.site_note.c_str());
  std::fputs(s.titles.c_str(), out);
}

// Prints "gravity: " and a diagnostic line on standard error, after what the
// console holds so far. Control characters and bytes that are not UTF-8 (of
// paths, of quoted lines) are written escaped, so that no text of a file can
// move the cursor or forge a line.
[[gnu::format(printf, 1, 2)]] void diagnose(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, fmt, again);
  va_end(again);
  syzygy::front_end::print_diagnostic("gravity", text);
}

// Names a likely slip: a warning, or under --strict an error. Returns whether
// the run may go on. where: "FILE:LINE" or empty.
bool slip(const Options& opt, const std::string& where, const std::string& text) {
  const char* kind = opt.strict ? "error" : "warning";
  if (where.empty())
    diagnose("%s: %s%s", kind, text.c_str(), opt.strict ? " (--strict)" : "");
  else
    diagnose("%s: %s: %s%s", where.c_str(), kind, text.c_str(), opt.strict ? " (--strict)" : "");
  return !opt.strict;
}

// Finds the terms folder and reads the pair in it, the Earth's slot checked.
// Returns the terms, or nothing after a message.
std::optional<TermsWatch> find_earth_terms(const std::string& given) {
  const syzygy::front_end::TermsFolder found = syzygy::front_end::find_terms_folder(given);
  if (!found.folder) {
    diagnose("PLANETS.NDX and PLANETS.DAT not found in: %s (give their folder with --terms DIR)",
             found.tried.c_str());
    return std::nullopt;
  }
  // Every record needs the Earth's terms: without them, stop before any output.
  try {
    TermsWatch watch(*found.folder);
    if (const auto notice = watch.digest_notice()) diagnose("%s", notice->c_str());  // said once, and on
    return watch;
  } catch (const syzygy::TermsError& e) {
    diagnose("%s", e.what());
    return std::nullopt;
  }
}

// Opens the data file and reads its header; refuses a data file that is a
// report (the paths swapped). Returns exit_ok, or the status to end the run
// with after its message.
int open_data(Run& s, std::optional<DataFileReader>& in, syzygy::DataHeader& header) {
  s.input_file = std::fopen(s.input_path.c_str(), "rb");
  if (s.input_file == nullptr) {
    if (errno == ENOENT)
      diagnose("%s does not exist.", s.input_path.c_str());
    else
      diagnose("cannot open %s: %s", s.input_path.c_str(), std::strerror(errno));
    return exit_failure;
  }
  struct stat st {};
  if (::fstat(::fileno(s.input_file), &st) == 0 && S_ISDIR(st.st_mode)) {
    diagnose("error reading %s: it is a folder", s.input_path.c_str());
    return exit_failure;
  }
  in.emplace(::fileno(s.input_file));
  header = in->read_header();
  if (!header.fault.empty()) {
    diagnose("%s:%ld: %s", s.input_path.c_str(), header.fault_line, header.fault.c_str());
    return exit_failure;
  }
  if (is_report_first_line(header.first_line)) {
    diagnose("%s looks like a gravity report: are the two paths swapped?", s.input_path.c_str());
    return exit_failure;
  }
  return exit_ok;
}

// The site from the header, or asked for when the header does not hold it;
// checked, and its zone compared with its longitude. Returns exit_ok, or the
// status to end the run with after its message.
int set_site(Run& s, const syzygy::DataHeader& header, const Options& opt, double& lat,
             double& lon) {
  s.titles = header.titles;
  double zone = 0;
  if (const std::optional<syzygy::DataSite>& site = header.site.site) {
    lat = site->latitude;
    lon = site->longitude;
    zone = site->zone_hours;
    s.site_note = site->note;
    if (const auto fault = syzygy::site_fault(lat, lon, zone)) {
      diagnose("%s:1: %s", s.input_path.c_str(), fault->c_str());
      return exit_failure;
    }
    s.site = syzygy::pull_site_from_header(*site);
    if (const auto w = syzygy::zone_longitude_slip(*site))
      if (!slip(opt, s.input_path + ":1", *w)) return exit_failure;
  } else {
    diagnose("%s:1: the header does not hold a site as \"Lat dd.mmss Lon dd.mmss TZ hours\" (%s)",
             s.input_path.c_str(), header.site.fault.c_str());
    std::printf("error in reading first line of file (perhaps an old file ?)... I ask you the parameters :");
    lat = syzygy::prompt_real("Enter latitude (Sud is minus) (dd.mmss): ");
    lon = syzygy::prompt_real("Enter longitude (East is minus) (dd.mmss): ");
    zone = syzygy::prompt_real("Enter time zone in hours (France = +1) (New York = -5) : ");
    if (const auto fault = syzygy::site_fault(lat, lon, zone)) {
      diagnose("%s (answered for %s)", fault->c_str(), s.input_path.c_str());
      return exit_failure;
    }
    // Typed answers are split as read (their scale is the prompt's); the
    // answered longitude is west positive, the site's east positive.
    s.site.latitude = syzygy::latitude_from_packed(lat, 1.0);
    s.site.longitude = -syzygy::dms_to_radians(lon);
    s.site.zone_hours = zone;
    if (const auto w = syzygy::zone_longitude_slip(syzygy::DataSite{lat, lon, zone, ""}))
      if (!slip(opt, "", *w + " (answered for " + s.input_path + ")")) return exit_failure;
  }
  return exit_ok;
}

// Stops the run when a write to the report or the console has failed.
void check_writes(std::FILE* report, const std::string& report_path) {
  if (std::ferror(report) != 0)
    throw ReportError("cannot write " + report_path + ": " + std::strerror(errno != 0 ? errno : EIO));
  if (std::ferror(stdout) != 0) throw ReportError("cannot write to standard output");
}

// One line of the data file on its way to the report: a record with the terms
// to compute it on, a line that is not a record, or the point where the terms
// could not be read again; then the record's results.
struct Line {
  long number = 0;
  DataRecord record{};
  int terms = -1;            // a record: its terms' index in the batch; -1 not a record
  std::string fault;         // not a record: why; terms: the message; a record the source refused: why
  bool terms_failed = false;
  RecordPull pull{};                  // a record's results
  syzygy::LocalAcceleration tide{};   // under --tide
};

// Lines read together and handed to one computing thread. A batch holds the
// terms its records are computed on: at most two, the terms before and after a
// re-read, since a batch holds fewer records than lie between two looks at the
// files. Batches are used again once written: their strings keep their storage,
// so that the loop allocates nothing from one record to the next.
struct Batch {
  std::array<Line, lines_per_batch> lines;
  std::size_t size = 0;
  std::array<std::optional<syzygy::Sky>, 2> terms;  // the series of each terms read
  int terms_count = 0;
};
static_assert(lines_per_batch <= terms_check_interval, "at most one re-read of the terms per batch");

// Reads the records to the end of the data file and computes them on
// opt.jobs threads; one report line and one console line (unless quiet) each,
// in the file's order. Lines that are not records are reported and skipped.
// Every terms_check_interval records the terms files are looked at and read
// again when they changed; the records after that are computed on the new
// terms. The lines travel in batches of lines_per_batch, which keeps the
// threads' hand-overs few. Two-digit years that are likely slips are named as
// the records are written, in the file's order. With a kernel, the Sun's and
// the Moon's places come from it, and a record at an instant it does not cover
// is skipped and counted. The status is exit_ok, exit_usage when a line was
// skipped, or exit_failure when the terms could not be read again or a slip
// stopped the run under --strict.
// Records whose instants the kernel does not cover: counted as they are
// skipped and named in one line at the end (the first with the library's
// message, the last with its body and instant).
struct Uncovered {
  long count = 0;
  long first_line = 0, last_line = 0;
  std::string first, last;  // the first's message; the last's "the Moon at <instant>"
};

struct LoopResult {
  int status = exit_ok;
  long records = 0, skipped = 0;
  Uncovered uncovered;
};

LoopResult record_loop(const Run& s, DataFileReader& in, const Options& opt, TermsWatch& watch,
                       const syzygy::Sky* kernel, std::FILE* report) {
  LoopResult result;
  int& status = result.status;
  syzygy::TwoDigitYearWatch years;

  bool stopped = false;
  long records_read = 0;
  syzygy::DataLine read;  // the line being read, its strings' storage kept
  std::optional<syzygy::Sky> series;  // the series of the terms last read, made again only when they change
  // Reads the next line into line, its terms into batch; false at the end.
  auto read_line = [&](Batch& batch, Line& line) -> bool {
    line.fault.clear();
    line.terms = -1;
    line.terms_failed = false;
    if (stopped || !in.next(read)) return false;
    line.number = read.number;
    if (!read.record) {
      line.fault.append(read.fault);
      if (!read.text.empty()) line.fault.append(": ").append(std::string_view(read.text).substr(0, max_quoted));
      return true;
    }
    line.record = *read.record;
    bool renewed = false;
    try {
      if (records_read++ % terms_check_interval == 0) renewed = watch.refresh();
    } catch (const syzygy::TermsError& e) {
      line.fault = e.what();
      line.terms_failed = true;
      stopped = true;  // nothing is read after it
      return true;
    }
    if (renewed)  // a pair put in place without its digest, said once per run
      if (const auto notice = watch.digest_notice()) diagnose("%s", notice->c_str());
    if (!series || renewed) series.emplace(watch.terms());
    if (batch.terms_count == 0 || renewed) batch.terms[static_cast<std::size_t>(batch.terms_count++)] = series;
    line.terms = batch.terms_count - 1;
    return true;
  };
  // A result line, with the tide's columns before its closing space under --tide.
  auto put_line = [&](std::FILE* out, std::string_view text, const char* tide_format,
                      const syzygy::LocalAcceleration& tide) {
    if (!opt.tide) {
      std::fwrite(text.data(), 1, text.size(), out);
      return;
    }
    std::fwrite(text.data(), 1, text.size() - 1, out);
    constexpr double k = syzygy::nm_s2_per_m_s2;
    std::fprintf(out, tide_format, tide.up * k, tide.north * k, tide.east * k);
  };
  auto write_line = [&](const Line& line) -> bool {
    if (line.terms_failed) {
      diagnose("%s:%ld: the planetary terms could not be read again (%s); stopped", s.input_path.c_str(),
               line.number, line.fault.c_str());
      status = exit_failure;
      return false;
    }
    if (line.terms >= 0 && !line.fault.empty()) {  // a record the kernel does not cover
      Uncovered& u = result.uncovered;
      if (u.count++ == 0) {
        u.first_line = line.number;
        u.first = line.fault;
      }
      u.last_line = line.number;
      u.last.assign(line.fault, 0, line.fault.find(": "));
      status = exit_usage;
      ++result.skipped;
      return true;
    }
    if (line.terms < 0) {
      diagnose("%s:%ld: %s", s.input_path.c_str(), line.number, line.fault.c_str());
      status = exit_usage;
      ++result.skipped;
      return true;
    }
    if (const auto w = years.add(line.record, line.number)) {
      if (!slip(opt, s.input_path + ":" + std::to_string(w->line), w->text)) {
        status = exit_failure;
        return false;
      }
    }
    ++result.records;
    put_line(report, LineText::report(line.record, line.pull.total).view(), tide_report_format, line.tide);
    if (!opt.quiet)
      put_line(stdout, LineText::console(line.record, line.pull.total).view(), tide_console_format, line.tide);
    check_writes(report, s.report_path);
    return true;
  };

  // The batches, made as the window fills and used again once written.
  const std::size_t window = batches_per_job * opt.jobs;
  std::vector<std::unique_ptr<Batch>> made;
  std::vector<Batch*> free_batches;
  made.reserve(window + 1);
  free_batches.reserve(window + 1);
  auto read_batch = [&]() -> std::optional<Batch*> {
    if (free_batches.empty()) {
      made.push_back(std::make_unique<Batch>());
      free_batches.push_back(made.back().get());
    }
    Batch* batch = free_batches.back();
    for (std::optional<syzygy::Sky>& t : batch->terms) t.reset();
    batch->terms_count = 0;
    batch->size = 0;
    while (batch->size < lines_per_batch && read_line(*batch, batch->lines[batch->size])) ++batch->size;
    if (batch->size == 0) return std::nullopt;
    free_batches.pop_back();
    return batch;
  };
  // The tide's site: the records' latitude and east longitude, at sea level.
  const syzygy::Observer observer{s.site.latitude, s.site.longitude, 0.0};
  const syzygy::PullSite& site = s.site;
  const bool tide = opt.tide;
  auto compute = [&site, &observer, tide, kernel](Batch* const& batch) {
    for (std::size_t i = 0; i < batch->size; ++i) {
      Line& line = batch->lines[i];
      if (line.terms < 0) continue;
      const syzygy::Sky& terms = *batch->terms[static_cast<std::size_t>(line.terms)];
      // The tide at the record's instant (local date and hour minus the zone,
      // UT; the extra hours are not applied), with the library's Delta-T.
      if (kernel == nullptr) {
        line.pull = syzygy::record_pull(site, line.record, terms);
        if (tide)
          line.tide = syzygy::tidal_acceleration(terms, observer, syzygy::Instant::from_ut1(line.pull.jd_ut)).total;
        continue;
      }
      try {
        line.pull = syzygy::record_pull(site, line.record, *kernel);
        if (tide)
          line.tide = syzygy::tidal_acceleration(*kernel, observer, syzygy::Instant::from_ut1(line.pull.jd_ut)).total;
      } catch (const syzygy::EphemerisError& e) {
        line.fault = e.what();  // skipped, and named with the others at the end
      }
    }
    return true;
  };
  auto write = [&](Batch* batch, bool) {
    for (std::size_t i = 0; i < batch->size; ++i)
      if (!write_line(batch->lines[i])) return false;
    free_batches.push_back(batch);
    return true;
  };
  ordered_parallel(opt.jobs, window, read_batch, compute, write);
  return result;
}

// The one line that names the records the kernel does not cover, if any.
void report_uncovered(const Run& s, const Uncovered& u) {
  if (u.count == 1)
    diagnose("%s:%ld: skipped, outside the kernel: %s", s.input_path.c_str(), u.first_line, u.first.c_str());
  else if (u.count > 1)
    diagnose("%s: %ld records skipped, outside the kernel, from line %ld (%s) to line %ld (%s)", s.input_path.c_str(),
             u.count, u.first_line, u.first.c_str(), u.last_line, u.last.c_str());
}

// Asks for a path at the console, read as a whole line (blanks inside kept);
// false when standard input ends first.
bool ask_path(const char* prompt, std::string& path) {
  std::printf("%s", prompt);
  std::fflush(stdout);
  const std::optional<std::string> line = read_answer_line();
  if (!line) return false;
  path = *line;
  return true;
}

int run(int argc, char* argv[]) {
  Options opt;
  opt.jobs = default_jobs();
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") return usage(stdout, exit_ok);
    if (a == "--version") {
      std::printf("gravity %s\n", SYZYGY_VERSION);
      return exit_ok;
    }
    if (a == "--quiet") {
      opt.quiet = true;
      continue;
    }
    if (a == "--tide") {
      opt.tide = true;
      continue;
    }
    if (a == "--strict") {
      opt.strict = true;
      continue;
    }
    if (a == "--force") {
      opt.force = true;
      continue;
    }
    if (a == "--jobs") {
      if (i + 1 >= argc) {
        diagnose("--jobs needs a number of threads");
        return usage(stderr, exit_usage);
      }
      const char* n = argv[++i];
      const std::optional<long> jobs =
          std::isdigit(static_cast<unsigned char>(n[0])) ? syzygy::front_end::integer_word(n, 1, max_jobs)
                                                          : std::nullopt;
      if (!jobs) {
        diagnose("--jobs %s: expected a number of threads from 1 to %u", n, max_jobs);
        return usage(stderr, exit_usage);
      }
      opt.jobs = static_cast<unsigned>(*jobs);
      continue;
    }
    if (a == "--ephemeris") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        diagnose("--ephemeris needs a kernel file");
        return usage(stderr, exit_usage);
      }
      opt.ephemeris = argv[++i];
      continue;
    }
    if (a == "--terms") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        diagnose("--terms needs a folder");
        return usage(stderr, exit_usage);
      }
      opt.terms_dir = argv[++i];
      continue;
    }
    if (a.size() > 1 && a[0] == '-') {
      diagnose("bad option: %s", argv[i]);
      return usage(stderr, exit_usage);
    }
    opt.paths.emplace_back(a);
  }
  if (opt.paths.size() == 1 || opt.paths.size() > 2) {
    diagnose("expected DATA_FILE and REPORT_FILE (or neither), got %zu path%s", opt.paths.size(),
             opt.paths.size() == 1 ? "" : "s");
    return usage(stderr, exit_usage);
  }

  Run s;
  if (opt.paths.size() == 2) {
    s.input_path = opt.paths[0];
    s.report_path = opt.paths[1];
  } else {
    if (!ask_path("\nInput file : ", s.input_path)) {
      diagnose("standard input ended before the data file was named");
      return exit_failure;
    }
    if (!ask_path("\nOutput file : ", s.report_path)) {
      diagnose("standard input ended before the report file was named");
      return exit_failure;
    }
  }
  if (s.input_path.empty() || s.report_path.empty()) {
    diagnose("the %s path is empty", s.input_path.empty() ? "data file" : "report file");
    return usage(stderr, exit_usage);
  }
  // Nothing may be opened for writing over the data file.
  if (same_file(s.input_path, s.report_path)) {
    diagnose("%s is the data file", s.report_path.c_str());
    return exit_failure;
  }

  std::optional<DataFileReader> in;
  syzygy::DataHeader header;
  int status = open_data(s, in, header);
  if (status != exit_ok) return status;
  // Nor over a file that gravity did not write.
  if (!opt.force) {
    if (const auto fault = report_path_fault(s.report_path)) {
      diagnose("%s %s; not replaced", s.report_path.c_str(), fault->c_str());
      return exit_failure;
    }
  }

  std::optional<TermsWatch> terms = find_earth_terms(opt.terms_dir);
  if (!terms) return exit_failure;
  std::optional<syzygy::Sky> kernel;  // the Sun's and the Moon's places from the kernel
  if (!opt.ephemeris.empty()) {
    try {
      syzygy::Ephemeris loaded = syzygy::Ephemeris::load(opt.ephemeris);
      // Every record needs the Sun and the Moon against the Earth: a kernel
      // without one of them is refused here, once, rather than every record.
      loaded.span(syzygy::naif::moon, syzygy::naif::earth);
      loaded.span(syzygy::naif::sun, syzygy::naif::earth);
      kernel.emplace(std::move(loaded));
    } catch (const syzygy::EphemerisError& e) {
      diagnose("%s", e.what());
      return exit_failure;
    }
  }

  double lat = 0, lon = 0;
  status = set_site(s, header, opt, lat, lon);
  if (status != exit_ok) return status;

  ReportFile report(s.report_path);
  static char report_buffer[output_buffer_bytes];  // the report goes out in large blocks
  std::setvbuf(report.stream(), report_buffer, _IOFBF, sizeof report_buffer);
  write_banner(stdout, s, lat, lon);
  write_banner(report.stream(), s, lat, lon);
  std::fputs(column_header, report.stream());
  if (opt.tide) {
    std::fputs(tide_header, report.stream());
    if (!opt.quiet) std::fputs(tide_note, stdout);
  }
  check_writes(report.stream(), s.report_path);
  const LoopResult result = record_loop(s, *in, opt, *terms, kernel ? &*kernel : nullptr, report.stream());
  report_uncovered(s, result.uncovered);
  status = result.status;
  if (status == exit_failure) return status;  // the report is discarded

  if (in->error() != 0) {
    diagnose("error reading %s: %s", s.input_path.c_str(), std::strerror(in->error()));
    return exit_failure;
  }
  std::fclose(s.input_file);
  s.input_file = nullptr;
  std::fputc('\n', stdout);  // the console's last line ended
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) throw ReportError("cannot write to standard output");
  if (result.records == 0) {
    // Nothing computed: the report path keeps what it held (the temporary
    // file is removed with the report object).
    diagnose("0 records, %ld skipped; no record computed, %s left as it was", result.skipped,
             s.report_path.c_str());
    return result.skipped > 0 ? exit_usage : exit_failure;
  }
  report.commit();
  diagnose("%ld records, %ld skipped; report %s", result.records, result.skipped, s.report_path.c_str());
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Console lines go out in large blocks unless a terminal shows them (every
  // question and diagnostic flushes what is pending first).
  static char console_buffer[output_buffer_bytes];
  if (::isatty(STDOUT_FILENO) == 0) std::setvbuf(stdout, console_buffer, _IOFBF, sizeof console_buffer);
  try {
    syzygy::reserve_standard_descriptors(syzygy::ClosedOutput::discard);
    return run(argc, argv);
  } catch (const syzygy::InputEnded& e) {
    diagnose("%s; nothing written", e.what());
    return exit_failure;
  } catch (const std::exception& e) {
    diagnose("%s", e.what());
    return exit_failure;
  }
}
