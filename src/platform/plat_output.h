// plat_output.h - an answer handed to standard output in one piece. Owns nothing.
#pragma once

#include <cstddef>

// Writes the `size` bytes at `text` to standard output, after what its stream holds, as
// that stream writes them: on Windows, while it is a text stream (see
// plat_stdout_as_bytes), each LF as CR LF. There they go to the system in one write,
// where the C runtime would make one of every 2 KB, and under Wine one of every byte of
// the last 4 KB when standard output is a device. 0 when all of it is out, else the
// errno of the failure (ENOSPC, EPIPE, ...).
int plat_write_out(const char* text, size_t size);
