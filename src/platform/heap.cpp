// The heap's pages while a database loads (see plat_heap_loading in platform.h). Built
// into each program that links the optimized allocator, with AMMO_MIMALLOC set there.
#include "platform.h"

#if AMMO_MIMALLOC
#include <mimalloc.h>

#if defined(__linux__)
#include <signal.h>
#include <sys/mman.h>
#if defined(MADV_POPULATE_WRITE)
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#define AMMO_PAGES_AHEAD 1
#endif
#endif

namespace {

// With less than this to load after the file at hand, the heap takes small pages: a
// database takes about four and a half times its files' bytes, so the last 8 MB of files
// fill about the last of the allocator's 32 MB segments, where the pages it leaves partly
// filled are. In pages of 2 MB they took 3.6 MB more at 100 MB of files, in pages of 4 KB
// 0.5 MB more. A tree of one file, or of a few large ones, is loaded in small pages at
// its end as well (in large ones, its last file took up to a whole segment more).
constexpr unsigned long long SMALL_PAGES_BELOW = 8ull << 20;

#if AMMO_PAGES_AHEAD
// The pages ahead: a second thread asks the system for the heap's next pages before the
// loader reaches them. In a virtual machine the first touch of a page of 4 KB costs from
// a third of a microsecond to four (when the host has taken the memory back), and a
// database of 100 MB touches 115,000 of them; the thread takes that off the loading one.
//
// The allocator takes its segments for the database from one range of our own, front to
// back, and the thread fills the range up to a little ahead of where the allocator is:
// never more than four times the bytes still to load, which the database is sure to take
// (it takes four and a half), so the pages it fills are pages the database uses.
constexpr size_t SEGMENT = size_t{32} << 20; // the allocator's segment and alignment
constexpr size_t STEP = size_t{2} << 20;     // the thread's unit of work
constexpr size_t AHEAD = size_t{48} << 20;   // at most this far ahead of the allocator

struct ahead_t {
    char* base = nullptr; // the range, SEGMENT-aligned
    size_t size = 0;
    std::mutex lock;
    std::condition_variable wake;
    size_t done = 0;     // the range's first `done` bytes are in place (under lock)
    size_t target = 0;   // the thread fills up to here, a multiple of STEP (under lock)
    bool stop = false;   // the thread ends (under lock)
    bool small = false;  // the rest of the range is in pages of 4 KB
    std::thread thread;
};

// Created with the range, never freed: the range stays the allocator's to the end.
ahead_t* ahead = nullptr;

void fill(ahead_t* a) {
    std::unique_lock<std::mutex> hold(a->lock);
    for (;;) {
        a->wake.wait(hold, [a] { return a->stop || a->done < a->target; });
        if (a->stop) return;
        const size_t from = a->done;
        const size_t bytes = std::min(STEP, a->target - from);
        hold.unlock();
        // Maps the pages writable as a write would, without touching their bytes, so the
        // allocator may be using them already. A failure leaves them to their first touch.
        madvise(a->base + from, bytes, MADV_POPULATE_WRITE);
        hold.lock();
        a->done = from + bytes;
    }
}

// Reserves the range for a database that has about `bytes_left` still to load and
// starts the thread; leaves everything as it was when the system refuses.
void start_ahead(unsigned long long bytes_left) {
    if (bytes_left > (static_cast<unsigned long long>(PTRDIFF_MAX) >> 4)) return;
    const unsigned long long want = (bytes_left * 5 + AHEAD + SEGMENT - 1) / SEGMENT * SEGMENT;
    const auto size = static_cast<size_t>(want);
    void* map = mmap(nullptr, size + SEGMENT, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (map == MAP_FAILED) return;
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(map) + SEGMENT - 1) & ~uintptr_t{SEGMENT - 1};
    char* base = reinterpret_cast<char*>(aligned);
    madvise(base, size, MADV_HUGEPAGE);
    if (!mi_manage_os_memory(base, size, true, false, true, -1)) {
        munmap(map, size + SEGMENT);
        return;
    }
    ahead = new ahead_t;
    ahead->base = base;
    ahead->size = size;
    // The thread takes no signals: an interruption is the main thread's to handle.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    try {
        ahead->thread = std::thread(fill, ahead);
    } catch (const std::system_error&) {
        // Without the thread the loader touches its pages itself, as it would anyway.
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// Where the allocator is in the range: the place of a block it hands out now. False
// while it still fills a segment it had before the range, which may take up to a segment
// of what is still to load, so that pages filled ahead might never be used.
bool allocator_offset(size_t* offset) {
    void* probe = mi_malloc(64);
    const char* at = static_cast<const char*>(probe);
    mi_free(probe);
    if (at < ahead->base || at >= ahead->base + ahead->size) return false;
    *offset = static_cast<size_t>(at - ahead->base);
    return true;
}

void move_ahead(unsigned long long bytes_left) {
    std::lock_guard<std::mutex> hold(ahead->lock);
    if (ahead->small) return;
    if (bytes_left < SMALL_PAGES_BELOW) {
        // What is left of the range beyond the pages in hand takes small pages, as the
        // allocator's own segments do now.
        ahead->small = true;
        madvise(ahead->base + ahead->target, ahead->size - ahead->target, MADV_NOHUGEPAGE);
        return;
    }
    size_t offset = 0;
    if (!allocator_offset(&offset)) return;
    const size_t reach = static_cast<size_t>(std::min<unsigned long long>(bytes_left * 4, AHEAD));
    const size_t target = std::min(ahead->size, (offset + reach) & ~(STEP - 1));
    if (target <= ahead->target) return;
    ahead->target = target;
    ahead->wake.notify_one();
}
#endif

} // namespace
#endif

void plat_heap_loading(unsigned long long bytes_left) {
#if AMMO_MIMALLOC
    // The option holds for each segment the allocator maps after it is set.
    mi_option_set_enabled(mi_option_large_os_pages, bytes_left >= SMALL_PAGES_BELOW);
#if AMMO_PAGES_AHEAD
    if (!ahead && bytes_left >= SMALL_PAGES_BELOW) start_ahead(bytes_left);
    if (ahead) move_ahead(bytes_left);
#endif
#else
    (void)bytes_left;
#endif
}

void plat_heap_loaded() {
#if AMMO_MIMALLOC && AMMO_PAGES_AHEAD
    if (!ahead || !ahead->thread.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(ahead->lock);
        ahead->stop = true;
    }
    ahead->wake.notify_one();
    ahead->thread.join();
#endif
}
