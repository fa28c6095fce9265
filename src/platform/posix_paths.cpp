// Paths where '/' alone separates: on POSIX systems, and in the fuzz build's files in
// memory; see plat_paths.h. What reaches the files is in posix_files.cpp or
// memory_platform.cpp.
#include "plat_paths.h"
#include "system_files.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The entry of `folder` that `name` means: an exact match, else the first entry in byte
// order that equals it ignoring ASCII case, else `name` itself.
std::string match_entry(const std::string& folder, const std::string& name) {
    if (plat_path_exists((folder + name).c_str())) return name;
    return sys_entry_ignoring_case(folder, name);
}

// `path` with a '/' at its end, when it has none.
std::string as_folder(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// The user's configuration folder by the XDG rule; empty when there is none.
std::string user_config_folder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return as_folder(xdg);
    const char* home = std::getenv("HOME");
    return home && *home ? as_folder(home) + ".config/" : "";
}

// share/ beside the folder of the program's file; empty when the file is unknown.
std::string installed_share_folder() {
    const std::string folder = plat_folder_of(plat_program_path().c_str());
    if (folder.empty()) return "";
    // The program's path is a full one; the folder above "/" is "/" itself.
    const size_t above = folder.size() < 2 ? 0 : folder.find_last_of('/', folder.size() - 2);
    return folder.substr(0, above + 1) + "share/";
}

} // namespace

std::string plat_folder_of(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    return std::string(path, name);
}

std::string plat_local_path(const char* path) {
    std::string written(path);
    std::replace(written.begin(), written.end(), '\\', '/');
    if (written.empty() || plat_path_exists(written.c_str())) return written;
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
}

std::string plat_program_path() {
#if defined(__linux__)
    char* real = realpath("/proc/self/exe", nullptr);
    std::string path = real ? real : "";
    std::free(real);
    return path;
#else
    return "";
#endif
}

std::vector<std::string> plat_config_folders() {
    std::vector<std::string> folders;
    for (const std::string& folder : {user_config_folder(), installed_share_folder()})
        if (!folder.empty()) folders.push_back(folder);
    return folders;
}
