#pragma once
// A stream computed on worker threads and written in its own order.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace gravity {

/// Reads items with read() on the calling thread until it returns an empty
/// optional, computes compute(item) for each on `threads` threads (threads - 1
/// workers, and the calling thread whenever the item it is to write next is
/// not done and another waits to be computed), and hands item and result to
/// write(item, result) on the calling thread, in the order the items were
/// read. At most `window` items are held at a time (read and not yet written,
/// with their results), whatever the length of the stream.
///
/// Returns true once every item read has been written, false as soon as write
/// returns false: nothing is read or written after that, and the items still
/// held are dropped. An exception from read, compute or write ends the run the
/// same way and is rethrown on the calling thread; one from compute surfaces
/// when its item's turn to be written comes, after the items before it have
/// been written. Every worker has been joined when the function returns or throws.
///
/// With threads <= 1 each item is read, computed and written in turn on the
/// calling thread, with the same results in the same order. compute must be
/// safe to call concurrently on distinct items; read and write are only ever
/// called from the calling thread. window 0 is taken as 1.
template <class Read, class Compute, class Write>
bool ordered_parallel(unsigned threads, std::size_t window, Read read, Compute compute, Write write) {
  using Item = typename std::invoke_result_t<Read&>::value_type;
  using Result = std::invoke_result_t<Compute&, const Item&>;
  static_assert(std::is_convertible_v<std::invoke_result_t<Write&, Item&, Result&>, bool>,
                "write(item, result) returns whether to go on");

  if (threads <= 1) {
    while (std::optional<Item> item = read()) {
      Result result = compute(std::as_const(*item));
      if (!write(*item, result)) return false;
    }
    return true;
  }
  window = std::max<std::size_t>(window, 1);

  // A slot to a cache line (64 bytes) at least, so that a thread filling one
  // does not take the line of the next from another.
  struct alignas(64) Slot {
    std::optional<Item> item;
    std::optional<Result> result;
    std::exception_ptr error;
    bool done = false;
  };
  std::vector<Slot> ring(window);
  std::mutex mutex;
  std::condition_variable work_ready, item_done;
  // Sequence numbers: items below `read_count` have been placed in the ring,
  // below `claimed` taken by a computing thread, below `written` written and
  // released. read_count and written change on the calling thread only, under
  // the mutex. A thread is woken only when it sleeps and has something to do:
  // `idle` workers wait for an item, and the calling thread waits for item
  // `awaited` when `writer_waits`.
  std::size_t read_count = 0, claimed = 0, written = 0;
  std::size_t idle = 0, awaited = 0;
  bool writer_waits = false;
  bool stop = false;

  // Computes the item of sequence number seq, claimed under the mutex; the
  // slot is the claimer's alone until it is marked done.
  auto compute_slot = [&](Slot& slot) {
    try {
      slot.result.emplace(compute(std::as_const(*slot.item)));
    } catch (...) {
      slot.error = std::current_exception();
    }
  };
  auto work = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      while (!stop && claimed == read_count) {
        ++idle;
        work_ready.wait(lock);
        --idle;
      }
      if (stop) return;
      const std::size_t seq = claimed++;
      Slot& slot = ring[seq % window];
      lock.unlock();
      compute_slot(slot);
      lock.lock();
      slot.done = true;
      if (writer_waits && seq == awaited) item_done.notify_one();
    }
  };

  // Stops and joins the workers on every way out, exceptions included.
  struct Crew {
    std::mutex& mutex;
    bool& stop;
    std::condition_variable& work_ready;
    std::vector<std::thread> threads;
    ~Crew() {
      {
        std::lock_guard lock(mutex);
        stop = true;
      }
      work_ready.notify_all();
      for (std::thread& t : threads) t.join();
    }
  } crew{mutex, stop, work_ready, {}};
  // The calling thread computes too, whenever the item it is to write next is
  // not done and another is waiting: threads - 1 workers beside it, so that
  // the computing threads are no more than asked for.
  const std::size_t workers = std::min<std::size_t>(threads - 1, window);
  crew.threads.reserve(workers);
  for (std::size_t k = 0; k < workers; ++k) crew.threads.emplace_back(work);

  bool at_end = false;
  for (;;) {
    while (!at_end && read_count - written < window) {
      std::optional<Item> item = read();
      if (!item) {
        at_end = true;
        break;
      }
      bool wake;
      {
        std::lock_guard lock(mutex);
        ring[read_count % window].item = std::move(item);
        ++read_count;
        wake = idle > 0;
      }
      if (wake) work_ready.notify_one();
    }
    if (written == read_count) return true;  // at the end, everything written

    Slot& slot = ring[written % window];
    {
      std::unique_lock lock(mutex);
      while (!slot.done) {
        if (claimed < read_count) {  // compute an item rather than wait
          const std::size_t seq = claimed++;
          Slot& other = ring[seq % window];
          lock.unlock();
          compute_slot(other);
          lock.lock();
          other.done = true;
          continue;
        }
        writer_waits = true;
        awaited = written;
        item_done.wait(lock);
        writer_waits = false;
      }
    }
    if (slot.error) std::rethrow_exception(slot.error);
    const bool go_on = write(*slot.item, *slot.result);
    {
      std::lock_guard lock(mutex);
      slot = Slot{};
      ++written;
    }
    if (!go_on) return false;
  }
}

}  // namespace gravity
