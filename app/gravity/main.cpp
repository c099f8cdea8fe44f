// gravity: for every record of a dated data file, the combined pull of the Sun
// and the Moon at the observing site, as a vector in the local horizontal frame,
// written to a report file and to the console.

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/gravity/record.hpp"
#include "syzygy/syzygy.hpp"

namespace {

using syzygy::EphemerisState;
using namespace gravity;

constexpr int exit_ok = 0, exit_failure = 1, exit_usage = 2;
constexpr double days_per_hour = 0.041666666666666664;   // 1/24
constexpr syzygy::BodyId earth = syzygy::slot_earth;

constexpr const char* column_header = "date\th locale\tF(N)\tAz(rad)\tAlt(rad)\tFz\tFx\tFy";

struct Options {
  std::vector<std::string> paths;  // data file, report file
  std::string terms_dir;           // --terms: folder of PLANETS.NDX and PLANETS.DAT
  bool quiet = false;              // --quiet: no console line per record
};

int usage(std::FILE* out, int status) {
  std::fprintf(out,
               "usage: gravity [--quiet] [--terms DIR] [DATA_FILE REPORT_FILE]\n"
               "  Writes, for every record of DATA_FILE, the Sun's and the Moon's combined\n"
               "  pull at the site to REPORT_FILE and to the console. Without both paths,\n"
               "  asks for them.\n"
               "  --quiet      write the report alone, no console line per record\n"
               "  --terms DIR  folder of PLANETS.NDX and PLANETS.DAT (default: the working\n"
               "               folder, then the one the build or installation put them in)\n"
               "  --help       this text\n"
               "  --version    the version\n"
               "Exit status: 0 done; 1 a file could not be read or written; 2 some lines\n"
               "of the data file were not records (reported and skipped) or a bad option.\n");
  return status;
}

// The data file, with the number of the line at the reading position.
struct DataReader {
  std::FILE* file;
  long line = 1;

  int get() {
    const int ch = std::fgetc(file);
    if (ch == '\n') ++line;
    return ch;
  }
  void unget(int ch) {
    if (ch == EOF) return;
    if (ch == '\n') --line;
    std::ungetc(ch, file);
  }
};

// Reads one line by the header's line rule: every character up to the next
// line feed into text (the line feed not stored, a carriage return kept), then
// the line feed and all white space after it are consumed. An empty line (or
// the end of the file) converts nothing: text is left as it was and the reading
// position stays where it is. Returns whether a line was read.
bool read_header_line(DataReader& in, std::string& text) {
  int ch = in.get();
  if (ch == EOF || ch == '\n') {
    in.unget(ch);
    return false;
  }
  text.clear();
  while (ch != EOF && ch != '\n') {
    text.push_back(static_cast<char>(ch));
    ch = in.get();
  }
  if (ch == '\n') {
    while ((ch = in.get()) != EOF && std::isspace(ch)) {
    }
    in.unget(ch);
  }
  return true;
}

// Reads the next line as it stands, without its line feed; number is the
// line's number in the file. False at the end of the file.
bool read_record_line(DataReader& in, std::string& line, long& number) {
  number = in.line;
  int ch = in.get();
  if (ch == EOF) return false;
  line.clear();
  while (ch != EOF && ch != '\n') {
    line.push_back(static_cast<char>(ch));
    ch = in.get();
  }
  return true;
}

// The site from the header line: word, latitude, word, longitude, word, time
// zone (dd.mmss, dd.mmss, hours), then an optional note to the end of the line.
// Returns the number of values converted (3 when the site is readable).
int scan_header(const std::string& line, double& lat, double& lon, double& zone,
                std::string& note) {
  int used = 0;
  const int n = std::sscanf(line.c_str(), "%*s%lf%*s%lf%*s%lf%n", &lat, &lon, &zone, &used);
  if (n == 3) {
    const char* rest = line.c_str() + used;
    while (*rest != '\0' && std::isspace(static_cast<unsigned char>(*rest))) ++rest;
    if (*rest != '\0') note = rest;
  }
  return n == EOF ? 0 : n;
}

// Prints the site banner and the titles text to out.
void write_banner(std::FILE* out, const EphemerisState& s, double lat, double lon) {
  std::fprintf(out,
               "File : %s\nLatitude (DD.MMSS,Sud=minus) : \t%7.4f\tLongitude (DD.MMSS,East=minus) : "
               "\t%7.4f\tTimeZone (Paris=+1) : \t%7.4f\t%s\n",
               s.input_path.c_str(), lat, lon, s.time_zone * 24, s.site_note.c_str());
  std::fputs(s.line_text.c_str(), out);
}


// Whether the Earth's terms can be loaded from the prefix; a failed load
// prints its own messages.
bool earth_terms_load(const std::string& prefix) {
  syzygy::init_terms_cache(prefix.c_str());
  syzygy::load_body_terms(earth);
  syzygy::SphericalCoord sun;
  syzygy::sun_geocentric(0.0, earth, sun);
  syzygy::free_body_terms(earth);
  syzygy::free_all_body_terms();
  return !std::isnan(sun.radius);
}

// Opens the data file and the report, reads the site (or asks for it) and
// writes the banner and titles to the console and the report. Returns
// exit_ok, or the status to end the run with after its message.
int start_up(EphemerisState& s, DataReader& in, const std::string& terms) {
  s.input_file = std::fopen(s.input_path.c_str(), "rb");
  if (s.input_file == nullptr) {
    std::printf("\n%s does not exist.", s.input_path.c_str());
    return exit_failure;
  }
  in.file = s.input_file;
  // Every record needs the Earth's terms: without them, stop before any output.
  if (!earth_terms_load(terms)) return exit_failure;
  s.report_file = std::fopen(s.report_path.c_str(), "w");
  if (s.report_file == nullptr) {
    std::fprintf(stderr, "gravity: cannot create %s: %s\n", s.report_path.c_str(),
                 std::strerror(errno));
    return exit_failure;
  }

  read_header_line(in, s.line_text);
  double lat = 0, lon = 0, zone = 0;
  if (scan_header(s.line_text, lat, lon, zone, s.site_note) > 2) {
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
    s.latitude = syzygy::dms_to_radians(lat);
    s.longitude = syzygy::dms_to_radians(lon);
    s.time_zone =
        syzygy::prompt_real("Enter time zone in hours (France = +1) (New York = -5) : ") * days_per_hour;
  }
  write_banner(stdout, s, lat, lon);
  write_banner(s.report_file, s, lat, lon);
  return exit_ok;
}

// Reads the records to the end of the data file, one report line and one
// console line (unless quiet) each. Lines that are not records are reported
// and skipped. Returns exit_ok, exit_usage when a line was skipped, or
// exit_failure when the Earth's terms could not be read.
int record_loop(EphemerisState& s, DataReader& in, const Options& opt, const std::string& terms) {
  int status = exit_ok;
  std::string line;
  long number = 0;
  while (read_record_line(in, line, number)) {
    if (line.find_first_not_of(" \t\r\v\f") == std::string::npos) continue;  // blank
    Record r;
    if (!parse_record(line, r)) {
      std::fflush(stdout);
      std::fprintf(stderr, "%s:%ld: not a record: %s\n", s.input_path.c_str(), number, line.c_str());
      status = exit_usage;
      continue;
    }
    s.line_text = line;
    const Force f = record_force(s, r, terms);
    if (std::isnan(s.sun_geo.radius) || std::isnan(f.magnitude)) {
      std::fflush(stdout);
      std::fprintf(stderr, "%s:%ld: the planetary terms could not be read; stopped\n",
                   s.input_path.c_str(), number);
      return exit_failure;
    }
    std::fprintf(s.report_file, "\n%ld\t%8.4f\t%g\t%g\t%g\t%g\t%g\t%g ", r.date, r.hour, f.magnitude,
                 f.azimuth, f.altitude, f.z, f.x, f.y);
    if (!opt.quiet)
      std::printf("\n%ld\t%8.4f\t%11.7g\t%11.7g\t%11.7g\t%11.7g\t%11.7g\t%11.7g ", r.date, r.hour,
                  f.magnitude, f.azimuth, f.altitude, f.z, f.x, f.y);
  }
  return status;
}

// Closes both files; the status says whether the data file was read and the
// report written in full.
int close_files(EphemerisState& s) {
  int status = exit_ok;
  if (std::ferror(s.input_file) != 0) {
    std::fprintf(stderr, "gravity: error reading %s\n", s.input_path.c_str());
    status = exit_failure;
  }
  std::fclose(s.input_file);
  s.input_file = nullptr;
  const bool write_failed = std::ferror(s.report_file) != 0;
  const bool close_failed = std::fclose(s.report_file) != 0;
  s.report_file = nullptr;
  if (write_failed || close_failed) {
    std::fprintf(stderr, "gravity: error writing %s\n", s.report_path.c_str());
    status = exit_failure;
  }
  return status;
}

int run(int argc, char* argv[]) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help") return usage(stdout, exit_ok);
    if (a == "--version") {
      std::printf("gravity %s\n", SYZYGY_VERSION);
      return exit_ok;
    }
    if (a == "--quiet") {
      opt.quiet = true;
      continue;
    }
    if (a == "--terms" && i + 1 < argc) {
      opt.terms_dir = argv[++i];
      continue;
    }
    if (a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "gravity: bad option: %s\n", argv[i]);
      return usage(stderr, exit_usage);
    }
    opt.paths.emplace_back(a);
  }

  EphemerisState& s = syzygy::ephemeris_state();
  if (opt.paths.size() >= 2) {
    s.input_path = opt.paths[0];
    s.report_path = opt.paths[1];
  } else {
    std::string word;
    std::printf("\nInput file : ");
    std::fflush(stdout);
    if (syzygy::read_input_word(word)) s.input_path = word;
    std::printf("\nOutput file : ");
    std::fflush(stdout);
    if (syzygy::read_input_word(word)) s.report_path = word;
  }

  const std::string terms = syzygy::find_terms_directory(opt.terms_dir.c_str());
  DataReader in{nullptr};
  try {
    if (const int status = start_up(s, in, terms); status != exit_ok) return status;
  } catch (const syzygy::InputEnded&) {
    // The site could not be had: leave no half-made report behind.
    if (s.report_file != nullptr) {
      std::fclose(s.report_file);
      std::remove(s.report_path.c_str());
    }
    throw;
  }
  std::fputs(column_header, s.report_file);
  const int status = record_loop(s, in, opt, terms);
  const int closed = close_files(s);
  return closed != exit_ok ? closed : status;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "\ngravity: %s\n", e.what());
    return exit_failure;
  }
}
