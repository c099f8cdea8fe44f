#include "syzygy/ephem/terms.hpp"

#include "syzygy/ephem/terms_check.hpp"

#include <bit>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

namespace syzygy {

// The records are read straight from the files into memory: this needs a
// little-endian host with IEEE doubles and records without padding.
static_assert(std::endian::native == std::endian::little, "terms files are little-endian");
static_assert(std::numeric_limits<double>::is_iec559);
static_assert(sizeof(TermSeriesEntry) == 4 && sizeof(TermIndexRecord) == 72);
static_assert(sizeof(PeriodicTerm) == 24);
static_assert(std::is_trivially_copyable_v<TermIndexRecord> && std::is_trivially_copyable_v<PeriodicTerm>);

namespace {

constexpr int slot_count = 9;

struct TermSlot {
  bool filled = false;
  TermIndexRecord index{};
  std::unique_ptr<PeriodicTerm[]> terms;
  int total = 0;
};

struct TermCache {
  std::string terms_directory;
  TermSlot slots[slot_count];
};

TermCache cache;

void empty_slot(TermSlot& slot) {
  slot.terms.reset();
  slot.total = 0;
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

void load_body_terms(int body) {
  if (body < 0 || body >= slot_count) return;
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

  TermIndexRecord index;
  if (std::fseek(index_file.get(), 72L * body, SEEK_SET) != 0 ||
      std::fread(&index, sizeof index, 1, index_file.get()) != 1) {
    std::printf("Index file too short for body %d !\n", body);
    return;
  }
  const int start = index.series[0].start;
  int total = 0;  // at most 18 x 32767
  for (const TermSeriesEntry& e : index.series) {
    if (e.count < 0) {
      std::printf("Index record of body %d has a negative term count !\n", body);
      return;
    }
    total += e.count;
  }
  if (start < 0) {
    std::printf("Index record of body %d has a negative start !\n", body);
    return;
  }

  long terms_bytes = -1;
  if (std::fseek(terms_file.get(), 0, SEEK_END) == 0) terms_bytes = std::ftell(terms_file.get());
  if (terms_bytes < 0 || (static_cast<long>(start) + total) * 24L > terms_bytes) {
    std::printf("Planetary terms file too short for body %d !\n", body);
    return;
  }

  std::unique_ptr<PeriodicTerm[]> block(new (std::nothrow) PeriodicTerm[total > 0 ? total : 1]);
  if (!block) {
    std::puts("Out of memory on planetary terms !");
    return;
  }
  if (std::fseek(terms_file.get(), 24L * start, SEEK_SET) != 0 ||
      std::fread(block.get(), sizeof(PeriodicTerm), static_cast<std::size_t>(total), terms_file.get()) !=
          static_cast<std::size_t>(total)) {
    std::printf("Planetary terms file too short for body %d !\n", body);
    return;
  }

  if (const auto fault = check_term_slot(index, block.get(), total)) {
    std::printf("%s: terms of body %d refused: %s !\n", terms_path.c_str(), body, fault->c_str());
    return;
  }

  slot.index = index;
  slot.terms = std::move(block);
  slot.total = total;
  slot.filled = true;
}  // closes the terms file, then the index file

void free_body_terms(int body) {
  if (body < 0 || body >= slot_count) return;
  empty_slot(cache.slots[body]);
}

void free_all_body_terms() {
  for (TermSlot& slot : cache.slots) empty_slot(slot);
}

TermSlotView term_slot(int body) {
  if (body < 0 || body >= slot_count || !cache.slots[body].filled) return {nullptr, nullptr, 0};
  const TermSlot& slot = cache.slots[body];
  return {&slot.index, slot.terms.get(), slot.total};
}

}  // namespace syzygy
