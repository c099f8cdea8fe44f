#include "syzygy/ephem/terms.hpp"

#include <cstdio>
#include <memory>
#include <string>

namespace syzygy {

namespace {

// The process-wide default set of slots behind the published cache routines.
struct TermSlot {
  bool filled = false;
  PlanetTerms::Block block;
};

struct TermCache {
  std::string terms_directory;
  TermSlot slots[term_slot_count];
};

TermCache cache;

void empty_slot(TermSlot& slot) {
  slot.block = PlanetTerms::Block{};
  slot.filled = false;
}

// Closes a file on every path out of load_body_terms.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

void init_terms_cache(const char* directory) {
  cache.terms_directory = directory != nullptr ? directory : "";
  for (TermSlot& slot : cache.slots) empty_slot(slot);  // a block still held is released, not lost
}

namespace {
bool holds_terms(const std::string& prefix) {
  for (const char* name : {"PLANETS.NDX", "PLANETS.DAT"}) {
    const File f(std::fopen((prefix + name).c_str(), "rb"));
    if (!f) return false;
  }
  return true;
}
}  // namespace

std::string find_terms_directory(const char* directory) {
  if (directory != nullptr && *directory != '\0') {
    const std::string d = directory;
    return d.back() == '/' ? d : d + '/';
  }
  if (holds_terms("")) return "";
  for (const std::string d : {SYZYGY_BUILD_TERMS_DIR, SYZYGY_INSTALL_TERMS_DIR})
    if (holds_terms(d + '/')) return d + '/';
  return "";
}

void load_body_terms(int body) {
  if (body < 0 || body >= term_slot_count) return;
  TermSlot& slot = cache.slots[body];

  const std::string index_path = cache.terms_directory + "PLANETS.NDX";
  const std::string terms_path = cache.terms_directory + "PLANETS.DAT";
  File index_file(std::fopen(index_path.c_str(), "rb"));
  if (!index_file) std::puts("Index file not found !!!");
  File terms_file(std::fopen(terms_path.c_str(), "rb"));
  if (!terms_file) std::puts("Planetary terms file not found !!!");
  if (!index_file || !terms_file) return;  // the slot keeps its state

  // Unbuffered: the index record and the block are each read with one system
  // read straight into place, with no copy through a stream buffer.
  std::setvbuf(index_file.get(), nullptr, _IONBF, 0);
  std::setvbuf(terms_file.get(), nullptr, _IONBF, 0);
  // From here on every failure leaves the slot empty.
  empty_slot(slot);
  switch (read_term_block(index_file.get(), terms_file.get(), body, slot.block)) {
    case TermBlockFault::none:
      slot.filled = true;
      break;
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
  }
}  // closes the terms file, then the index file

void free_body_terms(int body) {
  if (body < 0 || body >= term_slot_count) return;
  empty_slot(cache.slots[body]);
}

void free_all_body_terms() {
  for (TermSlot& slot : cache.slots) empty_slot(slot);
}

TermSlotView term_slot(int body) {
  if (body < 0 || body >= term_slot_count || !cache.slots[body].filled) return {nullptr, nullptr, 0};
  const PlanetTerms::Block& b = cache.slots[body].block;
  return {&b.index, b.terms.get(), b.total};
}

}  // namespace syzygy
