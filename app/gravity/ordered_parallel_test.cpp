// The ordered parallel stream: order, the bound on items held, stopping on the
// writer's error, exceptions, and the same output for one and several workers.

#include "app/gravity/ordered_parallel.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using gravity::ordered_parallel;

// Counts the items alive at once, to check what the run holds.
struct Counted {
  // Both counters are static and shared by every test; alive rises in each constructor, copies and
  // moves included, and falls in the destructor, so peak counts objects, not distinct values.
  static inline std::atomic<int> alive{0}, peak{0};
  int value;
  explicit Counted(int v) : value(v) { note(); }
  Counted(const Counted& o) : value(o.value) { note(); }
  Counted(Counted&& o) noexcept : value(o.value) { note(); }
  Counted& operator=(const Counted&) = default;
  Counted& operator=(Counted&&) = default;
  ~Counted() { --alive; }
  static void note() {
    const int now = ++alive;
    // Raises peak to now only if now is larger; a failed compare_exchange_weak reloads p with the
    // current peak, so a larger peak stored by another thread ends the loop.
    for (int p = peak; now > p && !peak.compare_exchange_weak(p, now);) {
    }
  }
  // Only called when no Counted is alive, else later destructors would take alive below zero.
  static void reset() { alive = 0, peak = 0; }
};

// Items 0..n-1; the work takes an uneven time, so that later items often
// finish before earlier ones.
std::vector<std::string> run(unsigned threads, std::size_t window, int n) {
  int next = 0;
  std::vector<std::string> out;
  const bool all = ordered_parallel(
      threads, window, [&]() -> std::optional<int> { return next < n ? std::optional(next++) : std::nullopt; },
      [](const int& k) {
        // The delay is (2k mod 13) * 20 microseconds, since 7919 leaves 2 mod 13: item 6 sleeps
        // 240 and item 7 only 20, so 7 usually finishes first.
        std::this_thread::sleep_for(std::chrono::microseconds((k * 7919) % 13 * 20));
        return std::to_string(k * k);
      },
      [&](int& k, std::string& r) {
        out.push_back(std::to_string(k) + ":" + r);
        return true;
      });
  EXPECT_TRUE(all);
  return out;
}

TEST(OrderedParallel, InputOrderAndTheSameOutputForAnyNumberOfWorkers) {
  std::vector<std::string> expected;
  for (int k = 0; k < 300; ++k) expected.push_back(std::to_string(k) + ":" + std::to_string(k * k));
  // Threads 0 and 1 take the serial path, window 0 runs as 1, and window 1000 exceeds the 300
  // items, so the whole stream may be held at once.
  for (const unsigned threads : {0u, 1u, 2u, 4u, 8u})
    for (const std::size_t window : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{64}, std::size_t{1000}})
      EXPECT_EQ(run(threads, window, 300), expected) << threads << " workers, window " << window;
  // An empty stream: the first read ends it with nothing written, and the run still returns true.
  EXPECT_TRUE(run(4, 8, 0).empty());
}

// The calling thread computes beside the workers: never more computations at
// once than the threads asked for, and on one thread the caller's alone.
TEST(OrderedParallel, ComputesOnNoMoreThreadsThanAskedFor) {
  for (const unsigned threads : {1u, 2u, 4u}) {
    // running counts compute calls under way; most keeps its highest value.
    std::atomic<int> running{0}, most{0};
    std::atomic<bool> off_caller{false};
    const std::thread::id caller = std::this_thread::get_id();
    int next = 0;
    ordered_parallel(
        threads, 16, [&]() -> std::optional<int> { return next < 400 ? std::optional(next++) : std::nullopt; },
        [&](const int& k) {
          const int now = ++running;
          for (int m = most; now > m && !most.compare_exchange_weak(m, now);) {
          }
          // With threads 1 everything runs on the caller; with more, the test expects workers to
          // take some items.
          if (std::this_thread::get_id() != caller) off_caller = true;
          std::this_thread::sleep_for(std::chrono::microseconds(k % 7 * 30));
          --running;
          return k;
        },
        [](int&, int&) { return true; });
    // Threads 4 starts three workers, and the caller makes the fourth computing thread.
    EXPECT_LE(most, static_cast<int>(threads)) << threads;
    EXPECT_EQ(off_caller, threads > 1) << threads;
  }
}

TEST(OrderedParallel, HoldsNoMoreThanTheWindow) {
  for (const std::size_t window : {1, 5, 32}) {
    Counted::reset();
    int next = 0, most_in_flight = 0, written = 0;
    ordered_parallel(
        4, window,
        [&]() -> std::optional<Counted> {
          if (next == 2000) return std::nullopt;
          // Items read, this one included, minus items written: what the run holds once this item
          // is placed.
          most_in_flight = std::max(most_in_flight, ++next - written);
          return Counted(next);
        },
        [](const Counted& c) { return Counted(c.value * 2); },
        [&](Counted&, Counted&) { return ++written, true; });
    EXPECT_EQ(written, 2000);
    EXPECT_LE(most_in_flight, static_cast<int>(window)) << window;
    // Each held item with its result, plus the one being read and its result
    // being made in a worker's hands.
    EXPECT_LE(Counted::peak, 2 * static_cast<int>(window) + 4) << window;
    // Zero after the run: the written slots are reset and the ring destroyed, so no item or result
    // outlives the call.
    EXPECT_EQ(Counted::alive, 0);
  }
}

TEST(OrderedParallel, WriterErrorStopsReadingAndWriting) {
  for (const unsigned threads : {1u, 4u}) {
    int next = 0;
    std::vector<int> out;
    const bool all = ordered_parallel(
        threads, 16, [&]() -> std::optional<int> { return next < 1000 ? std::optional(next++) : std::nullopt; },
        [](const int& k) { return k; },
        [&](int& k, int&) {
          out.push_back(k);
          return k != 10;  // the write of item 10 fails
        });
    EXPECT_FALSE(all);
    // Items 0 to 10 in order on either path: eleven writes, the last one refused.
    EXPECT_EQ(out, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << threads;
    EXPECT_LE(next, 10 + 16 + 1) << threads;  // read no further than the window
  }
}

TEST(OrderedParallel, ExceptionsReachTheCallerInOrder) {
  for (const unsigned threads : {1u, 4u}) {
    int next = 0;
    std::vector<int> out;
    auto read = [&]() -> std::optional<int> { return next < 100 ? std::optional(next++) : std::nullopt; };
    auto keep = [&](int& k, int&) { return out.push_back(k), true; };
    EXPECT_THROW(ordered_parallel(threads, 8, read,
                                  [](const int& k) {
                                    if (k == 5) throw std::runtime_error("item 5");
                                    return k;
                                  },
                                  keep),
                 std::runtime_error);
    // Items 0 to 4 are written before the error from item 5 is rethrown, even when later items
    // finished first.
    EXPECT_EQ(out, (std::vector<int>{0, 1, 2, 3, 4})) << threads;

    next = 0;
    out.clear();
    auto failing_read = [&]() -> std::optional<int> {
      // The 21st read throws; how many of items 0 to 19 were written first depends on the threads,
      // so only the bound is checked.
      if (next == 20) throw std::runtime_error("read");
      return next++;
    };
    EXPECT_THROW(ordered_parallel(threads, 8, failing_read, [](const int& k) { return k; }, keep),
                 std::runtime_error);
    EXPECT_LE(out.size(), 20u);

    next = 0;
    EXPECT_THROW(ordered_parallel(threads, 8, read, [](const int& k) { return k; },
                                  [](int& k, int&) -> bool {
                                    // An exception from write itself also reaches the caller,
                                    // after the workers are joined.
                                    if (k == 3) throw std::runtime_error("write");
                                    return true;
                                  }),
                 std::runtime_error);
  }
}

}  // namespace
