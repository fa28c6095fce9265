// Paths and arguments, the part the same on every system; see plat_paths.h and
// plat_args.h. Each system's own is in its *_paths.cpp and *_args.cpp.
#include "plat_args.h"
#include "plat_paths.h"

#include <cstring>

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_separator(char c) { return c == '\\' || c == '/'; }

} // namespace

plat_path_parts_t plat_split_path(const char* path) {
    plat_path_parts_t parts;
    const char* rest = path;
    // The first test keeps path[1] inside the text when the path is empty.
    if (path[0] != '\0' && path[1] == ':') {
        parts.drive.assign(path, 2);
        rest = path + 2;
    }
    const char* name = rest;
    for (const char* p = rest; *p; ++p)
        if (is_separator(*p)) name = p + 1;
    parts.dir.assign(rest, name);
    // The search starts at the name, so a dot in a folder is not taken for an extension: "a.b/c"
    // gives dir "a.b/", fname "c" and no ext, while ".ltx" gives an empty fname.
    const char* dot = std::strrchr(name, '.');
    if (dot) {
        parts.fname.assign(name, dot);
        parts.ext.assign(dot);
    } else {
        parts.fname.assign(name);
    }
    return parts;
}

int plat_strcmpi(const char* a, const char* b) {
    for (;; ++a, ++b) {
        // Bytes compare as unsigned, so one from 0x80 on sorts after ASCII even where char is
        // signed.
        const unsigned char ca = static_cast<unsigned char>(ascii_lower(*a));
        const unsigned char cb = static_cast<unsigned char>(ascii_lower(*b));
        // A shorter text ends on its zero: "ab" against "AB_" gives 0 - 95 = -95.
        if (ca != cb || ca == 0) return ca - cb;
    }
}

std::vector<std::string> plat_expand_args(const std::vector<std::string>& args) {
    std::vector<std::string> names;
    for (const std::string& arg : args) {
        const std::vector<std::string> found = plat_expand_arg(arg);
        names.insert(names.end(), found.begin(), found.end());
    }
    return names;
}
