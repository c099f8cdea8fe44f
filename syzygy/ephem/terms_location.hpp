#pragma once
// Where the planetary terms files PLANETS.NDX and PLANETS.DAT are looked for.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace syzygy {

/// The outcome of a search for the terms files: the first folder that holds
/// both (as a regular file each), and every folder looked at, in order.
struct TermsLookup {
  std::optional<std::filesystem::path> found;
  std::vector<std::filesystem::path> tried;
};

/// Looks for the terms files. A folder given (non-empty) is the only one
/// tried; else a non-empty environment variable SYZYGY_TERMS_DIR is the only
/// one; else, in order, the working folder ("."), ../share/syzygy beside the
/// running executable (its real path, through /proc/self/exe), then the build
/// tree's folder (when the library was built with one).
TermsLookup locate_terms(const std::filesystem::path& given);

/// Whether folder holds both terms files as regular, readable files.
bool holds_terms(const std::filesystem::path& folder);

/// The prefix to pass to init_terms_cache: directory with a '/' appended when
/// it has none when directory is given (not checked), else the folder
/// locate_terms finds with a '/' appended, or "" for the working folder and
/// when none holds the files (a load then reports them missing).
std::string find_terms_directory(const char* directory);

/// "a, b, c": the folders tried, for a message.
std::string list_folders(const std::vector<std::filesystem::path>& folders);

}  // namespace syzygy
