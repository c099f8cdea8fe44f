#pragma once
// The planetary terms the records are computed on: the PLANETS.NDX /
// PLANETS.DAT pair of a folder, read once and read again only when either file
// is no longer the one read (another device, inode, size or modification time).

#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>

#include "syzygy/ephem/planet_terms.hpp"

namespace gravity {

class TermsWatch {
 public:
  /// Reads the pair in folder with every check of PlanetTerms::load
  /// (TermsCheck::plausible, and PLANETS.SUM when there is one).
  /// Throws syzygy::TermsError naming the file at fault.
  explicit TermsWatch(std::filesystem::path folder);

  /// The line to say when the terms held were read without a digest file
  /// (syzygy::missing_digest_notice), the first time only: nothing when they
  /// matched one or the line was given before.
  std::optional<std::string> digest_notice();

  /// Looks at both files (two stat calls) and reads the pair again when
  /// either changed since it was read. Returns whether it read them; throws
  /// syzygy::TermsError naming the file when a file is gone or the new pair
  /// cannot be read or fails the checks (the terms held stay the old ones).
  bool refresh();

  /// The terms last read. Copies share them and stay valid after a refresh.
  const syzygy::PlanetTerms& terms() const { return terms_; }

 private:
  struct Identity {
    dev_t device;
    ino_t inode;
    off_t size;
    long long mtime_s;
    long mtime_ns;
    bool operator==(const Identity&) const = default;
  };
  struct Pair {
    Identity index, terms;
    bool operator==(const Pair&) const = default;
  };
  Pair identify() const;
  static syzygy::PlanetTerms read(const std::filesystem::path& folder);

  std::filesystem::path folder_, index_path_, terms_path_;
  Pair seen_;
  syzygy::PlanetTerms terms_;
  bool noticed_ = false;  // digest_notice gave its line
};

}  // namespace gravity
