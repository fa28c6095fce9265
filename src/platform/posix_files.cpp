// Files on POSIX systems: opening, identities, links, and the system's part of replacing
// a file in one step; see plat_files.h, plat_paths.h and system_files.h.
#include "plat_files.h"
#include "plat_paths.h"
#include "system_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

plat_file_id_t id_of(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

// "*DEVICE-INODE", the text of plat_identity_t.
std::string identity_text(const struct stat& st) {
    char text[48];
    std::snprintf(text, sizeof text, "*%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return text;
}

int identify_fd(int fd, plat_file_id_t* id) {
    struct stat st;
    if (fstat(fd, &st) != 0) return -1;
    *id = id_of(st);
    return 0;
}

// Whether a failed link(2) means that the file system has no hard links.
bool means_no_links(int error) {
    return error == EPERM || error == EXDEV || error == ENOTSUP || error == EOPNOTSUPP ||
           error == ENOSYS || error == EMLINK;
}

// Closes `fd`, keeping errno as it was.
void close_quietly(int fd) {
    const int saved = errno;
    close(fd);
    errno = saved;
}

// fsync of `fd`.
int sync_fd(int fd) { return fsync(fd); }

// Copies every byte from one open file to the other; 0, or -1 with errno set.
int copy_bytes(int from, int to) {
    char buf[65536];
    for (;;) {
        const ssize_t n = read(from, buf, sizeof buf);
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t written = write(to, buf + done, static_cast<size_t>(n - done));
            if (written < 0) {
                if (errno == EINTR) continue;
                return -1;
            }
            done += written;
        }
    }
}

// Gives the file open as `fd` the owner and group of `st` where the process may: the
// group alone when only the owner is refused (a user may give a file any group of theirs).
// 0, or -1 with errno set by a failure other than a refusal.
int keep_owner(int fd, const struct stat& st) {
    if (fchown(fd, st.st_uid, st.st_gid) == 0) return 0;
    if (errno != EPERM) return -1;
    if (fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0 || errno == EPERM) return 0;
    return -1;
}

// The process's file-creation mask; reading it means setting it, so it is set back at once.
mode_t current_umask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

FILE* plat_fopen(const char* path, const char* mode) { return std::fopen(path, mode); }

int plat_remove(const char* path) { return std::remove(path) == 0 ? 0 : -1; }

bool plat_path_exists(const char* path) {
    struct stat st;
    return lstat(path, &st) == 0;
}

unsigned long long plat_file_size(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0) return 0;
    return static_cast<unsigned long long>(st.st_size);
}

plat_identity_t plat_file_identity(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0) return {path, path};
    return {identity_text(st), path};
}

plat_identity_t plat_open_identity(FILE* file, const char* path) {
    struct stat st;
    if (fstat(fileno(file), &st) != 0) return plat_file_identity(path);
    return {identity_text(st), path};
}

bool plat_same_file(const plat_identity_t& a, const plat_identity_t& b) { return a.text == b.text; }

std::string plat_link_target(const char* path) {
    std::string current = path;
    // As many links as the system follows in one path before it gives up (ELOOP).
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string target(static_cast<size_t>(st.st_size) + 1, '\0');
        const ssize_t n = readlink(current.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) return current; // changed meanwhile
        target.resize(static_cast<size_t>(n));
        current = target[0] == '/' ? target : plat_folder_of(current.c_str()) + target;
    }
    return current;
}

std::string sys_entry_ignoring_case(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return name;
    std::string best;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        const char* candidate = entry->d_name;
        if (plat_strcmpi(candidate, name.c_str()) != 0) continue;
        if (!found || std::strcmp(candidate, best.c_str()) < 0) best = candidate;
        found = true;
    }
    closedir(dir);
    return found ? best : name;
}

int plat_wait_until_free(const char*) { return 0; }

bool sys_identify(const char* path, plat_file_id_t* id) {
    struct stat st;
    if (lstat(path, &st) != 0) return false;
    *id = id_of(st);
    return true;
}

int sys_make_backup(const char* path, const char* backup, plat_file_id_t* id) {
    if (link(path, backup) != 0) return means_no_links(errno) ? plat_copy_new(path, backup, id) : -1;
    if (sys_identify(backup, id)) return 0;
    const int saved = errno;
    unlink(backup);
    errno = saved;
    return -1;
}

int plat_copy_new(const char* path, const char* backup, plat_file_id_t* id) {
    const int from = open(path, O_RDONLY | O_CLOEXEC);
    if (from < 0) return -1;
    struct stat st;
    if (fstat(from, &st) != 0) {
        close_quietly(from);
        return -1;
    }
    const int to = open(backup, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (to < 0) {
        close_quietly(from);
        return -1;
    }
    const bool ok = copy_bytes(from, to) == 0 && fchmod(to, st.st_mode & 07777) == 0 &&
                    sync_fd(to) == 0 && identify_fd(to, id) == 0;
    const int saved = errno;
    close(from);
    if (close(to) == 0 && ok) return 0;
    unlink(backup);
    errno = ok ? errno : saved;
    return -1;
}

void sys_remove_made(const char* name, const plat_file_id_t& id) { sys_native_remove_if_made(name, id); }

int sys_remove_second_name(const char* name) { return unlink(name) == 0 ? 1 : -1; }

FILE* sys_create_temp(const char* name, const char* path) {
    struct stat st;
    const bool known = stat(path, &st) == 0;
    // Readable by the owner alone until it has the old file's permissions.
    const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    // The owner first: a change of owner may clear the set-user-ID bits. A file made
    // anew gets what any new file gets: 0666 less the process's umask.
    const bool ok = known ? keep_owner(fd, st) == 0 && fchmod(fd, st.st_mode & 07777) == 0
                          : fchmod(fd, 0666 & ~current_umask()) == 0;
    FILE* out = ok ? fdopen(fd, "wb") : nullptr;
    if (out) return out;
    close_quietly(fd);
    const int saved = errno;
    unlink(name);
    errno = saved;
    return nullptr;
}

size_t plat_sync_files(const std::vector<std::string>& paths) {
#if defined(SYNC_FILE_RANGE_WRITE)
    // Start the write-back of every file first, so that the syncs below wait for the
    // disk together instead of one after the other.
    for (const std::string& path : paths) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue; // the loop below reports it
        sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        close(fd);
    }
#endif
    for (size_t i = 0; i < paths.size(); ++i) {
        const int fd = open(paths[i].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return i;
        const bool synced = sync_fd(fd) == 0;
        close_quietly(fd);
        if (!synced) return i;
    }
    return paths.size();
}

int sys_replace_file(const char* temp, const char* path, const char*) {
    return std::rename(temp, path) == 0 ? 0 : -1;
}

int plat_sync_folder(const char* path) {
    const std::string dir = plat_folder_of(path);
    const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    // Some file systems cannot sync a folder; their renames are as durable as they get.
    const bool synced = sync_fd(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    close_quietly(fd);
    return synced ? 0 : -1;
}

native_name_t sys_native_name(const std::string& name) { return name; }

bool sys_native_exists(const char* name) { return plat_path_exists(name); }

void sys_native_remove(const char* name) { unlink(name); }

// plat_remove_made, with async-signal-safe calls alone.
void sys_native_remove_if_made(const char* name, const plat_file_id_t& id) {
    plat_file_id_t now;
    if (sys_identify(name, &now) && now.device == id.device && now.index == id.index) unlink(name);
}
