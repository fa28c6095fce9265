// Paths and the identity of files on Windows, through the wide-character API; see
// plat_paths.h.
#include "plat_paths.h"
#include "windows_system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <io.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

// Answers questions about paths and tells whether two of them mean the same file. An identity's
// text is the file index behind a "*" where the file can be opened, and otherwise the full path in
// one spelling. plat_same_file compares these texts first and opens the files for their volumes
// only when two indexes agree, so the dearer question is asked rarely. Strings handed back are
// UTF-8 where they come from the wide-character API, and plat_link_target hands back the path it
// was given whenever it cannot resolve it.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The file index of the open `file`, asked for alone (nt_file_index):
// GetFileInformationByHandle gives it with the volume's serial number, which costs more
// than the rest (Wine walks the path up to its root for it). Through it where the system
// does not answer the question alone.
bool index_of(HANDLE file, unsigned long long* index) {
    if (nt_file_index(file, index)) return true;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return false;
    *index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

// "*INDEX", the text of plat_identity_t for a file open as `file`; false when the system
// does not tell its index.
bool index_text(HANDLE file, std::string& text) {
    unsigned long long index = 0;
    if (!index_of(file, &index)) return false;
    // Room for the star, 16 hexadecimal digits and the NUL, 18 in all. Index 0x2a gives
    // "*000000000000002a". A Windows file name cannot hold a star, so this text never equals a
    // full path.
    char digits[24];
    std::snprintf(digits, sizeof digits, "*%016llx", index);
    text = digits;
    return true;
}

// The serial number of the volume that holds the file at `path`; false when it cannot be
// opened.
bool volume_of(const std::string& path, DWORD* serial) {
    // Access 0 asks for the file's facts only, so it works on files that cannot be read; the
    // backup flag lets folders be opened as well.
    const HANDLE file = CreateFileW(plat_wide_path(path.c_str()).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (known) *serial = info.dwVolumeSerialNumber;
    return known;
}

} // namespace

bool plat_path_exists(const char* path) {
    // A folder counts as existing, and so does a symbolic link whose target is gone, as the
    // attributes are the link's own.
    return GetFileAttributesW(plat_wide_path(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

unsigned long long plat_file_size(const char* path) {
    struct _stat64 st;
    // A failure gives 0, which a caller cannot tell from an empty file.
    if (_wstat64(plat_wide_path(path).c_str(), &st) != 0) return 0;
    return static_cast<unsigned long long>(st.st_size);
}

std::string plat_folder_of(const char* path) {
    // A drive's colon ends the folder part as a separator does: "C:a.txt" gives "C:", "C:\x\a.txt"
    // gives "C:\x\", and "a.txt" gives an empty string. The first test keeps an empty path from
    // being read past its NUL.
    const char* name = path[0] != '\0' && path[1] == ':' ? path + 2 : path;
    for (const char* p = name; *p; ++p)
        if (is_separator(*p)) name = p + 1;
    return std::string(path, name);
}

std::string plat_local_path(const char* path) {
    const size_t len = std::strlen(path);
    // A path that is UTF-8 as a whole is returned unchanged. Otherwise each part between
    // separators is judged alone, so a folder in the ANSI code page can stand before a name in
    // UTF-8 and only the folder is converted.
    if (plat_is_utf8(path, len)) return path;
    std::string local;
    // The last part ends at the NUL, which moves `start` to one past path + len and ends the loop.
    for (const char* start = path; start <= path + len;) {
        const char* end = start;
        while (*end && !is_separator(*end)) ++end;
        const size_t n = static_cast<size_t>(end - start);
        local += plat_is_utf8(start, n) ? std::string(start, n) : plat_utf8_from_ansi(start, n);
        if (*end) local += *end;
        start = end + 1;
    }
    return local;
}

plat_identity_t plat_file_identity(const char* path) {
    // The path is kept beside the text because plat_same_file may have to open the file again for
    // its volume.
    plat_identity_t id{"", path};
    const HANDLE file = CreateFileW(plat_wide_path(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        const bool known = index_text(file, id.text);
        CloseHandle(file);
        if (known) return id;
    }
    // The file may not exist yet, or may not tell its index: its full path stands in.
    const std::wstring wide = plat_wide_path(path);
    wchar_t* full = _wfullpath(nullptr, wide.c_str(), 0);
    id.text = full ? plat_utf8(full) : path;
    // _wfullpath allocated the buffer, as it was given none; freeing null does nothing.
    std::free(full);
    // "C:\Data\A.TXT" becomes "c:\data\a.txt". The bytes of longer UTF-8 characters are 0x80 or
    // above and pass through unchanged.
    for (char& c : id.text) c = c == '/' ? '\\' : ascii_lower(c);
    return id;
}

plat_identity_t plat_open_identity(FILE* file, const char* path) {
    plat_identity_t id{"", path};
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    // The open stream is asked before the path, which may name another file by now.
    if (handle != INVALID_HANDLE_VALUE && index_text(handle, id.text)) return id;
    return plat_file_identity(path);
}

bool plat_same_file(const plat_identity_t& a, const plat_identity_t& b) {
    if (a.text != b.text) return false;
    if (a.text[0] != '*') return true; // full paths
    DWORD a_volume = 0;
    DWORD b_volume = 0;
    // Two volumes can each have a file with the same index, so the serial numbers decide. When
    // either volume cannot be told, the equal index is taken as enough.
    return !volume_of(a.path, &a_volume) || !volume_of(b.path, &b_volume) || a_volume == b_volume;
}

std::string plat_link_target(const char* path) {
    const std::wstring wide = plat_wide_path(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    // Missing files, ordinary files and folders, linked ones included, come back as they were
    // given.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return path;
    // Other reparse points (compressed, deduplicated or cloud files) are files themselves.
    const HANDLE name = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (name == INVALID_HANDLE_VALUE) return path;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    const bool link = GetFileInformationByHandleEx(name, FileAttributeTagInfo, &tag, sizeof tag) &&
                      tag.ReparseTag == IO_REPARSE_TAG_SYMLINK;
    CloseHandle(name);
    if (!link) return path;
    // Opened this time without the reparse flag, so the system follows the link, and further links
    // behind it, to the final file. A link without a target fails here and keeps its own path.
    const HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return path;
    std::wstring final_path(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(file, final_path.data(), static_cast<DWORD>(final_path.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // When the buffer is too small the result is the size needed; otherwise it is the length
    // without the NUL. So a result below the buffer's size means that the path fitted.
    if (n >= final_path.size()) {
        final_path.resize(n + 1);
        n = GetFinalPathNameByHandleW(file, final_path.data(), static_cast<DWORD>(final_path.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    CloseHandle(file);
    if (n == 0 || n >= final_path.size()) return path;
    // Cut to the characters written. The longer prefix is tested first below, because it begins
    // with the shorter one: "\\?\UNC\server\x" loses 8 characters and becomes "\\server\x".
    final_path.resize(n);
    // "\\?\C:\x" and "\\?\UNC\server\x": plat_wide_path adds the prefix again where needed.
    if (final_path.rfind(L"\\\\?\\UNC\\", 0) == 0) final_path = L"\\\\" + final_path.substr(8);
    else if (final_path.rfind(L"\\\\?\\", 0) == 0) final_path = final_path.substr(4);
    return plat_utf8(final_path.c_str());
}

std::string plat_program_path() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD len = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (len == 0) return "";
        // A path cut short returns the full buffer size, so only a smaller length is a whole path;
        // the buffer doubles from 260 to 520 and so on until it fits.
        if (len < path.size()) return plat_utf8(path.substr(0, len).c_str());
        path.resize(path.size() * 2);
    }
}

std::vector<std::string> plat_config_folders() { return {}; }
