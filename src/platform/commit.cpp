// Replacing a file in one step: backups, temporary files, syncing, renaming and
// interruptions; see platform.h for what each function promises.
#include "platform.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#ifdef AMMO_FILES_IN_MEMORY
#include "memory_files.h"
#endif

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

// Characters of the random part of a temporary file's name.
constexpr size_t SUFFIX_LENGTH = 6;

// The states of a guarded file's backup and temporary file, as a second interruption
// finds them.
enum : int {
    NONE,      // nothing of this run's under the name
    MAKING,    // backup: being made under a name that did not exist before
    MADE,      // made by this run (a temporary file: or being made)
    REPLACING, // temporary file: being renamed over the file; it is in place once gone
    KEPT,      // backup: of a file replaced, so it stays
};

// One guarded file with the names its rewrite makes beside it, all prepared before the
// rewrite starts. The handler reads the names only while their state says so.
struct guard_slot_t {
    std::string path;
    std::string backup;
    std::string temp; // path + ".tmp" + the suffix that plat_create_temp writes in place
#ifdef _WIN32
    std::wstring wide_backup;
    std::wstring wide_temp;
#endif
    plat_file_id_t backup_id;
    std::atomic<int> backup_state{NONE};
    std::atomic<int> temp_state{NONE};
};

// The guarded files, published for the handler through guard_slots and guard_count.
std::unique_ptr<guard_slot_t[]> guard;
std::atomic<guard_slot_t*> guard_slots{nullptr};
std::atomic<size_t> guard_count{0};
std::unordered_map<std::string, size_t> slot_by_path;
std::unordered_map<std::string, size_t> slot_by_backup;

guard_slot_t* slot_of(const std::unordered_map<std::string, size_t>& index, const std::string& key) {
    const auto found = index.find(key);
    return found == index.end() ? nullptr : &guard[found->second];
}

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

bool identify_wide(const wchar_t* path, plat_file_id_t* id) {
    HANDLE file = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!ok) return false;
    id->device = info.dwVolumeSerialNumber;
    id->index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

bool identify(const char* path, plat_file_id_t* id) { return identify_wide(plat_wide_path(path).c_str(), id); }

// How often and how long a file that another program holds is tried again: about two
// seconds in all, enough for a virus scanner's look at a new file.
constexpr int HELD_TRIES = 20;
constexpr DWORD HELD_PAUSE_MS = 100;

// Whether another program holds the file open without sharing its deletion, so that it
// can be neither removed nor replaced.
bool held(const wchar_t* path) {
    HANDLE file = CreateFileW(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

// Sets the attributes of an open file, which names of it no longer need to reach.
void set_attributes(HANDLE file, DWORD attributes) {
    FILE_BASIC_INFO info{};
    info.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info);
}

// Removes one name of a file, read-only or not, with no allocation; ERROR_SUCCESS or the
// error of the removal.
DWORD delete_name(const wchar_t* name) {
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY))
        return DeleteFileW(name) ? ERROR_SUCCESS : GetLastError();
    // A read-only name is removed with the attribute off; the file's other name, a hard
    // link sharing its attributes, gets it back through a handle kept open meanwhile.
    HANDLE file = CreateFileW(name, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    SetFileAttributesW(name, attributes & ~FILE_ATTRIBUTE_READONLY);
    const DWORD error = DeleteFileW(name) ? ERROR_SUCCESS : GetLastError();
    if (file != INVALID_HANDLE_VALUE) {
        set_attributes(file, attributes);
        CloseHandle(file);
    }
    return error;
}

// plat_remove_made for a name already in the form of the wide API, with no allocation.
void remove_if_made(const wchar_t* name, const plat_file_id_t& id) {
    plat_file_id_t now;
    if (!identify_wide(name, &now) || now.device != id.device || now.index != id.index) return;
    delete_name(name);
}

bool exists_wide(const wchar_t* name) { return GetFileAttributesW(name) != INVALID_FILE_ATTRIBUTES; }

// Whether a failed hard link means that the file system has none.
bool means_no_links(DWORD error) {
    return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ||
           error == ERROR_NOT_SAME_DEVICE || error == ERROR_TOO_MANY_LINKS;
}

void remove_unfinished();

// The main thread, stopped by a second interruption while the handler's thread cleans up.
HANDLE main_thread = nullptr;

BOOL WINAPI note_interruption(DWORD event) {
    if (interruption_noted) {
        // The second one ends the process, once what is not in place is gone.
        if (main_thread) SuspendThread(main_thread);
        remove_unfinished();
        TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
        return TRUE;
    }
    interruption_noted = 1;
    // After a close, logoff or shutdown event the system ends the process once this
    // returns: wait here while the main thread puts the file back and returns from main.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(10000);
    return TRUE;
}

#elif defined(AMMO_FILES_IN_MEMORY)

bool identify(const char* path, plat_file_id_t* id) { return mem_identify(path, id); }

void remove_if_made(const char* name, const plat_file_id_t& id) {
    plat_file_id_t now;
    if (identify(name, &now) && now.device == id.device && now.index == id.index) mem_remove(name);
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

// plat_remove_made, with async-signal-safe calls alone.
void remove_if_made(const char* name, const plat_file_id_t& id) {
    plat_file_id_t now;
    if (identify(name, &now) && now.device == id.device && now.index == id.index) unlink(name);
}

bool exists(const char* name) {
    struct stat st;
    return lstat(name, &st) == 0;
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

#endif

#ifndef _WIN32

void remove_unfinished();

// The first interruption is noted; a second one, of any kind, removes what is not in
// place and ends the process as its signal does.
void note_interruption(int sig) {
    if (!interruption_noted) {
        interruption_noted = 1;
        return;
    }
    remove_unfinished();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, sig);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(sig);
    _exit(128 + sig); // not reached: the signal's default action ends the process
}

#endif

#ifndef AMMO_FILES_IN_MEMORY
// What a second interruption removes of one guarded file: its temporary file, and its
// backup while the file is not yet replaced. Async-signal-safe.
void remove_unfinished(guard_slot_t& slot) {
#ifdef _WIN32
    const wchar_t* temp = slot.wide_temp.c_str();
    const wchar_t* backup = slot.wide_backup.c_str();
    const auto present = exists_wide;
    const auto remove_temp = DeleteFileW;
    const auto remove_backup = DeleteFileW;
#else
    const char* temp = slot.temp.c_str();
    const char* backup = slot.backup.c_str();
    const auto present = exists;
    const auto remove_temp = unlink;
    const auto remove_backup = unlink;
#endif
    const int temp_state = slot.temp_state.load();
    if (temp_state == REPLACING && !present(temp)) return; // in place: the backup stays
    if (temp_state != NONE) remove_temp(temp);
    const int backup_state = slot.backup_state.load();
    if (backup_state == MAKING) remove_backup(backup);
    if (backup_state == MADE) remove_if_made(backup, slot.backup_id);
}
#endif

// Files in memory die with the process, and may be halfway through a change when the
// interruption comes: they are left alone.
void remove_unfinished() {
#ifndef AMMO_FILES_IN_MEMORY
    guard_slot_t* slots = guard_slots.load();
    const size_t count = guard_count.load();
    for (size_t i = 0; slots && i < count; ++i) remove_unfinished(slots[i]);
#endif
}

// The random part of a temporary file's name written into `name`'s last characters (and
// on Windows also into the wide form's), before the file is made under it.
void write_suffix(std::string& name, guard_slot_t* slot) {
    const std::string suffix = random_suffix();
    name.replace(name.size() - SUFFIX_LENGTH, SUFFIX_LENGTH, suffix);
    if (!slot) return;
    slot->temp.replace(slot->temp.size() - SUFFIX_LENGTH, SUFFIX_LENGTH, suffix);
#ifdef _WIN32
    for (size_t i = 0; i < SUFFIX_LENGTH; ++i)
        slot->wide_temp[slot->wide_temp.size() - SUFFIX_LENGTH + i] = static_cast<wchar_t>(suffix[i]);
#endif
}

// Makes the backup of a file; plat_make_backup without the guard.
int make_backup(const char* path, const char* backup, plat_file_id_t* id);

} // namespace

void plat_guard_files(const std::vector<std::string>& paths) {
    guard_count.store(0);
    guard_slots.store(nullptr);
    slot_by_path.clear();
    slot_by_backup.clear();
    guard.reset(paths.empty() ? nullptr : new guard_slot_t[paths.size()]);
    for (size_t i = 0; i < paths.size(); ++i) {
        guard_slot_t& slot = guard[i];
        slot.path = paths[i];
        slot.backup = paths[i] + ".bak";
        slot.temp = paths[i] + ".tmp" + std::string(SUFFIX_LENGTH, 'x');
#ifdef _WIN32
        slot.wide_backup = plat_wide_path(slot.backup.c_str());
        slot.wide_temp = plat_wide_path(slot.temp.c_str());
#endif
        slot_by_path.emplace(slot.path, i);
        slot_by_backup.emplace(slot.backup, i);
    }
    guard_slots.store(guard.get());
    guard_count.store(paths.size());
}

int plat_wait_until_free(const char* path) {
#ifdef _WIN32
    const std::wstring wide = plat_wide_path(path);
    for (int tries = 1; held(wide.c_str()); ++tries) {
        if (tries == HELD_TRIES) {
            errno = EBUSY;
            return -1;
        }
        Sleep(HELD_PAUSE_MS);
    }
#else
    (void)path;
#endif
    return 0;
}

int plat_make_backup(const char* path, const char* backup, plat_file_id_t* id) {
    guard_slot_t* slot = slot_of(slot_by_backup, backup);
    if (!slot) return make_backup(path, backup, id);
    // Under the guard the name must not exist before, so that a second interruption
    // that finds the backup being made removes nothing but this run's.
    if (plat_path_exists(backup)) {
        errno = EEXIST;
        return -1;
    }
    slot->backup_state.store(MAKING);
    const int result = make_backup(path, backup, id);
    if (result == 0) slot->backup_id = *id;
    slot->backup_state.store(result == 0 ? MADE : NONE);
    return result;
}

namespace {

int make_backup(const char* path, const char* backup, plat_file_id_t* id) {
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
#elif defined(AMMO_FILES_IN_MEMORY)
    return mem_link(path, backup) == 0 && identify(backup, id) ? 0 : -1;
#else
    if (link(path, backup) != 0) return means_no_links(errno) ? plat_copy_new(path, backup, id) : -1;
    if (identify(backup, id)) return 0;
    const int saved = errno;
    unlink(backup);
    errno = saved;
    return -1;
#endif
}

} // namespace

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
#elif defined(AMMO_FILES_IN_MEMORY)
    return mem_copy_new(path, backup) == 0 && identify(backup, id) ? 0 : -1;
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
                    sync_fd(to) == 0 && identify_fd(to, id) == 0;
    const int saved = errno;
    close(from);
    if (close(to) == 0 && ok) return 0;
    unlink(backup);
    errno = ok ? errno : saved;
    return -1;
#endif
}

void plat_remove_made(const char* name, const plat_file_id_t& id) {
#ifdef _WIN32
    const std::wstring wide = plat_wide_path(name);
    remove_if_made(wide.c_str(), id);
    for (int tries = 1; tries < HELD_TRIES && held(wide.c_str()); ++tries) {
        Sleep(HELD_PAUSE_MS);
        remove_if_made(wide.c_str(), id);
    }
#else
    remove_if_made(name, id);
#endif
    if (guard_slot_t* slot = slot_of(slot_by_backup, name)) slot->backup_state.store(NONE);
}

int plat_remove_second_name(const char* name, const char* path) {
    plat_file_id_t file, other;
    if (!identify(path, &file) || !identify(name, &other) || file.device != other.device ||
        file.index != other.index)
        return 0;
#ifdef _WIN32
    const std::wstring wide = plat_wide_path(name);
    DWORD error = delete_name(wide.c_str());
    for (int tries = 1; error != ERROR_SUCCESS && tries < HELD_TRIES && held(wide.c_str()); ++tries) {
        Sleep(HELD_PAUSE_MS);
        error = delete_name(wide.c_str());
    }
    if (error == ERROR_SUCCESS) return 1;
    errno = error == ERROR_SHARING_VIOLATION ? EBUSY : errno_of(error);
    return -1;
#elif defined(AMMO_FILES_IN_MEMORY)
    return mem_remove(name) == 0 ? 1 : -1;
#else
    return unlink(name) == 0 ? 1 : -1;
#endif
}

void plat_remove_temp(const std::string& temp) {
    plat_remove(temp.c_str());
    const size_t tail = 4 + SUFFIX_LENGTH; // ".tmp" and the suffix
    if (temp.size() < tail) return;
    guard_slot_t* slot = slot_of(slot_by_path, temp.substr(0, temp.size() - tail));
    if (slot && slot->temp == temp) slot->temp_state.store(NONE);
}

#if !defined(_WIN32) && !defined(AMMO_FILES_IN_MEMORY)
namespace {

// The process's file-creation mask; reading it means setting it, so it is set back at once.
mode_t current_umask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace
#endif

FILE* plat_create_temp(const char* path, std::string* temp) {
    guard_slot_t* slot = slot_of(slot_by_path, path);
    std::string name = std::string(path) + ".tmp" + std::string(SUFFIX_LENGTH, 'x');
#ifdef _WIN32
    for (int attempt = 0; attempt < TEMP_ATTEMPTS; ++attempt) {
        write_suffix(name, slot);
        if (slot) slot->temp_state.store(MADE);
        int fd = -1;
        if (_wsopen_s(&fd, plat_wide_path(name.c_str()).c_str(),
                      _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                      _S_IREAD | _S_IWRITE) != 0) {
            const int saved = errno;
            if (slot) slot->temp_state.store(NONE);
            errno = saved;
            if (errno == EEXIST) continue;
            return nullptr;
        }
        FILE* out = _fdopen(fd, "wb");
        if (!out) {
            const int saved = errno;
            _close(fd);
            DeleteFileW(plat_wide_path(name.c_str()).c_str());
            if (slot) slot->temp_state.store(NONE);
            errno = saved;
            return nullptr;
        }
        *temp = name;
        return out;
    }
    errno = EEXIST;
    return nullptr;
#elif defined(AMMO_FILES_IN_MEMORY)
    for (int attempt = 0; attempt < TEMP_ATTEMPTS; ++attempt) {
        write_suffix(name, slot);
        if (slot) slot->temp_state.store(MADE);
        FILE* out = mem_fopen(name.c_str(), "wbx");
        if (out) {
            *temp = name;
            return out;
        }
        const int saved = errno;
        if (slot) slot->temp_state.store(NONE);
        errno = saved;
        if (errno != EEXIST) return nullptr;
    }
    errno = EEXIST;
    return nullptr;
#else
    struct stat st;
    const bool known = stat(path, &st) == 0;
    for (int attempt = 0; attempt < TEMP_ATTEMPTS; ++attempt) {
        write_suffix(name, slot);
        if (slot) slot->temp_state.store(MADE);
        // Readable by the owner alone until it has the old file's permissions.
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int saved = errno;
            if (slot) slot->temp_state.store(NONE);
            errno = saved;
            if (errno == EEXIST) continue;
            return nullptr;
        }
        // The owner first: a change of owner may clear the set-user-ID bits. A file made
        // anew gets what any new file gets: 0666 less the process's umask.
        bool ok = known ? keep_owner(fd, st) == 0 && fchmod(fd, st.st_mode & 07777) == 0
                        : fchmod(fd, 0666 & ~current_umask()) == 0;
        FILE* out = ok ? fdopen(fd, "wb") : nullptr;
        if (out) {
            *temp = name;
            return out;
        }
        close_quietly(fd);
        const int saved = errno;
        unlink(name.c_str());
        if (slot) slot->temp_state.store(NONE);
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
#elif defined(AMMO_FILES_IN_MEMORY)
    // Nothing to force anywhere; a file that is not there fails as its open would.
    plat_file_id_t id;
    for (size_t i = 0; i < paths.size(); ++i)
        if (!identify(paths[i].c_str(), &id)) return i;
    return paths.size();
#else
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
#endif
}

namespace {

// Puts `temp` in place of `path`; plat_replace_file without the guard.
int replace_file(const char* temp, const char* path, const char* backup);

} // namespace

int plat_replace_file(const char* temp, const char* path, const char* backup) {
    guard_slot_t* slot = slot_of(slot_by_backup, backup);
    if (slot) slot->temp_state.store(REPLACING);
    const int result = replace_file(temp, path, backup);
    if (slot && result == 0) slot->backup_state.store(KEPT);
    if (slot) slot->temp_state.store(result == 0 ? NONE : MADE);
    return result;
}

namespace {

int replace_file(const char* temp, const char* path, const char* backup) {
#ifdef _WIN32
    const std::wstring wide_path = plat_wide_path(path);
    const DWORD attributes = GetFileAttributesW(wide_path.c_str());
    const bool read_only =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    // A read-only file cannot be replaced: the attribute goes for the move, which takes
    // it from the backup too (a hard link shares it), and both files get it back.
    if (read_only) SetFileAttributesW(wide_path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    const std::wstring wide_temp = plat_wide_path(temp);
    bool moved = false;
    DWORD error = ERROR_SUCCESS;
    for (int tries = 1;; ++tries) {
        moved = MoveFileExW(wide_temp.c_str(), wide_path.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        error = GetLastError();
        const bool in_use = !moved && (held(wide_path.c_str()) || held(wide_temp.c_str()));
        if (!in_use) break;
        if (tries == HELD_TRIES) {
            error = ERROR_SHARING_VIOLATION;
            break;
        }
        Sleep(HELD_PAUSE_MS);
    }
    if (read_only) {
        SetFileAttributesW(wide_path.c_str(), moved ? FILE_ATTRIBUTE_READONLY : attributes);
        const std::wstring wide_backup = plat_wide_path(backup);
        const DWORD kept = GetFileAttributesW(wide_backup.c_str());
        if (kept != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesW(wide_backup.c_str(), kept | FILE_ATTRIBUTE_READONLY);
    }
    if (moved) return 0;
    errno = error == ERROR_SHARING_VIOLATION ? EBUSY : errno_of(error);
    return -1;
#elif defined(AMMO_FILES_IN_MEMORY)
    (void)backup;
    return mem_rename(temp, path);
#else
    (void)backup;
    return std::rename(temp, path) == 0 ? 0 : -1;
#endif
}

} // namespace

int plat_sync_folder(const char* path) {
#ifdef _WIN32
    (void)path;
    return 0;
#elif defined(AMMO_FILES_IN_MEMORY)
    // Nothing to force; a folder that is not there fails as its open would.
    const std::string dir = plat_folder_of(path);
    if (mem_is_folder(dir.empty() ? "." : dir.c_str())) return 0;
    errno = ENOENT;
    return -1;
#else
    const std::string dir = plat_folder_of(path);
    const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    // Some file systems cannot sync a folder; their renames are as durable as they get.
    const bool synced = sync_fd(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    close_quietly(fd);
    return synced ? 0 : -1;
#endif
}

void plat_catch_interrupts() {
#ifdef _WIN32
    if (!main_thread)
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &main_thread,
                        THREAD_SUSPEND_RESUME, FALSE, 0);
    SetConsoleCtrlHandler(note_interruption, TRUE);
#else
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction action {};
    action.sa_handler = note_interruption;
    sigemptyset(&action.sa_mask);
    for (const int sig : signals) sigaddset(&action.sa_mask, sig); // one handler at a time
    // Slow calls go on after the handler.
    action.sa_flags = SA_RESTART;
    for (const int sig : signals) sigaction(sig, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

bool plat_interrupted() { return interruption_noted != 0; }
