// almanac: the table of commands. A command is a file defining its handler
// (int cmd_NAME(const Options&) in namespace almanac) and one entry below.

#include "app/almanac/commands.hpp"

#include <cstring>

namespace almanac {
namespace {

// X(handler, name, synopsis, description, example, takes_times, on_kernel),
// in the order --help lists them. The handler is declared from its entry.
#define ALMANAC_COMMANDS(X)                                                                       \
  X(cmd_position, "position", "BODY TIME...",                                                    \
    "apparent geocentric place; altitude and azimuth with --site",                                \
    "almanac --site 51.4779,-0.0015 position moon 2024-04-08T18:00", true, true)                  \
  X(cmd_phases, "phases", "FROM TO", "lunar phases in [FROM, TO)",                                \
    "almanac phases 2024-04-01 2024-05-01", false, true)                                          \
  X(cmd_moon, "moon", "TIME...",                                                                  \
    "phase, lit fraction, age, distance, next phases; with\n"                                     \
    "--site altitude, azimuth, next moonrise and moonset",                                        \
    "almanac --site 59.91,10.75 moon 2024-01-14T18:00", true, true)                               \
  X(cmd_seasons, "seasons", "FROM_YEAR [TO_YEAR]", "equinoxes and solstices",                     \
    "almanac seasons 2024", false, true)                                                          \
  X(cmd_eclipses, "eclipses", "FROM TO", "solar and lunar eclipses; with --site, as seen there",  \
    "almanac --site 32.78,-96.8 eclipses 2024-01-01 2025-01-01", false, true)                     \
  X(cmd_rise_set, "rise-set", "BODY FROM [TO]",                                                   \
    "rising, transit and setting at --site, one row a local day",                                 \
    "almanac --site 38.9,-77.03 --tz -4 rise-set sun 2024-04-08 2024-04-15", false, true)         \
  X(cmd_phenomena, "phenomena", "PLANET FROM TO", "conjunctions, oppositions, greatest elongations", \
    "almanac phenomena venus 2024-01-01 2026-01-01", false, true)                                 \
  X(cmd_physical, "physical", "BODY TIME", "sun, moon, mars, jupiter, saturn: disk and rings",    \
    "almanac physical sun 1992-10-13", false, true)                                               \
  X(cmd_satellites, "satellites", "TIME", "Io, Europa, Ganymede, Callisto: X, Y in Jupiter radii", \
    "almanac satellites 1992-12-16", false, true)                                                 \
  X(cmd_delta_t, "delta-t", "TIME...", "Delta-T = TT - UT, seconds",                              \
    "almanac delta-t 1900-01-01 2024-01-01", true, false)                                         \
  X(cmd_time, "time", "TIME...", "JD (UT), JDE (TT), Delta-T, mean and apparent sidereal time",   \
    "almanac time now", true, false)                                                              \
  X(cmd_twilight, "twilight", "FROM [TO]",                                                        \
    "civil, nautical, astronomical twilight at --site, a row a local day",                        \
    "almanac --site 59.91,10.75 --tz Europe/Oslo twilight 2024-04-02", false, true)               \
  X(cmd_tide, "tide", "FROM TO [STEP]",                                                           \
    "tide-generating acceleration at --site, nm/s^2, every STEP",                                 \
    "almanac --site 50.0,8.0,200 tide 2024-04-08 2024-04-09 30m", false, true)                  \
  /* a new command: one X(...) line above this one, its handler in a file of its own */

}  // namespace

// Each table entry expands to a declaration of its handler, in namespace almanac and outside the
// anonymous namespace, so it matches the definition in the handler's own file; the table takes the
// handler's address, so an entry whose handler is not built fails at link time.
#define ALMANAC_DECLARE(handler, ...) int handler(const Options& opt);
ALMANAC_COMMANDS(ALMANAC_DECLARE)
#undef ALMANAC_DECLARE

namespace {

// Moves the handler from first place in the X list to fifth, because the braced initializer must
// follow Command's member order: name, synopsis, description, example, run, takes_times,
// on_kernel.
#define ALMANAC_ENTRY(handler, name, synopsis, description, example, times, kernel) \
  {name, synopsis, description, example, handler, times, kernel},
// The array keeps the X-list order, and that one order serves commands(), find_command's scan and
// the --help listing.
constexpr Command table[] = {ALMANAC_COMMANDS(ALMANAC_ENTRY)};
#undef ALMANAC_ENTRY
#undef ALMANAC_COMMANDS

// Width of the "NAME SYNOPSIS" field. A head of 30 or more characters is followed by a single
// space instead of padding, so its description starts past the column.
constexpr std::size_t name_field = 30;  // columns of "NAME SYNOPSIS" in --help

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const Command> commands() { return table; }

// Linear, exact and case-sensitive search. The first entry with the name wins, so a duplicate name
// would never be reached.
const Command* find_command(const std::string& name) {
  for (const Command& c : table)
    if (name == c.name) return &c;
  return nullptr;
}

std::string command_help() {
  std::string out = "Commands (example each):\n";
  for (const Command& c : table) {
    std::string head = std::string(c.name) + " " + c.synopsis;
    // Pads the head to the field. "rise-set BODY FROM [TO]" has 23 characters and gets 7 spaces; a
    // head that already fills the field gets one space.
    head.append(head.size() < name_field ? name_field - head.size() : 1, ' ');
    out += "  " + head;
    // Walks the description one '\n'-separated piece at a time. The first piece follows the head,
    // and each later piece is indented under it.
    for (const char* p = c.description;;) {
      const char* end = std::strchr(p, '\n');
      out.append(p, end ? end : p + std::strlen(p));
      out += '\n';
      if (!end) break;
      p = end + 1;
      // 2 + name_field spaces: the two leading spaces plus the 30-column head, so a continuation
      // line starts where the first description line did.
      out.append(2 + name_field, ' ');
    }
    out += "      " + std::string(c.example) + "\n";
  }
  return out;
}

std::string time_list_commands() {
  // The array is sized to the whole table, so it holds every takes_times entry; n counts how many
  // are filled.
  std::string names[std::size(table)];
  std::size_t n = 0;
  for (const Command& c : table)
    if (c.takes_times) names[n++] = c.name;
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    // Puts no separator before the first name, " and " before the last and ", " otherwise. One
    // name stands alone, two read "a and b", and the current table gives "position, moon, delta-t
    // and time".
    if (i > 0) out += i + 1 == n ? " and " : ", ";
    out += names[i];
  }
  return out;
}

}  // namespace almanac
