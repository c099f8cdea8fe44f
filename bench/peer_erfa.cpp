// The gravity program's job written directly on ERFA, as a yardstick for its
// speed: reads a gravity data file (site header, titles line, records) and
// writes, for every record, the summed pull of the Sun and the Moon at the
// site in the local horizontal frame (z toward the zenith, x toward the south,
// y toward the west, newtons) to the output file and to standard output.
//
//   peer_erfa [--parts] DATA_FILE OUTPUT_FILE
//
// Per record: the Universal Time is the local time minus the zone; the Moon
// is taken at that instant plus the record's extra hours. The instants serve
// as TT and UT1 alike (no Delta T), as the program does. The Sun from
// eraEpv00 (its direction corrected for annual aberration with eraAb), the
// Moon from eraMoon98, both rotated to the true equator and equinox of date
// with eraPmat76, eraNut80 and eraNumat (one rotation per distinct instant);
// the apparent sidereal time from eraGmst82 and the equation of the equinoxes
// dpsi cos(eps); the site from eraGd2gc on WGS84. Prints the records and the
// CPU seconds on standard error; with --parts, also the CPU time per record of
// each part (Earth, Moon, precession-nutation, each timed again on its own
// over the same instants after the run) and of the rest (reading, the
// arithmetic of the site and the pull, formatting and writing).

#include <erfa.h>
#include <erfam.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr double sun_force_constant = 8.004e44;      // G M_sun M_earth, N m^2
constexpr double moon_force_constant = 2.953476e37;  // G M_moon M_earth, N m^2
constexpr double metres_per_au = ERFA_DAU;

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// With --parts, the records' instants (Julian Days: the Sun's, the Moon's),
// for timing each part again on its own after the run.
bool timing_parts = false;
std::vector<std::array<double, 2>> instants;
volatile double kept;  // a result of each timed call, so that none is left out

// dd.mmss (or hh.mmss) to decimal degrees (hours), sign kept.
double packed_to_decimal(double v) {
  const double a = std::fabs(v);
  const long long units = std::llround(a * 10000);  // ddmmss
  const double d = double(units / 10000) + double(units / 100 % 100) / 60 + double(units % 100) / 3600;
  return v < 0 ? -d : d;
}

struct Closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
struct LineFree {
  void operator()(char** line) const { std::free(*line); }
};

// The site in the local frame: geodetic latitude and east longitude (radians)
// and its Earth-fixed position (metres).
struct Site {
  double lat, lon;
  double xyz[3];
};

// The true-of-date rotation (precession and nutation) and the apparent
// sidereal time at one instant.
struct Orientation {
  double rnp[3][3];
  double gast;
};

Orientation orientation_at(double jd) {
  Orientation o{};
  double dpsi, deps, rp[3][3], rn[3][3];
  eraNut80(jd, 0, &dpsi, &deps);
  const double eps = eraObl80(jd, 0);
  eraPmat76(jd, 0, rp);
  eraNumat(eps, dpsi, deps, rn);
  eraRxr(rn, rp, o.rnp);
  o.gast = eraAnp(eraGmst82(jd, 0) + dpsi * std::cos(eps));
  return o;
}

// The pull (newtons) at the site of a body at the geocentric position p (AU,
// GCRS axes), in the local frame x south, y west, z up.
// (ERFA takes its inputs as non-const arrays: the site and orientation are copies.)
void add_pull(Site site, Orientation o, double p_au[3], double constant, double f[3]) {
  double tod[3], site_tod[3], r_site[3][3];
  eraRxp(o.rnp, p_au, tod);
  eraIr(r_site);
  eraRz(-o.gast, r_site);  // Earth-fixed to true of date
  eraRxp(r_site, site.xyz, site_tod);
  double top[3];
  for (int i = 0; i < 3; ++i) top[i] = tod[i] * metres_per_au - site_tod[i];
  // Back to Earth-fixed axes, then east, north, up.
  double fixed[3], r_fixed[3][3];
  eraIr(r_fixed);
  eraRz(o.gast, r_fixed);
  eraRxp(r_fixed, top, fixed);
  const double sl = std::sin(site.lon), cl = std::cos(site.lon);
  const double sb = std::sin(site.lat), cb = std::cos(site.lat);
  const double e = -sl * fixed[0] + cl * fixed[1];
  const double n = -sb * cl * fixed[0] - sb * sl * fixed[1] + cb * fixed[2];
  const double u = cb * cl * fixed[0] + cb * sl * fixed[1] + sb * fixed[2];
  const double r = std::sqrt(e * e + n * n + u * u);
  const double k = constant / (r * r) / r;
  f[0] += -n * k;
  f[1] += -e * k;
  f[2] += u * k;
}

// Times each part on its own over the run's instants, as the run calls it
// (the Earth at the Sun's instant, the Moon at its own, one rotation per
// distinct instant), and prints the CPU time per record of each and of the
// rest (site, pull, reading, formatting, writing): the run's total less them.
void print_parts(double run_cpu) {
  double t0 = cpu_seconds();
  for (const auto& jd : instants) {
    double pvh[2][3], pvb[2][3];
    eraEpv00(jd[0], 0, pvh, pvb);
    kept = pvh[0][0];
  }
  const double earth = cpu_seconds() - t0;
  t0 = cpu_seconds();
  for (const auto& jd : instants) {
    double pv[2][3];
    eraMoon98(jd[1], 0, pv);
    kept = pv[0][0];
  }
  const double moon = cpu_seconds() - t0;
  t0 = cpu_seconds();
  for (const auto& jd : instants) {
    kept = orientation_at(jd[0]).gast;
    if (jd[1] != jd[0]) kept = orientation_at(jd[1]).gast;
  }
  const double rotation = cpu_seconds() - t0;
  const double us = 1e6 / double(instants.size());
  std::fprintf(stderr,
               "peer_erfa parts per record: Earth %.2f us, Moon %.2f us, precession-nutation %.2f us, "
               "rest (I/O and arithmetic) %.2f us\n",
               earth * us, moon * us, rotation * us, (run_cpu - earth - moon - rotation) * us);
}

int run(const char* data_path, const char* output_path) {
  const std::unique_ptr<std::FILE, Closer> in_file(std::fopen(data_path, "r"));
  std::FILE* const in = in_file.get();
  if (in == nullptr) {
    std::fprintf(stderr, "peer_erfa: cannot open %s: %s\n", data_path, std::strerror(errno));
    return 1;
  }
  std::FILE* out = std::fopen(output_path, "w");
  if (out == nullptr) {
    std::fprintf(stderr, "peer_erfa: cannot create %s: %s\n", output_path, std::strerror(errno));
    return 1;
  }
  const std::unique_ptr<std::FILE, Closer> out_file(out);
  static char out_buffer[1 << 18], console_buffer[1 << 18];
  std::setvbuf(out, out_buffer, _IOFBF, sizeof out_buffer);
  std::setvbuf(stdout, console_buffer, _IOFBF, sizeof console_buffer);

  char* line = nullptr;  // getline's buffer, freed on every way out
  size_t capacity = 0;
  const std::unique_ptr<char*, LineFree> line_owner(&line);
  double lat = 0, lon_west = 0, zone = 0;
  if (getline(&line, &capacity, in) < 0 ||
      std::sscanf(line, "%*s %lf %*s %lf %*s %lf", &lat, &lon_west, &zone) != 3) {
    std::fprintf(stderr, "peer_erfa: %s:1: no site header\n", data_path);
    return 1;
  }
  if (getline(&line, &capacity, in) < 0) {  // titles
    std::fprintf(stderr, "peer_erfa: %s: no titles line\n", data_path);
    return 1;
  }
  Site site{};
  site.lat = packed_to_decimal(lat) * ERFA_DD2R;
  site.lon = -packed_to_decimal(lon_west) * ERFA_DD2R;
  eraGd2gc(ERFA_WGS84, site.lon, site.lat, 0.0, site.xyz);

  const double start = cpu_seconds();
  long records = 0, line_number = 2;
  while (getline(&line, &capacity, in) >= 0) {
    ++line_number;
    char* p = line;
    char* end = nullptr;
    const long date = std::strtol(p, &end, 10);
    if (end == p) continue;
    p = end;
    const double hour = std::strtod(p, &end);
    if (end == p) continue;
    p = end;
    const double extra = std::strtod(p, &end);
    if (end == p) {
      std::fprintf(stderr, "peer_erfa: %s:%ld: not a record\n", data_path, line_number);
      continue;
    }
    const int year = date / 10000 > 99 ? int(date / 10000) : 1900 + int(date / 10000);
    double djm0, djm;
    if (eraCal2jd(year, int(date / 100 % 100), int(date % 100), &djm0, &djm) != 0) {
      std::fprintf(stderr, "peer_erfa: %s:%ld: bad date\n", data_path, line_number);
      continue;
    }
    const double jd_sun = djm0 + djm + (packed_to_decimal(hour) - zone) / 24;
    const double jd_moon = jd_sun + extra / 24;
    if (timing_parts) instants.push_back({jd_sun, jd_moon});

    // The Sun: the Earth's heliocentric and barycentric positions and
    // velocities, the direction corrected for aberration.
      double pvh[2][3], pvb[2][3];
    eraEpv00(jd_sun, 0, pvh, pvb);
      double sun[3], dist, unit[3], v[3], apparent[3];
    eraSxp(-1, pvh[0], sun);
    eraPn(sun, &dist, unit);
    eraSxp(ERFA_AULT / ERFA_DAYSEC, pvb[1], v);
    const double bm1 = std::sqrt(1 - eraPm(v) * eraPm(v));
    eraAb(unit, v, dist, bm1, apparent);
    eraSxp(dist, apparent, sun);

      double moon_pv[2][3];
    eraMoon98(jd_moon, 0, moon_pv);
  
    const Orientation at_sun = orientation_at(jd_sun);
    const Orientation at_moon = jd_moon == jd_sun ? at_sun : orientation_at(jd_moon);
    double f[3] = {0, 0, 0};
    add_pull(site, at_sun, sun, sun_force_constant, f);
    add_pull(site, at_moon, moon_pv[0], moon_force_constant, f);
    const double magnitude = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    const double altitude = std::asin(f[2] / magnitude), azimuth = std::atan2(f[1], f[0]);

    char text[256];
    const int n = std::snprintf(text, sizeof text, "%ld\t%8.4f\t%g\t%g\t%g\t%g\t%g\t%g\n", date, hour, magnitude,
                                azimuth, altitude, f[2], f[0], f[1]);
    const std::size_t size = n < 0 ? 0 : std::size_t(n) < sizeof text ? std::size_t(n) : sizeof text - 1;
    std::fwrite(text, 1, size, out);
    std::fwrite(text, 1, size, stdout);
    ++records;
  }
  const bool failed = std::ferror(in) != 0 || std::fflush(out) != 0 || std::ferror(out) != 0 ||
                      std::fflush(stdout) != 0;
  if (failed) {
    std::fprintf(stderr, "peer_erfa: a read or a write failed\n");
    return 1;
  }
  const double cpu = cpu_seconds() - start;
  std::fprintf(stderr, "peer_erfa: %ld records in %.3f s CPU\n", records, cpu);
  if (timing_parts && records > 0) print_parts(cpu);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--parts") == 0) {
    timing_parts = true;
    first = 2;
  }
  if (argc - first != 2) {
    std::fprintf(stderr, "usage: peer_erfa [--parts] DATA_FILE OUTPUT_FILE\n");
    return 2;
  }
  return run(argv[first], argv[first + 1]);
}
