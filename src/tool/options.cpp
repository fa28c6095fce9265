// The command line of ammo_adjust; see options.h.
#include "options.h"

#include <string_view>

namespace {

constexpr std::string_view CONTEXT = "--context";

// Reads the option at args[i]; moves i past an option's own argument.
bool read_option(const std::vector<std::string>& args, size_t& i, options_t& options) {
    const std::string& arg = args[i];
    if (arg == "--dry-run") {
        options.dry_run = true;
    } else if (arg == "--help") {
        options.help = true;
    } else if (arg == "--version") {
        options.version = true;
    } else if (arg == CONTEXT || arg.rfind(std::string(CONTEXT) + "=", 0) == 0) {
        std::string file;
        if (arg.size() > CONTEXT.size())
            file = arg.substr(CONTEXT.size() + 1);
        else if (i + 1 < args.size())
            file = args[++i];
        if (file.empty()) {
            options.error = "ERROR: option '--context' needs a file";
            return false;
        }
        options.contexts.push_back(file);
    } else {
        options.error = "ERROR: unknown option '" + arg + "'";
        return false;
    }
    return true;
}

} // namespace

options_t parse_options(const std::vector<std::string>& args) {
    options_t options;
    bool files_only = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (files_only || arg.rfind("--", 0) != 0) {
            options.files.push_back(arg);
        } else if (arg == "--") {
            files_only = true;
        } else if (!read_option(args, i, options)) {
            break;
        }
    }
    return options;
}
