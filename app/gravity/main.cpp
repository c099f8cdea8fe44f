// gravity: for every record of a dated data file, the combined pull of the Sun
// and the Moon at the observing site, as a vector in the local horizontal frame,
// written to a report file and to the console.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/gravity/data_file.hpp"
#include "app/gravity/ordered_parallel.hpp"
#include "app/gravity/record.hpp"
#include "app/gravity/report_file.hpp"
#include "app/gravity/report_line.hpp"
#include "app/gravity/terms_watch.hpp"
#include "app/gravity/validate.hpp"
#include "syzygy/syzygy.hpp"

namespace {

using syzygy::EphemerisState;
using namespace gravity;

constexpr int exit_ok = 0, exit_failure = 1, exit_usage = 2;
using syzygy::days_per_hour;

constexpr const char* column_header = "date\th locale\tF(N)\tAz(rad)\tAlt(rad)\tFz\tFx\tFy";
constexpr std::size_t max_quoted = 200;  // characters of a bad line quoted in its message

struct Options {
  std::vector<std::string> paths;  // data file, report file
  std::string terms_dir;           // --terms: folder of PLANETS.NDX and PLANETS.DAT
  bool quiet = false;              // --quiet: no console line per record
  unsigned jobs = 1;               // --jobs N: threads computing the records
};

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
               "usage: gravity [--quiet] [--jobs N] [--terms DIR] [DATA_FILE REPORT_FILE]\n"
               "  Writes, for every record of DATA_FILE, the Sun's and the Moon's combined\n"
               "  pull at the site to REPORT_FILE and to the console. Without paths, asks\n"
               "  for both. The report replaces REPORT_FILE only when every record has been\n"
               "  read; a run that fails leaves REPORT_FILE as it was.\n"
               "  --quiet      write the report alone, no console line per record\n"
               "  --jobs N     compute the records on N threads (default: the number of\n"
               "               cores); the report is the same whatever N\n"
               "  --terms DIR  folder of PLANETS.NDX and PLANETS.DAT (default: $SYZYGY_TERMS_DIR,\n"
               "               else the working folder, ../share/syzygy beside the program,\n"
               "               then the build tree)\n"
               "  -h, --help   this text\n"
               "  --version    the version\n"
               "Exit status: 0 done; 1 a file could not be read or written, the terms or the\n"
               "site header are unusable, or standard input ended during a question (nothing\n"
               "written); 2 some lines of the data file were not records (reported and\n"
               "skipped, the report holds every other record) or a bad command line.\n");
  return status;
}

// Prints the site banner and the titles text to out.
void write_banner(std::FILE* out, const EphemerisState& s, double lat, double lon) {
  std::fprintf(out,
               "File : %s\nLatitude (DD.MMSS,Sud=minus) : \t%7.4f\tLongitude (DD.MMSS,East=minus) : "
               "\t%7.4f\tTimeZone (Paris=+1) : \t%7.4f\t%s\n",
               s.input_path.c_str(), lat, lon, s.time_zone * 24, s.site_note.c_str());
  std::fputs(s.line_text.c_str(), out);
}

// Prints "gravity: " and a diagnostic line on standard error, after what the
// console holds so far.
[[gnu::format(printf, 1, 2)]] void diagnose(const char* fmt, ...) {
  std::fflush(stdout);
  std::fputs("gravity: ", stderr);
  va_list args;
  va_start(args, fmt);
  std::vfprintf(stderr, fmt, args);
  va_end(args);
  std::fputc('\n', stderr);
}

// Finds the terms folder and reads the pair in it, the Earth's slot checked.
// Returns the terms, or nothing after a message.
std::optional<TermsWatch> find_earth_terms(const std::string& given) {
  const syzygy::TermsLookup found = syzygy::locate_terms(given);
  if (!found.found) {
    diagnose("PLANETS.NDX and PLANETS.DAT not found in: %s (give their folder with --terms DIR)",
             syzygy::list_folders(found.tried).c_str());
    return std::nullopt;
  }
  // Every record needs the Earth's terms: without them, stop before any output.
  try {
    return TermsWatch(*found.found);
  } catch (const syzygy::TermsError& e) {
    diagnose("%s", e.what());
    return std::nullopt;
  }
}

// Opens the data file, reads the site (or asks for it) and checks it. Returns
// exit_ok, or the status to end the run with after its message.
int start_up(EphemerisState& s, DataReader& in, double& lat, double& lon) {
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
  in.file = s.input_file;

  read_header_line(in, s.line_text);
  double zone = 0;
  if (scan_header(s.line_text, lat, lon, zone, s.site_note) > 2) {
    if (const auto fault = check_site(lat, lon, zone)) {
      diagnose("%s:1: %s", s.input_path.c_str(), fault->c_str());
      return exit_failure;
    }
    // Header values get the console answers' scale, so that dd.mmss such as
    // 48.3 split as written (48 deg 30') rather than one unit low.
    s.latitude = syzygy::dms_to_radians(lat * prompt_scale);
    s.longitude = syzygy::dms_to_radians(lon * prompt_scale);
    s.time_zone = zone * days_per_hour;
    read_header_line(in, s.line_text);
  } else {
    std::printf("error in reading first line of file (perhaps an old file ?)... I ask you the parameters :");
    lat = syzygy::prompt_real("Enter latitude (Sud is minus) (dd.mmss): ");
    lon = syzygy::prompt_real("Enter longitude (East is minus) (dd.mmss): ");
    zone = syzygy::prompt_real("Enter time zone in hours (France = +1) (New York = -5) : ");
    if (const auto fault = check_site(lat, lon, zone)) {
      diagnose("%s (answered for %s)", fault->c_str(), s.input_path.c_str());
      return exit_failure;
    }
    s.latitude = syzygy::dms_to_radians(lat);
    s.longitude = syzygy::dms_to_radians(lon);
    s.time_zone = zone * days_per_hour;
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
// could not be read again.
struct Line {
  long number = 0;
  Record record{};
  std::optional<syzygy::PlanetTerms> terms;  // a record: the terms at its reading
  std::string fault;                         // not a record: why; terms: the message
  bool terms_failed = false;
};

// Reads the records to the end of the data file and computes them on
// opt.jobs threads; one report line and one console line (unless quiet) each,
// in the file's order. Lines that are not records are reported and skipped.
// Every terms_check_interval records the terms files are looked at and read
// again when they changed; the records after that are computed on the new
// terms. The lines travel in batches of lines_per_batch, which keeps the
// threads' hand-overs few. Returns exit_ok, exit_usage when a line was
// skipped, or exit_failure when the terms could not be read again.
int record_loop(EphemerisState& s, DataReader& in, const Options& opt, TermsWatch& watch,
                std::FILE* report) {
  int status = exit_ok;
  // The site alone, without the state's texts: each record computes on a copy.
  EphemerisState site;
  site.input_path = std::string();
  site.report_path = std::string();
  site.latitude = s.latitude;
  site.longitude = s.longitude;
  site.time_zone = s.time_zone;
  site.height = s.height;

  bool stopped = false;
  long records_read = 0;
  auto read_line = [&]() -> std::optional<Line> {
    std::string text;
    Line line;
    while (!stopped && read_record_line(in, text, line.number)) {
      if (text.find_first_not_of(" \t\r\v\f") == std::string::npos) continue;  // blank
      if (const auto fault = record_fault(text, line.record)) {
        line.fault = "not a record (" + *fault + "): " + text.substr(0, max_quoted);
        return line;
      }
      try {
        if (records_read++ % terms_check_interval == 0) watch.refresh();
      } catch (const syzygy::TermsError& e) {
        line.fault = e.what();
        line.terms_failed = true;
        stopped = true;  // nothing is read after it
        return line;
      }
      line.terms = watch.terms();
      return line;
    }
    return std::nullopt;
  };
  auto write_line = [&](const Line& line, const Force& f) -> bool {
    if (line.terms_failed) {
      diagnose("%s:%ld: the planetary terms could not be read again (%s); stopped", s.input_path.c_str(),
               line.number, line.fault.c_str());
      status = exit_failure;
      return false;
    }
    if (!line.terms) {
      diagnose("%s:%ld: %s", s.input_path.c_str(), line.number, line.fault.c_str());
      status = exit_usage;
      return true;
    }
    const LineText text = LineText::report(line.record, f);
    std::fwrite(text.view().data(), 1, text.view().size(), report);
    if (!opt.quiet) {
      const LineText shown = LineText::console(line.record, f);
      std::fwrite(shown.view().data(), 1, shown.view().size(), stdout);
    }
    check_writes(report, s.report_path);
    return true;
  };

  auto read = [&]() -> std::optional<std::vector<Line>> {
    std::vector<Line> batch;
    batch.reserve(lines_per_batch);
    while (batch.size() < lines_per_batch) {
      std::optional<Line> line = read_line();
      if (!line) break;
      batch.push_back(std::move(*line));
    }
    if (batch.empty()) return std::nullopt;
    return batch;
  };
  auto compute = [&site](const std::vector<Line>& batch) {
    std::vector<Force> forces(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i) {
      if (!batch[i].terms) continue;
      EphemerisState state = site;
      forces[i] = record_force(state, batch[i].record, *batch[i].terms);
    }
    return forces;
  };
  auto write = [&](const std::vector<Line>& batch, const std::vector<Force>& forces) {
    for (std::size_t i = 0; i < batch.size(); ++i)
      if (!write_line(batch[i], forces[i])) return false;
    return true;
  };
  ordered_parallel(opt.jobs, batches_per_job * opt.jobs, read, compute, write);
  return status;
}

// Asks for a path at the console; false when standard input ends first.
bool ask_path(const char* prompt, std::string& path) {
  std::printf("%s", prompt);
  std::fflush(stdout);
  std::string word;
  if (!syzygy::read_input_word(word)) return false;
  path = word;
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
    if (a == "--jobs") {
      if (i + 1 >= argc) {
        diagnose("--jobs needs a number of threads");
        return usage(stderr, exit_usage);
      }
      const char* n = argv[++i];
      char* end = nullptr;
      errno = 0;
      const unsigned long jobs = std::isdigit(static_cast<unsigned char>(n[0])) ? std::strtoul(n, &end, 10) : 0;
      if (end == nullptr || *end != '\0' || errno == ERANGE || jobs < 1 || jobs > max_jobs) {
        diagnose("--jobs %s: expected a number of threads from 1 to %u", n, max_jobs);
        return usage(stderr, exit_usage);
      }
      opt.jobs = static_cast<unsigned>(jobs);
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

  EphemerisState& s = syzygy::ephemeris_state();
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
  // Nothing may be opened for writing over the data file.
  if (same_file(s.input_path, s.report_path)) {
    diagnose("%s is the data file", s.report_path.c_str());
    return exit_failure;
  }

  std::optional<TermsWatch> terms = find_earth_terms(opt.terms_dir);
  if (!terms) return exit_failure;

  DataReader in{nullptr};
  double lat = 0, lon = 0;
  int status = start_up(s, in, lat, lon);
  if (status != exit_ok) return status;

  ReportFile report(s.report_path);
  static char report_buffer[output_buffer_bytes];  // the report goes out in large blocks
  std::setvbuf(report.stream(), report_buffer, _IOFBF, sizeof report_buffer);
  write_banner(stdout, s, lat, lon);
  write_banner(report.stream(), s, lat, lon);
  std::fputs(column_header, report.stream());
  check_writes(report.stream(), s.report_path);
  status = record_loop(s, in, opt, *terms, report.stream());
  if (status == exit_failure) return status;  // the report is discarded

  if (std::ferror(s.input_file) != 0) {
    diagnose("error reading %s", s.input_path.c_str());
    return exit_failure;
  }
  std::fclose(s.input_file);
  s.input_file = nullptr;
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) throw ReportError("cannot write to standard output");
  report.commit();
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Console lines go out in large blocks unless a terminal shows them (every
  // question and diagnostic flushes what is pending first).
  static char console_buffer[output_buffer_bytes];
  if (::isatty(STDOUT_FILENO) == 0) std::setvbuf(stdout, console_buffer, _IOFBF, sizeof console_buffer);
  try {
    return run(argc, argv);
  } catch (const syzygy::InputEnded& e) {
    diagnose("%s; nothing written", e.what());
    return exit_failure;
  } catch (const std::exception& e) {
    diagnose("%s", e.what());
    return exit_failure;
  }
}
