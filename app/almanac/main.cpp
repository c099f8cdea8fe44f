// almanac: for each date, the Sun's and the Moon's apparent geocentric places,
// the Moon's illuminated fraction and the principal phases of its lunation.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "syzygy/syzygy.hpp"

namespace {

constexpr int exit_ok = 0, exit_failure = 1, exit_usage = 2;
constexpr syzygy::BodyId earth = syzygy::slot_earth;
using syzygy::km_per_au;
constexpr int hours_precision = 5;      // 12h30m45.0s
constexpr int degrees_precision = 4;    // +48°30'45"

struct Options {
  std::string input;               // --input-file
  std::string terms_dir;           // --terms
  std::vector<std::string> dates;  // dates on the command line
};

int usage(std::FILE* out, int status) {
  std::fprintf(out,
               "usage: almanac [--terms DIR] [--input-file FILE] [DATE ...]\n"
               "  For each DATE (YYYY.MMDD, further digits the day's fraction; dynamical\n"
               "  time), the Sun's and the Moon's apparent geocentric right ascension,\n"
               "  declination and distance, the Moon's illuminated fraction, and the\n"
               "  phases of its lunation. --input-file reads one date a line.\n"
               "  --terms DIR  folder of PLANETS.NDX and PLANETS.DAT (default: the working\n"
               "               folder, then the one the build or installation put them in)\n");
  return status;
}


// Parses a whole word as a YYYY.MMDD date.
bool parse_date(const std::string& word, double& ymd) {
  char* end = nullptr;
  ymd = std::strtod(word.c_str(), &end);
  return end != word.c_str() && *end == '\0' && std::isfinite(ymd);
}

void print_instant(double jde) {
  syzygy::DateTime t;
  syzygy::calendar_from_jd(jde, t);
  syzygy::print_date(syzygy::CalendarDate{t.year, t.month, t.day});
  std::printf(" %02d:%02d", t.hour, t.minute);
}

// Prints the almanac of one date; false when the Earth's terms could not be read.
bool print_almanac(double ymd, const std::string& terms) {
  using namespace syzygy;
  CalendarDate date;
  split_date(ymd, date);
  const double jd = julian_day(date);
  const double T = julian_centuries(jd);
  double dpsi, deps;
  nutation(T, dpsi, deps);
  const double eps0 = mean_obliquity(T), eps = eps0 + deps;

  SphericalCoord sun;
  init_terms_cache(terms.c_str());
  load_body_terms(earth);
  sun_geocentric(T, earth, sun);
  free_body_terms(earth);
  free_all_body_terms();
  if (std::isnan(sun.radius)) return false;
  double sun_ra, sun_dec;
  ecliptic_to_equatorial(sun.longitude + dpsi, sun.latitude, eps, sun_ra, sun_dec);
  annual_aberration(T, eps0, aberration_with_eccentricity, sun_ra, sun_dec);

  SphericalCoord moon;
  moon_position(T, moon);
  double moon_ra, moon_dec;
  ecliptic_to_equatorial(moon.longitude + dpsi, moon.latitude, eps, moon_ra, moon_dec);
  // Illuminated fraction from the elongation and the two distances.
  const double R = sun.radius * km_per_au;
  const double psi = std::acos(std::cos(moon.latitude) * std::cos(moon.longitude - sun.longitude));
  const double i = std::atan2(R * std::sin(psi), moon.radius - R * std::cos(psi));
  const double k = (1 + std::cos(i)) / 2;

  std::printf("%.4f  JD %.4f  Delta-T %.1f s\n", ymd, jd, delta_t(T));
  std::printf("  Sun   RA ");
  print_hours(sun_ra, hours_precision);
  std::printf("  Dec ");
  print_degrees(sun_dec, degrees_precision);
  std::printf("  %.6f AU\n  Moon  RA ", sun.radius);
  print_hours(moon_ra, hours_precision);
  std::printf("  Dec ");
  print_degrees(moon_dec, degrees_precision);
  std::printf("  %.1f km  illuminated %.3f\n  Lunation: first quarter ", moon.radius, k);
  print_instant(moon_phase(jd, phase_first_quarter));
  std::printf(", full ");
  print_instant(moon_phase(jd, phase_full_moon));
  std::printf(", last quarter ");
  print_instant(moon_phase(jd, phase_last_quarter));
  std::printf(", new ");
  print_instant(moon_phase(jd, phase_new_moon));
  std::printf(" TT\n");
  return true;
}

int run(int argc, char* argv[]) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help") return usage(stdout, exit_ok);
    if (a == "--version") {
      std::printf("almanac %s\n", SYZYGY_VERSION);
      return exit_ok;
    }
    if (a == "--input-file" && i + 1 < argc) {
      opt.input = argv[++i];
      continue;
    }
    if (a == "--terms" && i + 1 < argc) {
      opt.terms_dir = argv[++i];
      continue;
    }
    double ymd;
    if (a.size() > 1 && a[0] == '-' && !parse_date(argv[i], ymd)) {
      std::fprintf(stderr, "almanac: bad option or missing value: %s\n", argv[i]);
      return usage(stderr, exit_usage);
    }
    opt.dates.emplace_back(a);
  }
  if (opt.input.empty() && opt.dates.empty()) return usage(stderr, exit_usage);

  const std::string terms = syzygy::find_terms_directory(opt.terms_dir.c_str());
  int status = exit_ok;
  const auto one = [&](const std::string& text, const std::string& where) {
    double ymd;
    if (!parse_date(text, ymd)) {
      std::fprintf(stderr, "%s: not a date (YYYY.MMDD): %s\n", where.c_str(), text.c_str());
      status = exit_failure;
      return true;
    }
    if (print_almanac(ymd, terms)) return true;
    std::fprintf(stderr, "almanac: the planetary terms could not be read\n");
    status = exit_failure;
    return false;
  };
  for (const std::string& d : opt.dates)
    if (!one(d, "almanac")) return status;
  if (!opt.input.empty()) {
    std::ifstream in(opt.input);
    if (!in) {
      std::fprintf(stderr, "almanac: cannot open %s: %s\n", opt.input.c_str(), std::strerror(errno));
      return exit_failure;
    }
    std::string line;
    for (long line_no = 1; std::getline(in, line); ++line_no) {
      const std::size_t first = line.find_first_not_of(" \t\r");
      if (first == std::string::npos || line[first] == '#') continue;  // blank or comment
      const std::size_t last = line.find_last_not_of(" \t\r");
      if (!one(line.substr(first, last - first + 1), opt.input + ":" + std::to_string(line_no)))
        return status;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "almanac: %s\n", e.what());
    return exit_failure;
  }
}
