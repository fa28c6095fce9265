// internal.h - helpers shared by the files of the LTX module; not part of its API.
#pragma once

#include <cstddef>

// Reports "ERROR: out of memory" on standard error and ends the program with status 1.
[[noreturn]] void ltx_out_of_memory();

// calloc that never returns null: when memory runs out the program ends with
// "ERROR: out of memory" on standard error and status 1.
void* ltx_alloc(size_t count, size_t size);

// A new NUL-terminated copy of the first `len` bytes of `text`, allocated exactly.
char* ltx_copy_text(const char* text, size_t len);
