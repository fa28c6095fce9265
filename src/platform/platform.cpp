// Operating-system services; see platform.h for what each function promises.
#include "platform.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include "wide.h"

#include <io.h>
#include <stdlib.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

#ifndef _WIN32
bool is_separator(char c) { return c == '\\' || c == '/'; }

bool path_exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` that `name` means: an exact match, else the first entry in byte
// order that equals it ignoring ASCII case, else `name` itself.
std::string match_entry(const std::string& folder, const std::string& name) {
    if (path_exists(folder + name)) return name;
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

bool has_wildcard(const char* text) { return std::strpbrk(text, "*?") != nullptr; }

// glob(3) reads '[', ']' and '\' as pattern syntax; escape them so only '*' and '?' act.
std::string escape_for_glob(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '[' || *p == ']' || *p == '\\') out += '\\';
        out += *p;
    }
    return out;
}
#endif

} // namespace

FILE* plat_fopen(const char* path, const char* mode) {
#ifdef _WIN32
    return _wfopen(plat_wide_path(path).c_str(), plat_wide(mode).c_str());
#else
    return std::fopen(path, mode);
#endif
}

plat_path_parts_t plat_split_path(const char* path) {
#ifdef _WIN32
    // No part is longer than the whole path, so buffers of its size hold each of them,
    // however long the path is.
    const size_t size = std::strlen(path) + 1;
    std::string drive(size, '\0'), dir(size, '\0'), fname(size, '\0'), ext(size, '\0');
    if (_splitpath_s(path, drive.data(), size, dir.data(), size, fname.data(), size, ext.data(),
                     size) != 0)
        return {};
    return {drive.c_str(), dir.c_str(), fname.c_str(), ext.c_str()};
#else
    plat_path_parts_t parts;
    const char* rest = path;
    if (path[0] != '\0' && path[1] == ':') {
        parts.drive.assign(path, 2);
        rest = path + 2;
    }
    const char* name = rest;
    for (const char* p = rest; *p; ++p)
        if (is_separator(*p)) name = p + 1;
    parts.dir.assign(rest, name);
    const char* dot = std::strrchr(name, '.');
    if (dot) {
        parts.fname.assign(name, dot);
        parts.ext.assign(dot);
    } else {
        parts.fname.assign(name);
    }
    return parts;
#endif
}

int plat_strcmpi(const char* a, const char* b) {
#ifdef _WIN32
    return _strcmpi(a, b);
#else
    for (;; ++a, ++b) {
        const unsigned char ca = static_cast<unsigned char>(ascii_lower(*a));
        const unsigned char cb = static_cast<unsigned char>(ascii_lower(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
#endif
}

int plat_rename_noreplace(const char* from, const char* to) {
#ifdef _WIN32
    // The Windows runtime's rename already refuses an existing target.
    return std::rename(from, to) == 0 ? 0 : -1;
#else
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
#endif
    // The file system lacks an atomic no-replace rename: a hard link refuses an existing
    // target just as well.
    if (link(from, to) == 0) {
        if (unlink(from) == 0) return 0;
        const int saved = errno;
        unlink(to);
        errno = saved;
        return -1;
    }
    if (errno == EEXIST || errno == ENOENT || errno == EACCES || errno == ENAMETOOLONG)
        return -1;
    // No hard links here either: check for the target, then rename.
    if (path_exists(to)) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from, to) == 0 ? 0 : -1;
#endif
}

std::vector<std::string> plat_expand_arg(const std::string& arg) {
#ifndef _WIN32
    if (has_wildcard(arg.c_str())) {
        glob_t found;
        const std::string pattern = escape_for_glob(arg.c_str());
        std::vector<std::string> names;
        if (glob(pattern.c_str(), 0, nullptr, &found) == 0)
            names.assign(found.gl_pathv, found.gl_pathv + found.gl_pathc);
        globfree(&found);
        std::sort(names.begin(), names.end());
        if (!names.empty()) return names;
    }
#endif
    return {arg};
}

std::vector<std::string> plat_expand_args(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        if (i == 0) {
            args.emplace_back(argv[0]);
            continue;
        }
        const std::vector<std::string> names = plat_expand_arg(argv[i]);
        args.insert(args.end(), names.begin(), names.end());
    }
    return args;
}

std::string plat_local_path(const char* path) {
#ifdef _WIN32
    return path;
#else
    std::string written(path);
    std::replace(written.begin(), written.end(), '\\', '/');
    if (written.empty() || path_exists(written)) return written;
    std::string resolved;
    size_t start = 0;
    if (written[0] == '/') {
        resolved = "/";
        start = 1;
    }
    while (start <= written.size()) {
        size_t end = written.find('/', start);
        if (end == std::string::npos) end = written.size();
        const std::string component = written.substr(start, end - start);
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
    char* full = _fullpath(nullptr, path, 0);
    std::string id = full ? full : path;
    std::free(full);
    for (char& c : id) c = c == '/' ? '\\' : ascii_lower(c);
    return id;
#else
    char* real = realpath(path, nullptr);
    std::string id = real ? real : path;
    std::free(real);
    return id;
#endif
}

void plat_prepare_writes() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

bool plat_text_ends_early(const char* path) {
#ifdef _WIN32
    FILE* file = plat_fopen(path, "rb");
    if (!file) return false;
    bool mark = false; // the byte before the current one was a Ctrl-Z
    for (int c; (c = std::fgetc(file)) != EOF;) {
        if (mark) break;
        mark = c == 0x1A;
    }
    const bool early = mark && !std::feof(file);
    std::fclose(file);
    return early;
#else
    (void)path;
    return false;
#endif
}
