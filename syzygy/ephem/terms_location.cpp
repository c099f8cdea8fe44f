/*
 * Finds the folder that holds the planetary terms pair PLANETS.NDX and PLANETS.DAT. holds_terms
 * tests one folder. locate_terms passes candidate folders to it in a fixed order of precedence,
 * records each folder it looks at, and stops at the first one that holds the pair.
 * find_terms_directory turns that result into a path prefix ending in '/', and list_folders joins
 * the folders tried into one string for a message.
 */
#include "syzygy/ephem/terms_location.hpp"

#include <cstdlib>
#include <fstream>
#include <system_error>

#ifndef SYZYGY_BUILD_TERMS_DIR
// With this empty default, try_folder skips the build-tree candidate, because it ignores empty
// paths.
#define SYZYGY_BUILD_TERMS_DIR ""
#endif

namespace syzygy {

bool holds_terms(const std::filesystem::path& folder) {
  for (const char* name : {"PLANETS.NDX", "PLANETS.DAT"}) {
    const std::filesystem::path p = folder / name;
    std::error_code ec;
    // The error_code overload does not throw, so a missing path simply fails; a folder named
    // PLANETS.NDX also fails here.
    if (!std::filesystem::is_regular_file(p, ec)) return false;
    // Existing is not enough: each file must also open for reading.
    if (!std::ifstream(p, std::ios::binary).good()) return false;
  }
  return true;
}

namespace {

// The installed data folder: ../share/syzygy from the executable's folder;
// empty when the executable's path cannot be had.
std::filesystem::path install_folder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return (exe.parent_path() / ".." / "share" / "syzygy").lexically_normal();
}

}  // namespace

TermsLookup locate_terms(const std::filesystem::path& given) {
  TermsLookup r;
  auto try_folder = [&r](const std::filesystem::path& d) {
    // Once a folder is found, later candidates are neither tried nor added to tried, so tried
    // always ends at the folder that was found.
    if (d.empty() || r.found) return;
    r.tried.push_back(d);
    if (holds_terms(d)) r.found = d;
  };
  if (!given.empty()) {
    try_folder(given);
    return r;
  }
  const char* env = std::getenv("SYZYGY_TERMS_DIR");
  if (env != nullptr && *env != '\0') {
    try_folder(env);
    return r;
  }
  try_folder(".");
  try_folder(install_folder());
  try_folder(SYZYGY_BUILD_TERMS_DIR);
  return r;
}

std::string find_terms_directory(const char* directory) {
  if (directory != nullptr && *directory != '\0') {
    const std::string d = directory;
    return d.back() == '/' ? d : d + '/';
  }
  const TermsLookup r = locate_terms({});
  // The working folder maps to "", so the file names are opened relative to the current directory;
  // no result also gives "".
  if (!r.found || *r.found == ".") return "";
  const std::string d = r.found->string();
  return d.back() == '/' ? d : d + '/';
}

std::string list_folders(const std::vector<std::filesystem::path>& folders) {
  std::string s;
  for (const std::filesystem::path& d : folders) {
    if (!s.empty()) s += ", ";
    s += d.string();
  }
  return s;
}

}  // namespace syzygy
