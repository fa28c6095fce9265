// plat_heap.h - the heap's pages while a database loads (heap.cpp, built into each
// program that links the optimized allocator). Owns the second thread that maps pages
// ahead, from plat_heap_loading until plat_heap_loaded.
#pragma once

// Sets the heap up for what a database is still to load: call before each file with the
// bytes of the files after it. Where the optimized build's allocator is linked,
// the memory it maps while much is left comes in pages of 2 MB where the system gives
// them, so that one page fault makes room for what 512 of 4 KB pages did (a large
// database of small records otherwise spends a fifth of its loading time in the kernel's
// faults); the last megabytes load into pages of 4 KB, so that the pages the allocator
// leaves partly filled at the end hold no more memory than they use. On Linux a second
// thread maps the heap's next pages while a file loads, as far ahead as the bytes still
// to load are sure to fill. Does nothing with the system's allocator.
void plat_heap_loading(unsigned long long bytes_left);

// Ends what plat_heap_loading set going: call once the database is loaded or its load
// has failed. The heap's pages stay as they are.
void plat_heap_loaded();
