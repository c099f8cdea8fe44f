// The terms loaders on arbitrary files: the input is split into PLANETS.NDX
// and PLANETS.DAT at the point its first two bytes give and written with a
// PLANETS.SUM that matches them (so that the content checks decide); every
// slot is loaded into the term cache and, when filled, evaluated; the
// standalone check reads the same pair; and PlanetTerms::load, the loading path
// of almanac and the Python module, reads it whole (a TermsError is a refusal)
// and evaluates every slot when it accepts. The input is also read as a digest
// file's text.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "syzygy/ephem/internal/terms_digest.hpp"
#include "syzygy/ephem/internal/term_sums.hpp"
#include "syzygy/ephem/internal/terms_check.hpp"
#include "syzygy/ephem/internal/terms_reader.hpp"
#include "syzygy/syzygy.hpp"

namespace {

const std::string& folder() {
  static const std::string dir = [] {
    // In memory when the system offers it: the files are rewritten for every input.
    char in_memory[] = "/dev/shm/syzygy-terms-fuzz-XXXXXX";
    char on_disk[] = "/tmp/syzygy-terms-fuzz-XXXXXX";
    const char* d = mkdtemp(in_memory);
    if (d == nullptr) d = mkdtemp(on_disk);
    if (d == nullptr) std::abort();
    return std::string(d) + "/";
  }();
  static const bool removed_at_exit = [] {
    std::atexit([] { std::filesystem::remove_all(dir); });
    return true;
  }();
  (void)removed_at_exit;
  return dir;
}

void write(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t rest = size - 2;
  const std::size_t split = (static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8) %
                            (rest + 1);
  const std::uint8_t* ndx = data + 2;
  const std::uint8_t* dat = data + 2 + split;
  write(folder() + "PLANETS.NDX", ndx, split);
  write(folder() + "PLANETS.DAT", dat, rest - split);
  auto hex = [](const std::uint8_t* p, std::size_t n) {
    return syzygy::sha256_hex(std::string_view(reinterpret_cast<const char*>(p), n));
  };
  const std::string sum = syzygy::terms_digest_text(hex(ndx, split), hex(dat, rest - split));
  write(folder() + "PLANETS.SUM", reinterpret_cast<const std::uint8_t*>(sum.data()), sum.size());
  (void)syzygy::parse_terms_digest(std::string_view(reinterpret_cast<const char*>(data), size));

  // The loader prints its complaints on standard output: keep them out of the log.
  std::fflush(stdout);
  static std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
  (void)quiet;
  syzygy::init_terms_cache(folder().c_str());
  for (int body = 0; body < syzygy::term_slot_count; ++body) {
    syzygy::load_body_terms(body);
    if (syzygy::term_slot(body).terms != nullptr) {
      syzygy::SphericalCoord r;
      syzygy::terms_heliocentric(body, 0.0, r);
      syzygy::terms_heliocentric(body, 0.24, r);
    }
    syzygy::free_body_terms(body);
    (void)syzygy::check_terms_files(folder(), body);
  }
  syzygy::free_all_body_terms();

  try {
    const syzygy::PlanetTerms terms = syzygy::PlanetTerms::load(folder());
    for (int slot = 0; slot < syzygy::term_slot_count; ++slot) {
      (void)terms.heliocentric(slot, 0.0);
      (void)terms.heliocentric(slot, -0.24);
    }
  } catch (const syzygy::TermsError&) {
  }
  return 0;
}
