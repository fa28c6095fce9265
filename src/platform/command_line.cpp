// A Windows command line split into arguments, the same on every system so that its
// tests run everywhere; see plat_args.h.
#include "plat_args.h"

#include <algorithm>

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The program's name, which `line` begins with: the text up to the next quote when it
// begins with one, else up to the first blank; a backslash escapes nothing in it. `at`
// ends after it.
std::string program_name(const std::string& line, size_t& at) {
    if (line[0] != '"') {
        at = std::min(line.find_first_of(" \t"), line.size());
        return line.substr(0, at);
    }
    const size_t quote = std::min(line.find('"', 1), line.size());
    at = std::min(quote + 1, line.size());
    return line.substr(1, quote - 1);
}

} // namespace

std::vector<std::string> plat_split_command_line(const std::string& line) {
    if (line.empty())
        return {};
    size_t at = 0;
    std::vector<std::string> args{program_name(line, at)};
    std::string arg;
    bool in_arg = false;
    bool quoted = false;
    size_t backslashes = 0; // the run of them just before `at`, already in `arg`
    for (; at < line.size(); ++at) {
        const char c = line[at];
        if (is_blank(c) && !quoted) {
            if (in_arg)
                args.push_back(arg);
            arg.clear();
            in_arg = false;
            backslashes = 0;
            continue;
        }
        in_arg = true;
        if (c == '"') {
            // 2n backslashes before it stand for n, 2n+1 for n and a literal quote.
            arg.resize(arg.size() - (backslashes + 1) / 2);
            if (backslashes % 2 == 1) {
                arg += '"';
            } else if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
                // A doubled quote in a quoted part is a literal one, and ends the part.
                arg += '"';
                quoted = false;
                ++at;
            } else {
                quoted = !quoted;
            }
        } else {
            arg += c;
        }
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    if (in_arg)
        args.push_back(arg);
    return args;
}
