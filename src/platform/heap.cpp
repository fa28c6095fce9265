// The heap's pages while a database loads (see plat_heap_loading in platform.h). Built
// into each program that links the optimized allocator, with AMMO_MIMALLOC set there.
#include "platform.h"

#if AMMO_MIMALLOC
#include <mimalloc.h>

namespace {

// With less than this to load after the file at hand, the heap takes small pages: a
// database takes about four and a half times its files' bytes, so the last 8 MB of files
// fill about the last of the allocator's 32 MB segments, where the pages it leaves partly
// filled are. In pages of 2 MB they took 3.6 MB more at 100 MB of files, in pages of 4 KB
// 0.5 MB more. A tree of one file, or of a few large ones, is loaded in small pages at
// its end as well (in large ones, its last file took up to a whole segment more).
constexpr unsigned long long SMALL_PAGES_BELOW = 8ull << 20;

} // namespace
#endif

void plat_heap_loading(unsigned long long bytes_left) {
#if AMMO_MIMALLOC
    // The option holds for each segment the allocator maps after it is set.
    mi_option_set_enabled(mi_option_large_os_pages, bytes_left >= SMALL_PAGES_BELOW);
#else
    (void)bytes_left;
#endif
}
