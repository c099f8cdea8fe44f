#pragma once
// almanac: the table of commands, each with its name, its usage entry for
// --help and its handler, and what --help and the dispatch derive from it.

#include <cstdio>
#include <span>
#include <string>

#include "app/almanac/almanac.hpp"

namespace almanac {

/// One command of almanac.
struct Command {
  const char* name;
  const char* synopsis;     // its arguments, after the name: "BODY TIME..."
  const char* description;  // the help text; '\n' starts a continuation line
  const char* example;      // one complete command line
  int (*run)(const Options&);
  bool takes_times;  // a TIME list, which --input-file extends
  bool on_kernel;    // its places come from --ephemeris when given
};

/// Every command, in the order --help lists them.
std::span<const Command> commands();

/// The command named name, or nullptr.
const Command* find_command(const std::string& name);

/// The "Commands (example each):" block of --help: per command, the name and
/// synopsis in a 30-column field after two spaces, the description (its
/// continuation lines indented to that column), then the example indented by six.
std::string command_help();

/// The names of the commands that read a TIME list, as an English list:
/// "position, moon, delta-t and time".
std::string time_list_commands();

}  // namespace almanac
