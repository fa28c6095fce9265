// Replacing a file in one step: backups, temporary files, syncing, renaming and
// interruptions; see platform.h for what each function promises.
#include "platform.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include "wide.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Six letters or digits that differ from call to call and from run to run.
std::string random_suffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix;
    for (int i = 0; i < 6; ++i) suffix += letters[generator() % (sizeof letters - 1)];
    return suffix;
}

// Enough tries that only a folder where no file can be created fails.
constexpr int TEMP_ATTEMPTS = 100;

volatile std::sig_atomic_t interruption_noted = 0;

#ifdef _WIN32

// The errno value closest to a Windows error, so that messages read as elsewhere.
int errno_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    default: return EIO;
    }
}

// -1 with errno set from the thread's last Windows error.
int fail_from_last_error() {
    errno = errno_of(GetLastError());
    return -1;
}

HANDLE open_existing(const char* path, DWORD access) {
    return CreateFileW(plat_wide_path(path).c_str(), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool identify(const char* path, plat_file_id_t* id) {
    HANDLE file = open_existing(path, 0);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!ok) return false;
    id->device = info.dwVolumeSerialNumber;
    id->index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

// Sets the attributes of an open file, which names of it no longer need to reach.
void set_attributes(HANDLE file, DWORD attributes) {
    FILE_BASIC_INFO info{};
    info.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info);
}

// Whether a failed hard link means that the file system has none.
bool means_no_links(DWORD error) {
    return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ||
           error == ERROR_NOT_SAME_DEVICE || error == ERROR_TOO_MANY_LINKS;
}

BOOL WINAPI note_interruption(DWORD event) {
    if (interruption_noted) return FALSE; // the second one ends the process
    interruption_noted = 1;
    // After a close, logoff or shutdown event the system ends the process once this
    // returns: wait here while the main thread puts the file back and returns from main.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(10000);
    return TRUE;
}

#else

plat_file_id_t id_of(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

int identify_fd(int fd, plat_file_id_t* id) {
    struct stat st;
    if (fstat(fd, &st) != 0) return -1;
    *id = id_of(st);
    return 0;
}

// The name's own identity (a symbolic link is not followed); false when it is not there.
bool identify(const char* path, plat_file_id_t* id) {
    struct stat st;
    if (lstat(path, &st) != 0) return false;
    *id = id_of(st);
    return true;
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

void note_interruption(int) { interruption_noted = 1; }

#endif

} // namespace

int plat_make_backup(const char* path, const char* backup, plat_file_id_t* id) {
#ifdef _WIN32
    if (!CreateHardLinkW(plat_wide_path(backup).c_str(), plat_wide_path(path).c_str(), nullptr)) {
        const DWORD error = GetLastError();
        if (!means_no_links(error)) {
            errno = errno_of(error);
            return -1;
        }
        return plat_copy_new(path, backup, id);
    }
    if (identify(backup, id)) return 0;
    const int saved = errno_of(GetLastError());
    DeleteFileW(plat_wide_path(backup).c_str());
    errno = saved;
    return -1;
#else
    if (link(path, backup) != 0) return means_no_links(errno) ? plat_copy_new(path, backup, id) : -1;
    if (identify(backup, id)) return 0;
    const int saved = errno;
    unlink(backup);
    errno = saved;
    return -1;
#endif
}

int plat_copy_new(const char* path, const char* backup, plat_file_id_t* id) {
#ifdef _WIN32
    const std::wstring wide_backup = plat_wide_path(backup);
    if (!CopyFileW(plat_wide_path(path).c_str(), wide_backup.c_str(), TRUE)) return fail_from_last_error();
    // The copy takes the original's attributes; a read-only one opens for writing only
    // once the attribute is off, and gets it back through the open handle.
    const DWORD attributes = GetFileAttributesW(wide_backup.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(wide_backup.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    HANDLE file = open_existing(backup, GENERIC_WRITE | FILE_WRITE_ATTRIBUTES);
    const bool flushed = file != INVALID_HANDLE_VALUE && FlushFileBuffers(file);
    const DWORD error = GetLastError();
    if (file != INVALID_HANDLE_VALUE) {
        if (attributes != INVALID_FILE_ATTRIBUTES) set_attributes(file, attributes);
        CloseHandle(file);
    }
    if (flushed && identify(backup, id)) return 0;
    SetFileAttributesW(wide_backup.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(wide_backup.c_str());
    errno = errno_of(error);
    return -1;
#else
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
                    fsync(to) == 0 && identify_fd(to, id) == 0;
    const int saved = errno;
    close(from);
    if (close(to) == 0 && ok) return 0;
    unlink(backup);
    errno = ok ? errno : saved;
    return -1;
#endif
}

void plat_remove_made(const char* name, const plat_file_id_t& id) {
    plat_file_id_t now;
    if (!identify(name, &now) || now.device != id.device || now.index != id.index) return;
#ifdef _WIN32
    const std::wstring wide = plat_wide_path(name);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) {
        DeleteFileW(wide.c_str());
        return;
    }
    // A read-only name is removed with the attribute off; the file's other name, a hard
    // link sharing its attributes, gets it back through a handle kept open meanwhile.
    HANDLE file = open_existing(name, FILE_WRITE_ATTRIBUTES);
    SetFileAttributesW(wide.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    DeleteFileW(wide.c_str());
    if (file != INVALID_HANDLE_VALUE) {
        set_attributes(file, attributes);
        CloseHandle(file);
    }
#else
    unlink(name);
#endif
}

FILE* plat_create_temp(const char* path, std::string* temp) {
#ifdef _WIN32
    for (int attempt = 0; attempt < TEMP_ATTEMPTS; ++attempt) {
        const std::string name = std::string(path) + ".tmp" + random_suffix();
        int fd = -1;
        if (_wsopen_s(&fd, plat_wide_path(name.c_str()).c_str(),
                      _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT | _O_NOINHERIT, _SH_DENYNO,
                      _S_IREAD | _S_IWRITE) != 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        FILE* out = _fdopen(fd, "w");
        if (!out) {
            const int saved = errno;
            _close(fd);
            DeleteFileW(plat_wide_path(name.c_str()).c_str());
            errno = saved;
            return nullptr;
        }
        *temp = name;
        return out;
    }
    errno = EEXIST;
    return nullptr;
#else
    struct stat st;
    const bool known = stat(path, &st) == 0;
    for (int attempt = 0; attempt < TEMP_ATTEMPTS; ++attempt) {
        const std::string name = std::string(path) + ".tmp" + random_suffix();
        // Readable by the owner alone until it has the old file's permissions.
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        // The owner first: a change of owner may clear the set-user-ID bits.
        bool ok = !known || (keep_owner(fd, st) == 0 && fchmod(fd, st.st_mode & 07777) == 0);
        FILE* out = ok ? fdopen(fd, "w") : nullptr;
        if (out) {
            *temp = name;
            return out;
        }
        close_quietly(fd);
        const int saved = errno;
        unlink(name.c_str());
        errno = saved;
        return nullptr;
    }
    errno = EEXIST;
    return nullptr;
#endif
}

size_t plat_sync_files(const std::vector<std::string>& paths) {
#ifdef _WIN32
    for (size_t i = 0; i < paths.size(); ++i) {
        HANDLE file = open_existing(paths[i].c_str(), GENERIC_WRITE);
        if (file == INVALID_HANDLE_VALUE) {
            fail_from_last_error();
            return i;
        }
        const bool flushed = FlushFileBuffers(file) != 0;
        const DWORD error = GetLastError();
        CloseHandle(file);
        if (!flushed) {
            errno = errno_of(error);
            return i;
        }
    }
    return paths.size();
#else
#ifdef SYNC_FILE_RANGE_WRITE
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
        const bool synced = fsync(fd) == 0;
        close_quietly(fd);
        if (!synced) return i;
    }
    return paths.size();
#endif
}

int plat_replace_file(const char* temp, const char* path, const char* backup) {
#ifdef _WIN32
    const std::wstring wide_path = plat_wide_path(path);
    const DWORD attributes = GetFileAttributesW(wide_path.c_str());
    const bool read_only =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    // A read-only file cannot be replaced: the attribute goes for the move, which takes
    // it from the backup too (a hard link shares it), and both files get it back.
    if (read_only) SetFileAttributesW(wide_path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    const bool moved = MoveFileExW(plat_wide_path(temp).c_str(), wide_path.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    const DWORD error = GetLastError();
    if (read_only) {
        SetFileAttributesW(wide_path.c_str(), moved ? FILE_ATTRIBUTE_READONLY : attributes);
        const std::wstring wide_backup = plat_wide_path(backup);
        const DWORD kept = GetFileAttributesW(wide_backup.c_str());
        if (kept != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesW(wide_backup.c_str(), kept | FILE_ATTRIBUTE_READONLY);
    }
    if (moved) return 0;
    errno = errno_of(error);
    return -1;
#else
    (void)backup;
    return std::rename(temp, path) == 0 ? 0 : -1;
#endif
}

int plat_sync_folder(const char* path) {
#ifdef _WIN32
    (void)path;
    return 0;
#else
    const std::string dir = plat_folder_of(path);
    const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    // Some file systems cannot sync a folder; their renames are as durable as they get.
    const bool synced = fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    close_quietly(fd);
    return synced ? 0 : -1;
#endif
}

void plat_catch_interrupts() {
#ifdef _WIN32
    SetConsoleCtrlHandler(note_interruption, TRUE);
#else
    struct sigaction action {};
    action.sa_handler = note_interruption;
    sigemptyset(&action.sa_mask);
    // Slow calls go on after the handler; a second signal takes the default action.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

bool plat_interrupted() { return interruption_noted != 0; }

FILE* plat_open_sink() {
#ifdef _WIN32
    return _wfopen(L"NUL", L"w");
#else
    return std::fopen("/dev/null", "w");
#endif
}
