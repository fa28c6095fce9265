// The program's arguments and their wildcards on Windows: the UTF-16 command line, and
// wildcards matched as its console programs match them; see plat_args.h.
#include "plat_args.h"
#include "plat_wildcard.h"
#include "windows_system.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

bool has_wildcard(const char* text) { return std::strpbrk(text, "*?") != nullptr; }

// Whether `name` matches the wildcard `pattern`, ignoring case as Windows file names do.
bool wildcard_match(const wchar_t* pattern, const wchar_t* name) {
    return plat_match_wildcard(pattern, name, [](const wchar_t* p, const wchar_t* n) {
        return CompareStringOrdinal(p, 1, n, 1, TRUE) == CSTR_EQUAL;
    });
}

// The names of the folder's entries that the last component of `arg` matches, each after
// the directory part as written. The system's own matching only narrows the search: it
// also matches short 8.3 names and reads '?' before a '.' as optional.
std::vector<std::string> find_matches(const std::string& arg, size_t name_at) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(plat_wide_path(arg.c_str()).c_str(), FindExInfoBasic,
                                           &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return names;
    const std::wstring pattern = plat_wide(arg.c_str() + name_at);
    do {
        if (std::wcscmp(found.cFileName, L".") == 0 || std::wcscmp(found.cFileName, L"..") == 0)
            continue;
        if (wildcard_match(pattern.c_str(), found.cFileName))
            names.push_back(arg.substr(0, name_at) + plat_utf8(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

} // namespace

std::vector<std::string> plat_args(int argc, char** argv) {
    // Split after the conversion: the rules look at ASCII only, which UTF-8 keeps apart.
    std::vector<std::string> args = plat_split_command_line(plat_utf8(GetCommandLineW()));
    if (args.empty()) return std::vector<std::string>(argv, argv + argc);
    return args;
}

std::vector<std::string> plat_expand_arg(const std::string& arg) {
    const size_t name_at = arg.find_last_of("\\/:") + 1; // npos + 1 == 0
    if (has_wildcard(arg.c_str() + name_at) && !has_wildcard(arg.substr(0, name_at).c_str())) {
        std::vector<std::string> names = find_matches(arg, name_at);
        std::sort(names.begin(), names.end());
        if (!names.empty()) return names;
    }
    return {arg};
}
