#include "syzygy/ephem/terms.hpp"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <sys/stat.h>

#include "syzygy/ephem/internal/term_sums.hpp"
#include "syzygy/ephem/internal/terms_digest.hpp"
#include "syzygy/ephem/internal/terms_reader.hpp"

namespace syzygy {

namespace {

// The process-wide default set of slots behind the published cache routines.
struct CacheSlot {
  bool filled = false;
  TermBlock block;
};

// Which files a digest check passed on: device, inode, size, modification
// and change times of the index, terms and digest files. The pair is hashed
// again only when one of them is another file or was written since.
struct FileIdentity {
  dev_t device;
  ino_t inode;
  off_t size;
  long long mtime_s, ctime_s;
  long mtime_ns, ctime_ns;
  bool operator==(const FileIdentity&) const = default;
};
struct PairIdentity {
  FileIdentity index, terms, digest;
  bool operator==(const PairIdentity&) const = default;
};

FileIdentity identity(const struct stat& st) {
  return FileIdentity{st.st_dev, st.st_ino, st.st_size, static_cast<long long>(st.st_mtim.tv_sec),
                      static_cast<long long>(st.st_ctim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec),
                      static_cast<long>(st.st_ctim.tv_nsec)};
}

std::optional<PairIdentity> pair_identity(std::FILE* index, std::FILE* terms, const std::string& digest_path) {
  struct stat a {}, b {}, c {};
  if (::fstat(fileno(index), &a) != 0 || ::fstat(fileno(terms), &b) != 0 || ::stat(digest_path.c_str(), &c) != 0)
    return std::nullopt;
  return PairIdentity{identity(a), identity(b), identity(c)};
}

struct TermCache {
  std::string terms_directory;
  CacheSlot slots[term_slot_count];
  std::optional<PairIdentity> digest_checked;  // the pair whose digests last matched
};

TermCache cache;

void empty_slot(CacheSlot& slot) {
  slot.block = TermBlock{};
  slot.filled = false;
}

}  // namespace

void init_terms_cache(const char* directory) {
  cache.terms_directory = directory != nullptr ? directory : "";
  for (CacheSlot& slot : cache.slots) empty_slot(slot);  // a block still held is released, not lost
}

void load_body_terms(int body) {
  if (body < 0 || body >= term_slot_count) return;
  CacheSlot& slot = cache.slots[body];

  const std::string index_path = cache.terms_directory + "PLANETS.NDX";
  const std::string terms_path = cache.terms_directory + "PLANETS.DAT";
  const std::string digest_path = cache.terms_directory + terms_digest_name;
  const TermsFile index_file = open_terms_file(index_path);
  if (!index_file) std::puts("Index file not found !!!");
  const TermsFile terms_file = open_terms_file(terms_path);
  if (!terms_file) std::puts("Planetary terms file not found !!!");
  if (!index_file || !terms_file) return;  // the slot keeps its state

  // From here on every failure leaves the slot empty.
  empty_slot(slot);
  std::string fault;
  // The layout and finite coefficients only: any pair the format allows is read.
  switch (read_term_block(index_file.get(), terms_file.get(), body, TermsCheck::format, slot.block, &fault)) {
    case TermBlockFault::none: {
      // The block is sound; a pair with a digest file must still match it.
      const auto seen = pair_identity(index_file.get(), terms_file.get(), digest_path);
      if (!seen || seen != cache.digest_checked) {
        const DigestCheck digest =
            check_terms_digest(index_file.get(), index_path, terms_file.get(), terms_path, digest_path);
        if (digest.fault) {
          std::printf("%s !\n", digest.fault->c_str());
          slot.block = TermBlock{};
          cache.digest_checked.reset();
          break;
        }
        // Without a digest file there is nothing to remember: the next load
        // looks for one again.
        if (digest.present) cache.digest_checked = seen;
        else cache.digest_checked.reset();
      }
      slot.filled = true;
      break;
    }
    case TermBlockFault::index_too_short:
      std::printf("Index file too short for body %d !\n", body);
      break;
    case TermBlockFault::negative_count:
      std::printf("Index record of body %d has a negative term count !\n", body);
      break;
    case TermBlockFault::negative_start:
      std::printf("Index record of body %d has a negative start !\n", body);
      break;
    case TermBlockFault::terms_too_short:
      std::printf("Planetary terms file too short for body %d !\n", body);
      break;
    case TermBlockFault::out_of_memory:
      std::puts("Out of memory on planetary terms !");
      break;
    case TermBlockFault::non_finite_term:
    case TermBlockFault::implausible_terms:
      std::printf("%s: terms of body %d refused: %s !\n", terms_path.c_str(), body, fault.c_str());
      break;
  }
}  // closes the terms file, then the index file

void free_body_terms(int body) {
  if (body < 0 || body >= term_slot_count) return;
  empty_slot(cache.slots[body]);
}

void free_all_body_terms() {
  for (CacheSlot& slot : cache.slots) empty_slot(slot);
}

TermSlotView term_slot(int body) {
  if (body < 0 || body >= term_slot_count || !cache.slots[body].filled) return {nullptr, nullptr, 0};
  const TermBlock& b = cache.slots[body].block;
  return {&b.index, b.terms.get(), b.total};
}

}  // namespace syzygy
