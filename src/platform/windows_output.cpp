// Standard output on Windows in few, large writes; see plat_output.h.
#include "plat_files.h"
#include "plat_output.h"
#include "windows_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <io.h>

namespace {

// `text` as a text stream writes it: every LF as CR LF, whatever is before it.
std::string with_cr_lf(const char* text, size_t size) {
    std::string out;
    out.reserve(size + size / 16);
    for (const char* end = text + size; text != end;) {
        const char* lf = std::find(text, end, '\n');
        out.append(text, lf);
        if (lf == end)
            break;
        out += "\r\n";
        text = lf + 1;
    }
    return out;
}

// Writes all `size` bytes to the descriptor in as few calls as it takes; 0 or the errno.
int write_all(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        const unsigned piece = static_cast<unsigned>(std::min<size_t>(size, 1u << 30));
        errno = 0;
        const int wrote = _write(fd, bytes, piece);
        if (wrote <= 0)
            return plat_failure_errno();
        bytes += wrote;
        size -= static_cast<size_t>(wrote);
    }
    return 0;
}

} // namespace

int plat_write_out(const char* text, size_t size) {
    if (std::fflush(stdout) != 0)
        return plat_failure_errno();
    const int fd = _fileno(stdout);
    // The stream's own translation writes in 2 KB pieces; the bytes go out as they are
    // and the mode comes back after.
    const int mode = _setmode(fd, _O_BINARY);
    if (mode == -1) // no descriptor: the stream reports it as before
        return std::fwrite(text, 1, size, stdout) == size ? 0 : plat_failure_errno();
    int error = 0;
    if (mode & _O_TEXT) {
        const std::string lines = with_cr_lf(text, size);
        error = write_all(fd, lines.data(), lines.size());
    } else {
        error = write_all(fd, text, size);
    }
    _setmode(fd, mode);
    return error;
}

void buffer_stdout_device() {
    // The C runtime leaves standard output unbuffered on any device, which makes one write
    // of each message and, under Wine, of each byte of one, with a request to the
    // console driver each. A console shows what a run does as it goes; a file's buffer
    // serves the others.
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_CHAR)
        return;
    static char buffer[64 * 1024];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}
