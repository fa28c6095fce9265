// The program's arguments and their wildcards on POSIX systems, and in the fuzz build,
// whose wildcards still ask the system; see plat_args.h.
#include "plat_args.h"

#include <algorithm>
#include <cstring>
#include <glob.h>

namespace {

// glob(3) reads '[', ']' and '\' as pattern syntax; escape them so only '*' and '?' act.
std::string escape_for_glob(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '[' || *p == ']' || *p == '\\') out += '\\';
        out += *p;
    }
    return out;
}

} // namespace

std::vector<std::string> plat_args(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::vector<std::string> plat_expand_arg(const std::string& arg) {
    if (std::strpbrk(arg.c_str(), "*?") != nullptr) {
        glob_t found;
        const std::string pattern = escape_for_glob(arg.c_str());
        std::vector<std::string> names;
        if (glob(pattern.c_str(), 0, nullptr, &found) == 0)
            names.assign(found.gl_pathv, found.gl_pathv + found.gl_pathc);
        globfree(&found);
        std::sort(names.begin(), names.end());
        if (!names.empty()) return names;
    }
    return {arg};
}
