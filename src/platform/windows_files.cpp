// Files on Windows, through the wide-character API: opening, and the system's part of
// replacing a file in one step; see plat_files.h and system_files.h.
#include "system_files.h"
#include "windows_system.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <stdio.h>
#include <sys/stat.h>

namespace {

// Opens, copies, flushes, moves and deletes files, with paths turned into wide characters first.
// For a replacement, sys_make_backup gives the old file a second name or a copy, sys_create_temp
// makes a new file under a name that must be unused, and sys_replace_file moves such a file over
// the old one. Where another handle blocks a deletion or a move, the work is tried again up to
// HELD_TRIES times with a pause between. The identity stored when a backup is made lets
// sys_remove_made check later that the name still means that file.
bool identify(const char* path, plat_file_id_t* id) { return identify_wide(plat_wide_path(path).c_str(), id); }

// Removes `name` if it still is the file `id` names.
void remove_if_made(const wchar_t* name, const plat_file_id_t& id) {
    plat_file_id_t now;
    // A name that is gone or cannot be opened ends here too. Both parts must match, since an index
    // is unique only within its volume.
    if (!identify_wide(name, &now) || now.device != id.device || now.index != id.index) return;
    delete_name(name);
}

// Whether a failed hard link means that the file system has none.
bool means_no_links(DWORD error) {
    // The last two are limits of the one link, not of the file system: a link cannot cross
    // volumes, and a file can have only so many names. A copy gets round both.
    return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ||
           error == ERROR_NOT_SAME_DEVICE || error == ERROR_TOO_MANY_LINKS;
}

} // namespace

FILE* plat_fopen(const char* path, const char* mode) {
    return _wfopen(plat_wide_path(path).c_str(), plat_wide(mode).c_str());
}

// Unlike delete_name, this does not turn the read-only attribute off first.
int plat_remove(const char* path) { return _wremove(plat_wide_path(path).c_str()) == 0 ? 0 : -1; }

int plat_wait_until_free(const char* path) {
    const std::wstring wide = plat_wide_path(path);
    for (int tries = 1; held(wide.c_str()); ++tries) {
        // The count is tested before the pause, so a file that stays held is looked at 20 times
        // with 19 pauses of 100 ms, 1.9 seconds in all.
        if (tries == HELD_TRIES) {
            errno = EBUSY;
            return -1;
        }
        Sleep(HELD_PAUSE_MS);
    }
    return 0;
}

bool sys_identify(const char* path, plat_file_id_t* id) { return identify(path, id); }

int sys_make_backup(const char* path, const char* backup, plat_file_id_t* id) {
    if (!CreateHardLinkW(plat_wide_path(backup).c_str(), plat_wide_path(path).c_str(), nullptr)) {
        const DWORD error = GetLastError();
        // Only a missing ability to link leads to the copy. A backup name already in use gives
        // ERROR_ALREADY_EXISTS, so the call fails with EEXIST and leaves that file as it was.
        if (!means_no_links(error)) {
            errno = errno_of(error);
            return -1;
        }
        return plat_copy_new(path, backup, id);
    }
    if (identify(backup, id)) return 0;
    // Kept before the deletion, which can change the error. Deleting the link takes away one name
    // only; the file stays under `path`.
    const int saved = errno_of(GetLastError());
    DeleteFileW(plat_wide_path(backup).c_str());
    errno = saved;
    return -1;
}

int plat_copy_new(const char* path, const char* backup, plat_file_id_t* id) {
    const std::wstring wide_backup = plat_wide_path(backup);
    // TRUE makes the copy fail when the backup's name exists, so nothing is overwritten and there
    // is nothing to clean up on this return.
    if (!CopyFileW(plat_wide_path(path).c_str(), wide_backup.c_str(), TRUE)) return fail_from_last_error();
    // The copy takes the original's attributes; a read-only one opens for writing only
    // once the attribute is off, and gets it back through the open handle.
    const DWORD attributes = GetFileAttributesW(wide_backup.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(wide_backup.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    HANDLE file = open_existing(backup, GENERIC_WRITE | FILE_WRITE_ATTRIBUTES);
    const bool flushed = file != INVALID_HANDLE_VALUE && FlushFileBuffers(file);
    // Read at once, before set_attributes and CloseHandle can replace it.
    const DWORD error = GetLastError();
    if (file != INVALID_HANDLE_VALUE) {
        if (attributes != INVALID_FILE_ATTRIBUTES) set_attributes(file, attributes);
        CloseHandle(file);
    }
    if (flushed && identify(backup, id)) return 0;
    // The copy may be read-only again by now, which would block its deletion.
    SetFileAttributesW(wide_backup.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(wide_backup.c_str());
    errno = errno_of(error);
    return -1;
}

void sys_remove_made(const char* name, const plat_file_id_t& id) {
    const std::wstring wide = plat_wide_path(name);
    remove_if_made(wide.c_str(), id);
    // The first removal is made before the loop, and held is false for a name that is gone, so a
    // success ends it without a pause.
    for (int tries = 1; tries < HELD_TRIES && held(wide.c_str()); ++tries) {
        Sleep(HELD_PAUSE_MS);
        remove_if_made(wide.c_str(), id);
    }
}

int sys_remove_second_name(const char* name) {
    const std::wstring wide = plat_wide_path(name);
    DWORD error = delete_name(wide.c_str());
    // Only a held file is worth another try; any other error ends the loop at once and is reported
    // as it stands.
    for (int tries = 1; error != ERROR_SUCCESS && tries < HELD_TRIES && held(wide.c_str()); ++tries) {
        Sleep(HELD_PAUSE_MS);
        error = delete_name(wide.c_str());
    }
    if (error == ERROR_SUCCESS) return 1;
    // errno_of would make a sharing violation EACCES; EBUSY tells the caller that the file is in
    // use.
    errno = error == ERROR_SHARING_VIOLATION ? EBUSY : errno_of(error);
    return -1;
}

FILE* sys_create_temp(const char* name, const char*) {
    const std::wstring wide = plat_wide_path(name);
    int fd = -1;
    // _O_EXCL with _O_CREAT fails when the name exists, so the file is new whenever this succeeds.
    if (_wsopen_s(&fd, wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                  _S_IREAD | _S_IWRITE) != 0)
        return nullptr;
    FILE* out = _fdopen(fd, "wb");
    // The stream owns the descriptor from here, and fclose closes both.
    if (out) return out;
    const int saved = errno;
    // Closed before the deletion, because the descriptor's handle does not share deletion.
    _close(fd);
    DeleteFileW(wide.c_str());
    errno = saved;
    return nullptr;
}

// Flushes in order and stops at the first failure, returning its index with errno set. If the
// second of three files cannot be opened, the result is 1 and the third is not touched; a result
// equal to the size means that all were flushed.
size_t plat_sync_files(const std::vector<std::string>& paths) {
    for (size_t i = 0; i < paths.size(); ++i) {
        // FlushFileBuffers needs a handle with write access.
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
}

int sys_replace_file(const char* temp, const char* path, const char* backup) {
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
        // Read before held, whose own open changes the last error.
        error = GetLastError();
        const bool in_use = !moved && (held(wide_path.c_str()) || held(wide_temp.c_str()));
        if (!in_use) break;
        // The last move may have failed with another code, such as access denied; since a file is
        // still held, the error is set to the one that becomes EBUSY below.
        if (tries == HELD_TRIES) {
            error = ERROR_SHARING_VIOLATION;
            break;
        }
        Sleep(HELD_PAUSE_MS);
    }
    if (read_only) {
        // After a move the path names the former temporary file, which gets the read-only
        // attribute alone; after a failure it still names the old file, which gets all its
        // attributes back.
        SetFileAttributesW(wide_path.c_str(), moved ? FILE_ATTRIBUTE_READONLY : attributes);
        const std::wstring wide_backup = plat_wide_path(backup);
        const DWORD kept = GetFileAttributesW(wide_backup.c_str());
        if (kept != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesW(wide_backup.c_str(), kept | FILE_ATTRIBUTE_READONLY);
    }
    if (moved) return 0;
    errno = error == ERROR_SHARING_VIOLATION ? EBUSY : errno_of(error);
    return -1;
}

int plat_sync_folder(const char*) { return 0; }
