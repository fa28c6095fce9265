// What the Windows bodies of this module share; see windows_system.h.
#include "windows_system.h"

#include <cerrno>

// Turns Windows errors into errno values, and opens, identifies, tests and deletes files for the
// other Windows sources. The handles opened here share reading, writing and deletion, so they do
// not block other programs in turn. delete_name returns the Windows error instead of setting
// errno, which lets a caller ask held whether another try is worthwhile before it translates the
// error.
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

int fail_from_last_error() {
    // Call this straight after the failure, since any system call between can replace the last
    // error.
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
    // The cast comes before the shift, which would not fit in 32 bits: high 1 and low 2 give
    // 0x100000002.
    id->index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

bool held(const wchar_t* path) {
    // Asking for DELETE access makes the system check the sharing of each handle already open;
    // nothing is deleted.
    HANDLE file = CreateFileW(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    // A missing file or a refused access is not held, so loops that wait on this end at once.
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

void set_attributes(HANDLE file, DWORD attributes) {
    FILE_BASIC_INFO info{};
    // Zero here would mean "leave the attributes", as the zeroed times do for the times.
    info.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info);
}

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
        // Done after a failed deletion too, so the file does not stay writable.
        set_attributes(file, attributes);
        CloseHandle(file);
    }
    return error;
}
