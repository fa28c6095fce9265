// fault_shim - a library preloaded (LD_PRELOAD) into the tool by the fault-injection
// tests, making chosen file operations fail the way a broken disk or a denied access
// would. Each fault is set by an environment variable naming the end of a path; without
// the variables every call passes through unchanged.
//   AMMO_FAULT_OPEN_READ=SUFFIX    fopen for reading of such a path fails with EACCES
//   AMMO_FAULT_OPEN_WRITE=SUFFIX   fopen for writing of such a path fails with EACCES
//   AMMO_FAULT_READ=SUFFIX         reading a stream opened on such a path fails with EIO
//   AMMO_FAULT_READ_AFTER=N          once N bytes have been read (default 0)
//   AMMO_FAULT_RENAME_FROM=SUFFIX  renameat2, rename and link from such a path fail
//                                  with EACCES
// glibc's stdio reads through its own internal read, which no preloaded read() reaches,
// so a read fault replaces the stream by one whose read function fails
// (fopencookie); stdio then handles the failure as that of any read(2).
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Whether `path` ends with the text of the environment variable `name`.
bool path_matches(const char* name, const char* path) {
    const char* suffix = std::getenv(name);
    if (!suffix || !*suffix || !path) return false;
    const size_t len = std::strlen(path);
    const size_t suffix_len = std::strlen(suffix);
    return len >= suffix_len && std::strcmp(path + len - suffix_len, suffix) == 0;
}

template <typename F> F next_function(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// A file read through a stream that fails once `remaining` bytes have been delivered.
struct failing_read_t {
    int fd;
    size_t remaining;
};

ssize_t failing_read(void* cookie, char* buf, size_t size) {
    auto* file = static_cast<failing_read_t*>(cookie);
    if (file->remaining == 0) {
        errno = EIO;
        return -1;
    }
    const ssize_t n = read(file->fd, buf, size < file->remaining ? size : file->remaining);
    if (n > 0) file->remaining -= static_cast<size_t>(n);
    return n;
}

int failing_close(void* cookie) {
    auto* file = static_cast<failing_read_t*>(cookie);
    const int result = close(file->fd);
    std::free(file);
    return result;
}

FILE* open_failing_read(const char* path) {
    const char* after = std::getenv("AMMO_FAULT_READ_AFTER");
    const int fd = open(path, O_RDONLY);
    if (fd < 0) return nullptr;
    auto* file = static_cast<failing_read_t*>(std::malloc(sizeof(failing_read_t)));
    if (!file) {
        close(fd);
        errno = ENOMEM;
        return nullptr;
    }
    file->fd = fd;
    file->remaining = after ? std::strtoul(after, nullptr, 10) : 0;
    const cookie_io_functions_t functions{failing_read, nullptr, nullptr, failing_close};
    FILE* stream = fopencookie(file, "r", functions);
    if (!stream) failing_close(file);
    return stream;
}

// Whether a rename or link from `from` is to fail; sets errno when it is.
bool rename_fails(const char* from) {
    if (!path_matches("AMMO_FAULT_RENAME_FROM", from)) return false;
    errno = EACCES;
    return true;
}

} // namespace

extern "C" {

FILE* fopen(const char* path, const char* mode) {
    const bool writes = std::strpbrk(mode, "wa+") != nullptr;
    if (path_matches(writes ? "AMMO_FAULT_OPEN_WRITE" : "AMMO_FAULT_OPEN_READ", path)) {
        errno = EACCES;
        return nullptr;
    }
    if (!writes && path_matches("AMMO_FAULT_READ", path)) return open_failing_read(path);
    static const auto next = next_function<decltype(&fopen)>("fopen");
    return next(path, mode);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) noexcept {
    if (rename_fails(from)) return -1;
    static const auto next = next_function<decltype(&renameat2)>("renameat2");
    return next(from_dir, from, to_dir, to, flags);
}

int rename(const char* from, const char* to) noexcept {
    if (rename_fails(from)) return -1;
    static const auto next = next_function<decltype(&rename)>("rename");
    return next(from, to);
}

int link(const char* from, const char* to) noexcept {
    if (rename_fails(from)) return -1;
    static const auto next = next_function<decltype(&link)>("link");
    return next(from, to);
}

} // extern "C"
