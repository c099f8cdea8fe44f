// gravity: for every record of a dated data file, the combined pull of the Sun
// and the Moon at the observing site, as a vector in the local horizontal frame,
// written to a report file and to the console.

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "syzygy/syzygy.hpp"

namespace {

using syzygy::EphemerisState;

constexpr int exit_ok = 0, exit_failure = 1, exit_usage = 2;
constexpr double days_per_hour = 0.041666666666666664;   // 1/24
constexpr double prompt_scale = 1.000000000000001;       // as applied to console answers

constexpr const char* column_header = "date\th locale\tF(N)\tAz(rad)\tAlt(rad)\tFz\tFx\tFy";

struct Options {
  std::vector<std::string> paths;  // data file, report file
};

int usage(std::FILE* out, int status) {
  std::fprintf(out,
               "usage: gravity [DATA_FILE REPORT_FILE]\n"
               "  Writes, for every record of DATA_FILE, the Sun's and the Moon's combined\n"
               "  pull at the site to REPORT_FILE and to the console. Without both paths,\n"
               "  asks for them.\n"
               "  --help     this text\n"
               "  --version  the version\n");
  return status;
}

// Reads one line by the data file's line rule: every character up to the next
// line feed into text (the line feed not stored, a carriage return kept), then
// the line feed and all white space after it are consumed. An empty line (or
// the end of the file) converts nothing: text is left as it was and the reading
// position stays where it is. Returns whether a line was read.
bool read_line(std::FILE* in, std::string& text) {
  int ch = std::fgetc(in);
  if (ch == EOF) return false;
  if (ch == '\n') {
    std::ungetc(ch, in);
    return false;
  }
  text.clear();
  while (ch != EOF && ch != '\n') {
    text.push_back(static_cast<char>(ch));
    ch = std::fgetc(in);
  }
  if (ch == '\n') {
    while ((ch = std::fgetc(in)) != EOF && std::isspace(ch)) {
    }
    if (ch != EOF) std::ungetc(ch, in);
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

// Opens the data file and the report, reads the site (or asks for it) and
// writes the banner and titles to the console and the report. Returns
// exit_ok, or the status to end the run with after its message.
int start_up(EphemerisState& s) {
  s.input_file = std::fopen(s.input_path.c_str(), "rb");
  if (s.input_file == nullptr) {
    std::printf("\n%s does not exist.", s.input_path.c_str());
    return exit_failure;
  }
  s.report_file = std::fopen(s.report_path.c_str(), "w");
  if (s.report_file == nullptr) {
    std::fprintf(stderr, "gravity: cannot create %s: %s\n", s.report_path.c_str(),
                 std::strerror(errno));
    return exit_failure;
  }

  read_line(s.input_file, s.line_text);
  double lat = 0, lon = 0, zone = 0;
  if (scan_header(s.line_text, lat, lon, zone, s.site_note) > 2) {
    // Header values get the console answers' scale, so that dd.mmss such as
    // 48.3 split as written (48 deg 30') rather than one unit low.
    s.latitude = syzygy::dms_to_radians(lat * prompt_scale);
    s.longitude = syzygy::dms_to_radians(lon * prompt_scale);
    s.time_zone = zone * days_per_hour;
    read_line(s.input_file, s.line_text);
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

// Closes both files; the status says whether the report was written in full.
int close_files(EphemerisState& s) {
  std::fclose(s.input_file);
  s.input_file = nullptr;
  const bool write_failed = std::ferror(s.report_file) != 0;
  const bool close_failed = std::fclose(s.report_file) != 0;
  s.report_file = nullptr;
  if (write_failed || close_failed) {
    std::fprintf(stderr, "gravity: error writing %s\n", s.report_path.c_str());
    return exit_failure;
  }
  return exit_ok;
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
    if (a.size() > 1 && a[0] == '-' && a != "-") {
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

  try {
    if (const int status = start_up(s); status != exit_ok) return status;
  } catch (const syzygy::InputEnded&) {
    // The site could not be had: leave no half-made report behind.
    if (s.report_file != nullptr) {
      std::fclose(s.report_file);
      std::remove(s.report_path.c_str());
    }
    throw;
  }
  std::fputs(column_header, s.report_file);
  return close_files(s);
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
