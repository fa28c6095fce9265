// The command line of ammo_adjust; see options.h.
#include "options.h"

#include <string_view>

namespace {

// Reads the file of an option that takes one, "--name FILE" or "--name=FILE", at args[i],
// moving i past it; false with the error when there is none.
bool read_file_option(const std::vector<std::string>& args, size_t& i, std::string_view name,
                      options_t& options, std::string& file) {
    const std::string& arg = args[i];
    file.clear();
    if (arg.size() > name.size())
        file = arg.substr(name.size() + 1);
    else if (i + 1 < args.size())
        file = args[++i];
    if (!file.empty()) return true;
    options.error = "ERROR: option '" + std::string(name) + "' needs a file";
    return false;
}

// Whether `arg` is the option `name`, alone or as "name=...".
bool is_option(const std::string& arg, std::string_view name) {
    return arg == name || (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
                           arg[name.size()] == '=');
}

// Reads the option at args[i]; moves i past an option's own argument.
bool read_option(const std::vector<std::string>& args, size_t& i, options_t& options) {
    const std::string& arg = args[i];
    std::string file;
    if (arg == "--dry-run") {
        options.dry_run = true;
    } else if (arg == "--help") {
        options.help = true;
    } else if (arg == "--version") {
        options.version = true;
    } else if (arg == "--restore") {
        options.restore = true;
    } else if (is_option(arg, "--context")) {
        if (!read_file_option(args, i, "--context", options, file)) return false;
        options.contexts.push_back(file);
    } else if (is_option(arg, "--tree")) {
        if (!read_file_option(args, i, "--tree", options, file)) return false;
        options.trees.push_back(file);
    } else if (is_option(arg, "--config")) {
        if (!read_file_option(args, i, "--config", options, file)) return false;
        options.config = file;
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
            return options;
        }
    }
    if (options.restore && !options.contexts.empty())
        options.error = "ERROR: '--restore' and '--context' cannot be combined";
    else if (!options.trees.empty() && !options.files.empty())
        options.error = "ERROR: '--tree' takes no files; name files with '--context' instead";
    return options;
}
