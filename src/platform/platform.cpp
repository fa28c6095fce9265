// Operating-system services; see platform.h for what each function promises.
#include "platform.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#ifdef AMMO_FILES_IN_MEMORY
#include "memory_files.h"
#endif

#ifdef _WIN32
#include "wide.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <dirent.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Folds by byte range and not by tolower, so the locale has no say and bytes of UTF-8 sequences
// pass unchanged.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool has_wildcard(const char* text) { return std::strpbrk(text, "*?") != nullptr; }

#ifndef _WIN32

// The entry of `folder` that `name` means: an exact match, else the first entry in byte
// order that equals it ignoring ASCII case, else `name` itself.
std::string match_entry(const std::string& folder, const std::string& name) {
    // `folder` is empty or ends in '/', as plat_local_path builds it, so the two join without a
    // separator. Testing the exact name first spares reading the folder in the usual case.
    if (plat_path_exists((folder + name).c_str())) return name;
#ifdef AMMO_FILES_IN_MEMORY
    for (const std::string& candidate : mem_folder_names(folder.empty() ? "." : folder.c_str()))
        if (plat_strcmpi(candidate.c_str(), name.c_str()) == 0) return candidate; // sorted
    return name;
#else
    // An empty folder stands for the current one, which opendir must be given as ".".
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    // A folder that is missing or cannot be read leaves the name as written, so the later open
    // reports the error under that name.
    if (!dir) return name;
    std::string best;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        const char* candidate = entry->d_name;
        if (plat_strcmpi(candidate, name.c_str()) != 0) continue;
        // readdir gives entries in no set order, so the smallest match is kept to make the choice
        // repeatable: with "Ammo.ltx" and "AMMO.ltx" in the folder, "ammo.ltx" gives "AMMO.ltx",
        // as 'M' sorts before 'm'.
        if (!found || std::strcmp(candidate, best.c_str()) < 0) best = candidate;
        found = true;
    }
    closedir(dir);
    return found ? best : name;
#endif
}

// glob(3) reads '[', ']' and '\' as pattern syntax; escape them so only '*' and '?' act.
std::string escape_for_glob(const char* text) {
    // "a[1]*.ltx" becomes "a\[1\]*.ltx"; glob takes the backslashes as quoting, so they do not
    // show in the names it returns.
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '[' || *p == ']' || *p == '\\') out += '\\';
        out += *p;
    }
    return out;
}
#else
// Whether `name` matches the wildcard `pattern` ('*' any run, '?' exactly one character),
// ignoring case as Windows file names do.
bool wildcard_match(const wchar_t* pattern, const wchar_t* name) {
    const wchar_t* star = nullptr; // the last '*' seen, and where its run ends so far
    const wchar_t* resume = nullptr;
    // Each '*' first stands for nothing and grows by one character per mismatch. With "*ab" and
    // "aab", 'a' matches the first 'a', 'b' fails on the second, so the pattern goes back to just
    // after the '*' and the name to its second character, from where "ab" matches.
    while (*name) {
        if (*pattern == L'*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == L'?' ||
                   (*pattern && CompareStringOrdinal(pattern, 1, name, 1, TRUE) == CSTR_EQUAL)) {
            ++pattern;
            ++name;
        } else if (star) {
            // Going back to the latest '*' is enough: whatever an earlier one could take up, this
            // one can take up too.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == L'*') ++pattern;
    // The name is used up here, so what is left of the pattern may hold nothing but stars.
    return *pattern == L'\0';
}

// The names of the folder's entries that the last component of `arg` matches, each after
// the directory part as written. The system's own matching only narrows the search: it
// also matches short 8.3 names and reads '?' before a '.' as optional.
std::vector<std::string> find_matches(const std::string& arg, size_t name_at) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    // The whole argument goes to the search, directory part included, but the entries come back as
    // bare names; that is why the directory part is put before each one below.
    const HANDLE search = FindFirstFileExW(plat_wide_path(arg.c_str()).c_str(), FindExInfoBasic,
                                           &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return names;
    const std::wstring pattern = plat_wide(arg.c_str() + name_at);
    do {
        // A pattern such as "*" matches these two entries as well, and they name folders rather
        // than files to work on.
        if (std::wcscmp(found.cFileName, L".") == 0 || std::wcscmp(found.cFileName, L"..") == 0)
            continue;
        if (wildcard_match(pattern.c_str(), found.cFileName))
            names.push_back(arg.substr(0, name_at) + plat_utf8(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// The Windows identity of an existing file: its volume's serial number and its index.
bool volume_and_index(const char* path, std::string& id) {
    // Access 0 asks for the file's information without reading it, and sharing everything avoids
    // getting in the way of programs that hold it. The backup flag is what lets a folder be opened
    // too.
    const HANDLE file = CreateFileW(plat_wide_path(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    // The result is kept so that the handle is closed on both outcomes before the function
    // returns.
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!known) return false;
    // The text takes 27 bytes at most: the star, 8 digits, the dash, 16 digits and the ending
    // zero.
    char text[40];
    // A Windows file name cannot hold '*', so this form cannot equal the full path that
    // plat_file_identity falls back to.
    std::snprintf(text, sizeof text, "*%08lx-%08lx%08lx",
                  static_cast<unsigned long>(info.dwVolumeSerialNumber),
                  static_cast<unsigned long>(info.nFileIndexHigh),
                  static_cast<unsigned long>(info.nFileIndexLow));
    id = text;
    return true;
}

// Kept at file level because an atexit handler takes no arguments; plat_prepare_writes sets it
// before it registers restore_output_cp.
UINT saved_output_cp = 0;

void restore_output_cp() { SetConsoleOutputCP(saved_output_cp); }
#endif

} // namespace

std::vector<std::string> plat_args(int argc, char** argv) {
#ifdef _WIN32
    int count = 0;
    // Read from the UTF-16 command line, since argv has already been through the ANSI code page
    // and may have lost characters. argv serves below when this call fails.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide) {
        std::vector<std::string> args;
        for (int i = 0; i < count; ++i) args.push_back(plat_utf8(wide[i]));
        // The array and its strings are one block, so a single LocalFree releases them all.
        LocalFree(wide);
        return args;
    }
#endif
    return std::vector<std::string>(argv, argv + argc);
}

FILE* plat_fopen(const char* path, const char* mode) {
#ifdef _WIN32
    return _wfopen(plat_wide_path(path).c_str(), plat_wide(mode).c_str());
#elif defined(AMMO_FILES_IN_MEMORY)
    return mem_fopen(path, mode);
#else
    return std::fopen(path, mode);
#endif
}

bool plat_path_exists(const char* path) {
#ifdef _WIN32
    return GetFileAttributesW(plat_wide_path(path).c_str()) != INVALID_FILE_ATTRIBUTES;
#elif defined(AMMO_FILES_IN_MEMORY)
    plat_file_id_t id;
    return mem_identify(path, &id);
#else
    struct stat st;
    // lstat looks at the link itself, so a link whose target is gone still counts as existing.
    return lstat(path, &st) == 0;
#endif
}

unsigned long long plat_file_size(const char* path) {
#ifdef _WIN32
    // The 64-bit structure holds sizes of 2 GB and more, which a 32-bit st_size could not.
    struct _stat64 st;
    if (_wstat64(plat_wide_path(path).c_str(), &st) != 0) return 0;
#else
    struct stat st;
    if (stat(path, &st) != 0) return 0;
#endif
    // An empty file gives 0 as well, so a caller cannot tell it from a failure by this result.
    return static_cast<unsigned long long>(st.st_size);
}

int plat_remove(const char* path) {
#ifdef _WIN32
    return _wremove(plat_wide_path(path).c_str()) == 0 ? 0 : -1;
#elif defined(AMMO_FILES_IN_MEMORY)
    return mem_remove(path);
#else
    return std::remove(path) == 0 ? 0 : -1;
#endif
}

plat_path_parts_t plat_split_path(const char* path) {
    plat_path_parts_t parts;
    const char* rest = path;
    if (path[0] != '\0' && path[1] == ':') {
        parts.drive.assign(path, 2);
        rest = path + 2;
    }
    // With no separator in the rest, `name` stays at its start and dir comes out empty: "C:a.ltx"
    // gives "C:", "", "a" and ".ltx".
    const char* name = rest;
    for (const char* p = rest; *p; ++p)
        if (is_separator(*p)) name = p + 1;
    parts.dir.assign(rest, name);
    // Only the last dot splits: "a.b.ltx" gives fname "a.b" and ext ".ltx".
    const char* dot = std::strrchr(name, '.');
    if (dot) {
        parts.fname.assign(name, dot);
        parts.ext.assign(dot);
    } else {
        parts.fname.assign(name);
    }
    return parts;
}

std::string plat_folder_of(const char* path) {
#ifdef _WIN32
    // Starting past the drive keeps "C:" in the folder even when no separator follows it.
    const char* name = path[0] != '\0' && path[1] == ':' ? path + 2 : path;
    for (const char* p = name; *p; ++p)
        if (is_separator(*p)) name = p + 1;
#else
    // A backslash is an ordinary character of a POSIX file name, so it does not end a folder here.
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
#endif
    return std::string(path, name);
}

int plat_strcmpi(const char* a, const char* b) {
#ifdef _WIN32
    return _strcmpi(a, b);
#else
    for (;; ++a, ++b) {
        // Without the cast, a byte from 0x80 on would be negative where char is signed and would
        // sort before the letters.
        const unsigned char ca = static_cast<unsigned char>(ascii_lower(*a));
        const unsigned char cb = static_cast<unsigned char>(ascii_lower(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
#endif
}

std::vector<std::string> plat_expand_arg(const std::string& arg) {
#ifdef _WIN32
    // The colon counts as an end too, so "C:*.ltx" has its name at 2 and keeps "C:" in front of
    // each match.
    const size_t name_at = arg.find_last_of("\\/:") + 1; // npos + 1 == 0
    if (has_wildcard(arg.c_str() + name_at) && !has_wildcard(arg.substr(0, name_at).c_str())) {
        std::vector<std::string> names = find_matches(arg, name_at);
        // The search returns names in the file system's order, which differs between file systems.
        std::sort(names.begin(), names.end());
        if (!names.empty()) return names;
    }
#else
    if (has_wildcard(arg.c_str())) {
        glob_t found;
        // The pattern is a named string because glob reads it through a pointer that must stay
        // valid for the call.
        const std::string pattern = escape_for_glob(arg.c_str());
        std::vector<std::string> names;
        if (glob(pattern.c_str(), 0, nullptr, &found) == 0)
            names.assign(found.gl_pathv, found.gl_pathv + found.gl_pathc);
        globfree(&found);
        // glob sorts by the locale's collation; sorting again by bytes gives the same order under
        // every locale.
        std::sort(names.begin(), names.end());
        if (!names.empty()) return names;
    }
#endif
    // An argument without matches goes on as written, so the code that opens it can report that
    // name.
    return {arg};
}

std::vector<std::string> plat_expand_args(const std::vector<std::string>& args) {
    std::vector<std::string> names;
    for (const std::string& arg : args) {
        // Results keep the order of the arguments, and a file that two arguments match is listed
        // twice.
        const std::vector<std::string> found = plat_expand_arg(arg);
        names.insert(names.end(), found.begin(), found.end());
    }
    return names;
}

std::string plat_local_path(const char* path) {
#ifdef _WIN32
    const size_t len = std::strlen(path);
    // A path that is valid UTF-8 as a whole needs no conversion, and pure ASCII falls under this.
    if (plat_is_utf8(path, len)) return path;
    std::string local;
    // The bound includes the ending zero, so an empty part after a last separator is handled too.
    // For "a\" (length 2) the parts start at 0 and 2, and start = 3 ends the loop.
    for (const char* start = path; start <= path + len;) {
        const char* end = start;
        while (*end && !is_separator(*end)) ++end;
        const size_t n = static_cast<size_t>(end - start);
        // Each component is judged alone, so one in UTF-8 is kept even when its neighbour needs
        // converting.
        local += plat_is_utf8(start, n) ? std::string(start, n) : plat_utf8_from_ansi(start, n);
        if (*end) local += *end;
        start = end + 1;
    }
    return local;
#else
    std::string written(path);
    std::replace(written.begin(), written.end(), '\\', '/');
    // A path that opens as written needs no folder listing; the walk below is for the others.
    if (written.empty() || plat_path_exists(written.c_str())) return written;
    std::string resolved;
    size_t start = 0;
    if (written[0] == '/') {
        resolved = "/";
        start = 1;
    }
    // Each component is looked up in the folder resolved so far: with cfg/ammo.ltx on disk,
    // "Cfg\Ammo.LTX" first gives "cfg", then "cfg/" is searched and gives "ammo.ltx". A final '/'
    // leaves an empty last component, which the break below ends on.
    while (start <= written.size()) {
        size_t end = written.find('/', start);
        if (end == std::string::npos) end = written.size();
        const std::string component = written.substr(start, end - start);
        // Empty components (from "//" or a final '/') and the dot names are copied, since they
        // name no entry to match by case.
        if (component.empty() || component == "." || component == "..")
            resolved += component;
        else
            resolved += match_entry(resolved, component);
        if (end == written.size()) break;
        resolved += '/';
        start = end + 1;
    }
    return resolved;
#endif
}

std::string plat_file_identity(const char* path) {
#ifdef _WIN32
    std::string id;
    // The path text below is used when the file cannot be opened or queried, so a missing file
    // still gets an identity.
    if (volume_and_index(path, id)) return id;
    const std::wstring wide = plat_wide_path(path);
    // Given a null buffer, _wfullpath allocates the result itself; it is freed below, where a null
    // from a failed call does no harm.
    wchar_t* full = _wfullpath(nullptr, wide.c_str(), 0);
    id = full ? plat_utf8(full) : path;
    std::free(full);
    // Slashes and ASCII case are made uniform so that "Cfg/A.ltx" and "cfg\a.ltx" give one
    // identity.
    for (char& c : id) c = c == '/' ? '\\' : ascii_lower(c);
    return id;
#elif defined(AMMO_FILES_IN_MEMORY)
    plat_file_id_t id;
    if (!mem_identify(path, &id)) return path;
    char text[48];
    std::snprintf(text, sizeof text, "*%llx-%llx", id.device, id.index);
    return text;
#else
    struct stat st;
    // stat follows links, unlike the lstat in plat_path_exists, so a link and its target get the
    // same text.
    if (stat(path, &st) != 0) return path;
    // Two numbers of up to 16 digits, the star, the dash and the ending zero make 35 bytes at
    // most.
    char text[48];
    std::snprintf(text, sizeof text, "*%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return text;
#endif
}

std::string plat_link_target(const char* path) {
#ifdef _WIN32
    const std::wstring wide = plat_wide_path(path);
    // These attributes are those of the link itself, which is what lets the next test see it.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return path;
    // Opened without FILE_FLAG_OPEN_REPARSE_POINT, so the handle is that of the file at the end of
    // the chain.
    const HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return path;
    std::wstring final_path(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(file, final_path.data(), static_cast<DWORD>(final_path.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // On success the count leaves out the ending zero and is below the size; when the buffer is
    // too small it is the size needed. So n >= size means one more try with a larger buffer.
    if (n >= final_path.size()) {
        final_path.resize(n + 1);
        n = GetFinalPathNameByHandleW(file, final_path.data(), static_cast<DWORD>(final_path.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    CloseHandle(file);
    // Zero is a failure, and a count still too large means the path grew between the calls; either
    // way the given path stands.
    if (n == 0 || n >= final_path.size()) return path;
    final_path.resize(n);
    // "\\?\C:\x" and "\\?\UNC\server\x": plat_wide_path adds the prefix again where needed.
    if (final_path.rfind(L"\\\\?\\UNC\\", 0) == 0) final_path = L"\\\\" + final_path.substr(8);
    else if (final_path.rfind(L"\\\\?\\", 0) == 0) final_path = final_path.substr(4);
    return plat_utf8(final_path.c_str());
#elif defined(AMMO_FILES_IN_MEMORY)
    return path; // no symbolic links in memory
#else
    std::string current = path;
    // As many links as the system follows in one path before it gives up (ELOOP).
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        // The walk ends at the first name that is no link or does not exist, so a link to a
        // missing file gives the missing file's name.
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        // readlink adds no ending zero and cuts a long target silently. The spare byte shows this:
        // a target of st_size bytes leaves it unused, and a full buffer means the target may be
        // cut.
        std::string target(static_cast<size_t>(st.st_size) + 1, '\0');
        const ssize_t n = readlink(current.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) return current; // changed meanwhile
        target.resize(static_cast<size_t>(n));
        // An absolute target replaces the path; a relative one is joined to the folder of the link
        // just read, which need not be the folder of the first.
        current = target[0] == '/' ? target : plat_folder_of(current.c_str()) + target;
    }
    // Reached after 40 links, as in a cycle; the result is then the name the walk had come to.
    return current;
#endif
}

void plat_prepare_writes() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef _WIN32
    DWORD mode = 0;
    // GetConsoleMode fails on a handle that is no console, which is the test wanted here; the mode
    // itself is not used.
    if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) return; // a pipe or a file
    saved_output_cp = GetConsoleOutputCP();
    // The restoring handler is registered only once the code page has really been changed, so a
    // console already in UTF-8 is left alone.
    if (saved_output_cp != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) std::atexit(restore_output_cp);
#endif
}

std::string plat_program_path() {
#ifdef _WIN32
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD len = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (len == 0) return "";
        // A path that does not fit is cut and gives a length equal to the buffer's, so only a
        // smaller length proves it whole. Otherwise the buffer doubles, from 260 to 520 and on.
        if (len < path.size()) return plat_utf8(path.substr(0, len).c_str());
        path.resize(path.size() * 2);
    }
#elif defined(__linux__)
    // With a null buffer realpath allocates the result, which is copied and then freed; on failure
    // it is null and the path comes out empty.
    char* real = realpath("/proc/self/exe", nullptr);
    std::string path = real ? real : "";
    std::free(real);
    return path;
#else
    return "";
#endif
}
