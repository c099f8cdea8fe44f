#include "app/gravity/terms_watch.hpp"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>


namespace gravity {

namespace {

// The identity of one file; throws TermsError naming it when stat fails.
template <class Identity>
Identity identity_of(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0)
    throw syzygy::TermsError(file.string() + ": " + std::strerror(errno));
  return Identity{st.st_dev, st.st_ino, st.st_size, static_cast<long long>(st.st_mtim.tv_sec),
                  static_cast<long>(st.st_mtim.tv_nsec)};
}

}  // namespace

TermsWatch::Pair TermsWatch::identify() const {
  return Pair{identity_of<Identity>(index_path_), identity_of<Identity>(terms_path_)};
}

// The library's loader makes every check (structure, each slot's content and
// distance at J2000.0, the digests when there is a digest file).
syzygy::PlanetTerms TermsWatch::read(const std::filesystem::path& folder) {
  return syzygy::PlanetTerms::load(folder, syzygy::TermsCheck::plausible);
}

std::optional<std::string> TermsWatch::digest_notice() {
  if (noticed_ || terms_.digest_checked()) return std::nullopt;
  noticed_ = true;
  return syzygy::missing_digest_notice(folder_);
}

// The identities are taken before the files are read: a change while they
// are read is seen at the next refresh.
TermsWatch::TermsWatch(std::filesystem::path folder)
    : folder_(std::move(folder)),
      index_path_(folder_ / "PLANETS.NDX"),
      terms_path_(folder_ / "PLANETS.DAT"),
      seen_(identify()),
      terms_(read(folder_)) {}

bool TermsWatch::refresh() {
  const Pair now = identify();
  if (now == seen_) return false;
  terms_ = read(folder_);
  seen_ = now;
  return true;
}

}  // namespace gravity
