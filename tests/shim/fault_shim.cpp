// fault_shim - a library preloaded (LD_PRELOAD) into the tool by the fault-injection
// tests, making chosen file operations fail the way a broken disk or a denied access
// would, or ending the process at a chosen one the way a kill or a crash would. Each
// fault is set by an environment variable naming the end of a path (a final "*" stands
// for any rest of the file name: "b.ltx.tmp*"); without the variables every call passes
// through unchanged.
//   AMMO_FAULT_OPEN_READ=SUFFIX    fopen or open for reading of such a path fails with
//                                  EACCES
//   AMMO_FAULT_OPEN_WRITE=SUFFIX   fopen or open for writing of such a path fails with
//                                  EACCES
//   AMMO_FAULT_READ=SUFFIX         reading a stream opened on such a path fails with EIO
//   AMMO_FAULT_READ_AFTER=N          once N bytes have been read (default 0)
//   AMMO_FAULT_READ_SKIP=N         the first N fopen calls for reading of a path that the
//                                  two variables above name pass (the load's), later ones
//                                  fail (the rewrite's)
//   AMMO_FAULT_RENAME_FROM=SUFFIX  renameat2, rename and link from such a path fail
//                                  with EACCES
//   AMMO_FAULT_NO_LINKS=1          link fails with EPERM, as on a file system without
//                                  hard links
//   AMMO_FAULT_SYNC=SUFFIX         fsync of a file open on such a path fails with EIO
//   AMMO_KILL_AT=N                 the Nth file operation (open, fopen, fdopen, fclose,
//                                  fflush, link, rename, unlink, fsync, fchmod, fchown,
//                                  sync_file_range) is done, then the process gets the
//                                  signal AMMO_KILL_SIGNAL (default SIGKILL)
//   AMMO_KILL_ON=SUFFIX            the same after the first open of such a path, or the
//                                  first link that makes one
//   AMMO_KILL_THEN=SIGNAL          and right after that signal this one, as a second
//                                  Ctrl+C or a SIGTERM after it would come
// glibc's stdio reads through its own internal read, which no preloaded read() reaches,
// so a read fault replaces the stream by one whose read function fails
// (fopencookie); stdio then handles the failure as that of any read(2).
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether `path` ends with the text of the environment variable `name`.
bool path_matches(const char* name, const char* path) {
    const char* suffix = std::getenv(name);
    if (!suffix || !*suffix || !path) return false;
    const size_t len = std::strlen(path);
    size_t suffix_len = std::strlen(suffix);
    if (suffix[suffix_len - 1] != '*')
        return len >= suffix_len && std::strcmp(path + len - suffix_len, suffix) == 0;
    // "b.ltx.tmp*": the text, then anything up to the end of the file name.
    --suffix_len;
    const char* base = std::strrchr(path, '/');
    for (const char* p = base ? base : path; *p; ++p)
        if (std::strncmp(p, suffix, suffix_len) == 0) return std::strchr(p + suffix_len, '/') == nullptr;
    return false;
}

// Sends the chosen signal, and the second one when there is one.
void send_signals() {
    const char* sig = std::getenv("AMMO_KILL_SIGNAL");
    raise(sig ? static_cast<int>(std::strtol(sig, nullptr, 10)) : SIGKILL);
    if (const char* then = std::getenv("AMMO_KILL_THEN")) raise(static_cast<int>(std::strtol(then, nullptr, 10)));
}

// Counts one file operation, done, and sends the chosen signal at the chosen count.
void counted() {
    static long calls = 0;
    static const char* at = std::getenv("AMMO_KILL_AT");
    if (!at || ++calls != std::strtol(at, nullptr, 10)) return;
    send_signals();
}

// After an open of `path`: the signal when it is the path that AMMO_KILL_ON names.
void opened(const char* path) {
    static bool sent = false;
    if (!sent && path_matches("AMMO_KILL_ON", path)) {
        sent = true;
        send_signals();
    }
    counted();
}

// Whether an open with `flags` of `path` is to fail; sets errno when it is.
bool open_fails(const char* path, int flags) {
    const bool writes = (flags & O_ACCMODE) != O_RDONLY;
    if (!path_matches(writes ? "AMMO_FAULT_OPEN_WRITE" : "AMMO_FAULT_OPEN_READ", path)) return false;
    errno = EACCES;
    return true;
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
    bool skipped = false;
    if (!writes && (path_matches("AMMO_FAULT_OPEN_READ", path) || path_matches("AMMO_FAULT_READ", path))) {
        static unsigned long reads = 0;
        const char* skip = std::getenv("AMMO_FAULT_READ_SKIP");
        skipped = reads++ < (skip ? std::strtoul(skip, nullptr, 10) : 0);
    }
    if (!skipped && path_matches(writes ? "AMMO_FAULT_OPEN_WRITE" : "AMMO_FAULT_OPEN_READ", path)) {
        errno = EACCES;
        return nullptr;
    }
    FILE* stream;
    if (!skipped && !writes && path_matches("AMMO_FAULT_READ", path)) {
        stream = open_failing_read(path);
    } else {
        static const auto next = next_function<decltype(&fopen)>("fopen");
        stream = next(path, mode);
    }
    opened(path);
    return stream;
}

// open and open64 are one function on 64-bit systems; both names are taken, and both
// pass through here to the next definition of `name`.
int open_through(const char* name, const char* path, int flags, mode_t mode) {
    if (open_fails(path, flags)) return -1;
    const auto next = next_function<int (*)(const char*, int, ...)>(name);
    const int fd = next(path, flags, mode);
    opened(path);
    return fd;
}

// The mode argument, present only when the call creates a file.
#define AMMO_OPEN_MODE(flags)                                                                \
    mode_t mode = 0;                                                                         \
    if ((flags) & (O_CREAT | O_TMPFILE)) {                                                   \
        va_list args;                                                                        \
        va_start(args, flags);                                                               \
        mode = static_cast<mode_t>(va_arg(args, int));                                       \
        va_end(args);                                                                        \
    }

int open(const char* path, int flags, ...) {
    AMMO_OPEN_MODE(flags)
    return open_through("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    AMMO_OPEN_MODE(flags)
    return open_through("open64", path, flags, mode);
}

FILE* fdopen(int fd, const char* mode) noexcept {
    static const auto next = next_function<decltype(&fdopen)>("fdopen");
    FILE* stream = next(fd, mode);
    counted();
    return stream;
}

int fclose(FILE* stream) {
    static const auto next = next_function<decltype(&fclose)>("fclose");
    const int result = next(stream);
    counted();
    return result;
}

int fflush(FILE* stream) {
    static const auto next = next_function<decltype(&fflush)>("fflush");
    const int result = next(stream);
    if (stream) counted();
    return result;
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) noexcept {
    if (rename_fails(from)) return -1;
    static const auto next = next_function<decltype(&renameat2)>("renameat2");
    const int result = next(from_dir, from, to_dir, to, flags);
    counted();
    return result;
}

int rename(const char* from, const char* to) noexcept {
    if (rename_fails(from)) return -1;
    static const auto next = next_function<decltype(&rename)>("rename");
    const int result = next(from, to);
    counted();
    return result;
}

int link(const char* from, const char* to) noexcept {
    if (rename_fails(from)) return -1;
    if (std::getenv("AMMO_FAULT_NO_LINKS")) {
        errno = EPERM;
        return -1;
    }
    static const auto next = next_function<decltype(&link)>("link");
    const int result = next(from, to);
    opened(to);
    return result;
}

int unlink(const char* path) noexcept {
    static const auto next = next_function<decltype(&unlink)>("unlink");
    const int result = next(path);
    counted();
    return result;
}

int fsync(int fd) {
    char link_name[64], path[4096];
    std::snprintf(link_name, sizeof link_name, "/proc/self/fd/%d", fd);
    const ssize_t len = readlink(link_name, path, sizeof path - 1);
    path[len > 0 ? len : 0] = '\0';
    if (path_matches("AMMO_FAULT_SYNC", path)) {
        errno = EIO;
        return -1;
    }
    static const auto next = next_function<decltype(&fsync)>("fsync");
    const int result = next(fd);
    counted();
    return result;
}

int fchmod(int fd, mode_t mode) noexcept {
    static const auto next = next_function<decltype(&fchmod)>("fchmod");
    const int result = next(fd, mode);
    counted();
    return result;
}

int fchown(int fd, uid_t owner, gid_t group) noexcept {
    static const auto next = next_function<decltype(&fchown)>("fchown");
    const int result = next(fd, owner, group);
    counted();
    return result;
}

int sync_file_range(int fd, off64_t offset, off64_t count, unsigned int flags) {
    static const auto next = next_function<decltype(&sync_file_range)>("sync_file_range");
    const int result = next(fd, offset, count, flags);
    counted();
    return result;
}

} // extern "C"
