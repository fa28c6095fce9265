// prefetch.h - a hint that memory is about to be read, so that the processor starts
// loading it while other work goes on. It never faults and changes no result: where the
// compiler offers no such hint it is nothing.
#pragma once

#if defined(_MSC_VER) && !defined(__clang__) && (defined(_M_X64) || defined(_M_IX86))
#include <xmmintrin.h>
#endif

// Starts loading the cache line at `address` (any address, null included) for a read.
inline void plat_prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    _mm_prefetch(static_cast<const char*>(address), _MM_HINT_T0);
#else
    static_cast<void>(address);
#endif
}
