// Standard output on POSIX systems, where the stream's own writes are already large;
// see plat_output.h.
#include "plat_files.h"
#include "plat_output.h"

#include <cstdio>

int plat_write_out(const char* text, size_t size) {
    return std::fwrite(text, 1, size, stdout) == size ? 0 : plat_failure_errno();
}
