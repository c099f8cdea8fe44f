// almanac: the library's ephemerides and events from the command line, in UT,
// at a site, as aligned tables or JSON Lines.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "app/almanac/almanac.hpp"
#include "app/almanac/commands.hpp"
#include "app/common/process.hpp"

namespace {

using namespace almanac;

// Prints the help and hands back the status it was given, so callers can return it directly:
// --help writes to standard output with exit_ok, a missing command to standard error with
// exit_usage.
int usage(std::FILE* out, int status) {
  // Built once, on the first call, by concatenating the fixed text around command_help().
  static const std::string text =
      "usage: almanac [--site LAT,LON[,HEIGHT_M]] [--tz ZONE] [--delta-t SECONDS] [--json]\n"
      "               [--terms DIR] [--ephemeris FILE.bsp] [--input-file FILE] COMMAND ARGS\n" +
      command_help() +
      "BODY: sun moon mercury venus mars jupiter saturn uranus neptune pluto (1885-2099).\n"
      "TIME, FROM, TO: YYYY-MM-DD[THH:MM[:SS[.s]]][Z] in UT, or now; years -1999..3000\n"
      "(2000 BC to AD 3000, where Delta-T and the theories are meaningful); Julian\n"
      "calendar to 1582-10-04, Gregorian from 1582-10-15; year 0 is 1 BC.\n"
      "--site: latitude north and longitude east in degrees, height in metres\n"
      "(-500..10000).\n"
      "--tz: a time-zone name (Europe/Oslo, America/New_York) or hours east of UT (-5,\n"
      "+5.5) for local times, with daylight saving, and the local days of rise-set and\n"
      "twilight; JSON keeps instants in UT and adds \"local\" with the offset.\n"
      "--delta-t: TT - UT in seconds for the whole run instead of the built-in table.\n"
      "--json: one JSON object a line, times in UT; angles in degrees.\n"
      "--input-file: more TIME arguments for position, moon, delta-t and time, one a\n"
      "line (lines of at most 1 MiB).\n"
      "--terms: folder of PLANETS.NDX and PLANETS.DAT.\n"
      "--ephemeris: a JPL planetary kernel (SPK file such as de440s.bsp) for every place\n"
      "of position, moon, rise-set, phases, seasons, eclipses, phenomena, physical,\n"
      "satellites, tide and twilight; TIME and ranges must lie within its span (moon:\n"
      "the 40 days after TIME too; phenomena: 29 days either side of the range).\n"
      "moon: new moon, first quarter, full moon and last quarter each name the 24\n"
      "hours centred on their instant; the days between are waxing or waning\n"
      "crescent or gibbous.\n"
      "tide: STEP a decimal number and s, m, h or d, at least 0.1 s (default 1h);\n"
      "--gravimetric-factor D and --tilt-factor G (0..10, default 1: rigid Earth)\n"
      "scale up and north, east.\n"
      "Exit status: 0 done, 1 a failure (unreadable file or terms), 2 a bad command line.\n";
  std::fputs(text.c_str(), out);
  return status;
}

// A whole word as a finite decimal number (sign, digits with at most one
// point, optional exponent: no hexadecimal, inf, nan or blanks), else
// UsageError naming the option.
double number(const std::string& text, const std::string& what) {
  const std::optional<double> v = syzygy::front_end::decimal_word(text);
  if (!v) throw UsageError(what + " '" + text + "': not a number");
  return *v;
}

// Splits the text at commas into at most three parts. For example, "59.9,10.75" gives n = 1 and a
// height of 0, while "59.9,10.75,90" gives n = 2. An empty part, as in "59.9,,90", fails in
// number().
Site parse_site(const std::string& text) {
  const std::string what = "--site";
  std::string parts[3];
  int n = 0;
  for (char c : text) {
    if (c == ',') {
      // The count is checked before parts[n] is appended to, so a third comma throws before the
      // index could reach 3.
      if (++n > 2) throw UsageError(what + " '" + text + "': expects LAT,LON[,HEIGHT_M]");
    } else {
      parts[n] += c;
    }
  }
  // No comma at all means only a latitude was given.
  if (n < 1) throw UsageError(what + " '" + text + "': expects LAT,LON[,HEIGHT_M]");
  Site s{number(parts[0], what), number(parts[1], what), n == 2 ? number(parts[2], what) : 0.0};
  if (std::fabs(s.latitude_deg) > 90)
    throw UsageError(what + " '" + text + "': latitude outside -90..90 degrees");
  // East longitudes are accepted up to 360 as well as down to -180, so 350 and -10 name the same
  // meridian.
  if (s.longitude_deg < -180 || s.longitude_deg > 360)
    throw UsageError(what + " '" + text + "': longitude outside -180..360 degrees");
  if (s.height_m < -500 || s.height_m > 10000)
    throw UsageError(what + " '" + text + "': height outside -500..10000 m");
  return s;
}

// Reads the arguments in one pass. An option that takes a value consumes the next word. The first
// word that is not an option becomes the command and any later ones its arguments, so options may
// also follow the command.
int run(int argc, char* argv[]) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option with a value that comes last in argv fails this test, falls through to the "--"
    // branch and is reported as a bad option or missing value.
    const bool has_value = i + 1 < argc;
    // --help and --version end the run where they stand: options before them have already been
    // parsed and may have thrown, and words after them are never read.
    if (a == "--help") return usage(stdout, exit_ok);
    if (a == "--version") {
      std::printf("almanac %s\n", SYZYGY_VERSION);
      return exit_ok;
    }
    if (a == "--json") {
      opt.json = true;
    } else if (a == "--site" && has_value) {
      opt.site = parse_site(argv[++i]);
    } else if (a == "--tz" && has_value) {
      try {
        opt.tz = syzygy::TimeZone::named(argv[++i]);
      } catch (const syzygy::TimeZoneError& e) {
        // Rethrown as UsageError so that an unknown zone exits with status 2, not 1.
        throw UsageError(a + ": " + e.what());
      }
      opt.has_tz = true;
    } else if (a == "--delta-t" && has_value) {
      opt.delta_t_s = number(argv[++i], a);
      if (std::fabs(*opt.delta_t_s) > 1e6)
        throw UsageError(a + " '" + argv[i] + "': outside -1e6..1e6 seconds");
    } else if ((a == "--gravimetric-factor" || a == "--tilt-factor") && has_value) {
      const double f = number(argv[++i], a);
      if (f < 0 || f > 10) throw UsageError(a + " '" + argv[i] + "': outside 0..10");
      (a == "--tilt-factor" ? opt.tilt_factor : opt.gravimetric_factor) = f;
    } else if (a == "--terms" && has_value) {
      opt.terms_dir = argv[++i];
    } else if (a == "--ephemeris" && has_value) {
      opt.ephemeris = argv[++i];
      // make_sky treats an empty ephemeris string as "no kernel", so an explicitly empty name is
      // refused here rather than silently ignored.
      if (opt.ephemeris.empty()) throw UsageError("--ephemeris: an empty file name");
    } else if (a == "--input-file" && has_value) {
      opt.input_file = argv[++i];
    } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      throw UsageError("bad option or missing value: " + a);
    } else if (opt.command.empty()) {
      opt.command = a;
    } else {
      opt.args.push_back(a);
    }
  }
  // No command word at all gives the help on standard error and status 2.
  if (opt.command.empty()) return usage(stderr, exit_usage);
  if (const Command* c = find_command(opt.command)) {
    // The option-versus-command checks run before the command, so nothing is printed for a command
    // line they reject.
    if (!opt.input_file.empty() && !c->takes_times)
      throw UsageError("--input-file: " + opt.command + " takes no TIME list (only " +
                       time_list_commands() + " read one)");
    if (!opt.ephemeris.empty() && !c->on_kernel)
      throw UsageError("--ephemeris: " + opt.command + " does not run on a kernel (every command that "
                       "computes a place does)");
    // The command's own status; it can be nonzero without an exception.
    return c->run(opt);
  }
  throw UsageError("unknown command '" + opt.command + "' (almanac --help lists them)");
}

// Writes out what standard output still holds; a failed write, now or
// earlier, is reported on standard error and makes the status 1 (a status
// already above 0 is kept).
int finish_output(int status) {
  // errno is cleared first so that a value left over from an earlier call is not reported as the
  // cause of this flush's failure.
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  // ferror also catches a write that failed earlier, even when this final flush succeeds.
  if (flushed && !std::ferror(stdout)) return status;
  syzygy::front_end::print_diagnostic(
      "almanac", std::string("cannot write to standard output: ") +
                     (error != 0 ? std::strerror(error) : "write error"));
  // A usage status of 2 is kept; only a clean run is turned into 1.
  return status == exit_ok ? exit_failure : status;
}

}  // namespace

// Every path, including both exception handlers, ends in finish_output, so buffered output is
// always flushed and a failed write is reported. UsageError is caught first and maps to
// exit_usage; any other std::exception maps to exit_failure.
int main(int argc, char* argv[]) {
  int status;
  try {
    syzygy::reserve_standard_descriptors(syzygy::ClosedOutput::fail);
    status = run(argc, argv);
  } catch (const UsageError& e) {
    syzygy::front_end::print_diagnostic("almanac", e.what());
    status = exit_usage;
  } catch (const std::exception& e) {
    syzygy::front_end::print_diagnostic("almanac", e.what());
    status = exit_failure;
  }
  return finish_output(status);
}
