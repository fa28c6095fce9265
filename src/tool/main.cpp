// ammo_adjust: loads its configuration and the files named on the command line into
// one LTX database, then rewrites each named file with its ammunition parameters scaled.
//   ammo_adjust weapons/ammo.ltx   ->   "Modifying ammo", weapons/ammo.ltx rewritten,
//                                       the original kept as weapons/ammo.ltx.bak
#include "adjust.h"
#include "ltx.h"
#include "options.h"
#include "platform.h"
#include "scope.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

void print_usage(const std::string& argv0) {
    std::printf("USAGE: %s file1 [file2 ...]\n", get_fname(argv0.c_str()));
}

void print_help(const std::string& argv0, const std::string& config) {
    print_usage(argv0);
    std::printf("Scales the ammunition parameters of the named LTX files by the factors of\n"
                "the section [setting_multipliers], keeping each original as FILE.bak.\n"
                "\n"
                "Options:\n"
                "  --context FILE  load FILE (and its includes) first, for the parents and\n"
                "                  classes it defines; it is never rewritten\n"
                "  --config FILE   read the factors from FILE instead of the configuration below\n"
                "  --dry-run       show what a run would change, and change nothing\n"
                "  --restore       put each named file back from its FILE.bak\n"
                "  --help          show this text\n"
                "  --version       show the version\n"
                "  --              every argument after it names a file\n"
                "\n"
                "Configuration: %s\n"
                "A file whose FILE.bak exists already is not rewritten: move old backups away first.\n",
                config.c_str());
}

bool load(ltx_data_t* data, const std::string& path) {
    if (ltx_load_file(data, path.c_str()) == 0) return true;
    std::printf("Error loading %s\n", path.c_str());
    return false;
}

// Whether two of the named files are one file on the disk, however spelled; says so for
// the first: "ERROR: 'cfg/x.ltx' and './cfg/x.ltx' are the same file".
bool names_a_file_twice(const std::vector<std::string>& files) {
    std::map<std::string, size_t> first; // identity -> index of the first name of it
    for (size_t i = 0; i < files.size(); ++i) {
        const auto [at, added] = first.emplace(plat_file_identity(files[i].c_str()), i);
        if (added) continue;
        std::printf("ERROR: '%s' and '%s' are the same file\n", files[at->second].c_str(),
                    files[i].c_str());
        return true;
    }
    return false;
}

// Loads the configuration, the context files and the named files; a context or named
// file that an earlier context file loaded already is not loaded again.
bool load_all(ltx_data_t* data, const std::string& config, const std::vector<std::string>& contexts,
              const std::vector<std::string>& files) {
    if (!load(data, config)) return false;
    for (const std::string& context : contexts)
        if (!ltx_holds_file(data, context.c_str()) && !load(data, context)) return false;
    std::vector<bool> loaded(files.size());
    if (!contexts.empty())
        for (size_t i = 0; i < files.size(); ++i) loaded[i] = ltx_holds_file(data, files[i].c_str());
    std::vector<unsigned long long> sizes(files.size());
    unsigned long long left = 0;
    for (size_t i = 0; i < files.size(); ++i) left += sizes[i] = loaded[i] ? 0 : plat_file_size(files[i].c_str());
    bool ok = true;
    for (size_t i = 0; ok && i < files.size(); ++i) {
        left -= sizes[i];
        plat_heap_loading(left);
        ok = loaded[i] || load(data, files[i]);
    }
    plat_heap_loaded();
    return ok;
}

// The configuration a run reads: the --config file; else NAME.ltx for the tool invoked as
// NAME, which a tool started through PATH (no folder in its name as invoked) reads from
// the current folder when it is there and otherwise from beside its program file. With
// neither there, the current folder's is named, as the one a user would add.
std::string find_config(const std::string& argv0, const options_t& options) {
    if (!options.config.empty()) return options.config;
    const std::string config = make_config_path(argv0.c_str());
    const plat_path_parts_t invoked = plat_split_path(argv0.c_str());
    if (!invoked.drive.empty() || !invoked.dir.empty() || plat_path_exists(config.c_str())) return config;
    const std::string program = plat_program_path();
    if (program.empty()) return config;
    const plat_path_parts_t folder = plat_split_path(program.c_str());
    const std::string beside = folder.drive + folder.dir + config;
    return plat_path_exists(beside.c_str()) ? beside : config;
}

// The files a restore names. A wildcard over a tree also matches the files that the run
// left as they were, without a backup: of its matches, those with a backup are restored,
// and only when none has one is the first named, so that its missing backup is reported.
// A name without wildcards stays as it is.
std::vector<std::string> restore_names(const std::vector<std::string>& args) {
    std::vector<std::string> names;
    for (const std::string& arg : args) {
        const std::vector<std::string> matches = plat_expand_arg(arg);
        if (matches.size() == 1 && matches[0] == arg) {
            names.push_back(arg);
            continue;
        }
        const size_t before = names.size();
        for (const std::string& match : matches)
            if (plat_path_exists((plat_link_target(match.c_str()) + ".bak").c_str())) names.push_back(match);
        if (names.size() == before) names.push_back(matches.front());
    }
    return names;
}

int run(const std::vector<std::string>& args) {
    const std::string argv0 = args.empty() ? "" : args[0];
    const options_t options = parse_options(std::vector<std::string>(args.begin() + (args.empty() ? 0 : 1), args.end()));
    if (!options.error.empty()) {
        std::printf("%s\n", options.error.c_str());
        print_usage(argv0);
        return 1;
    }
    const std::string config = find_config(argv0, options);
    if (options.help) {
        print_help(argv0, config);
        return 0;
    }
    if (options.version) {
        std::printf("ammo_adjust %s\n", AMMO_VERSION);
        return 0;
    }
    const std::vector<std::string> files = plat_expand_args(options.files);
    if (files.empty()) {
        print_usage(argv0);
        return 1;
    }
    if (options.restore) {
        const std::vector<std::string> names = restore_names(options.files);
        return names_a_file_twice(names) ? 1 : restore_files(names, options.dry_run);
    }
    ltx_data_t data;
    ltx_init_data(&data);
    data.whole_line_sects = setting_sects;
    // Released on every way out, failures included, so nothing is left to leak checks.
    // Optimized builds leave it to the end of the process, which frees it all at once.
    struct clear_at_exit_t {
        ltx_data_t* data;
        ~clear_at_exit_t() {
#if !AMMO_KEEP_AT_EXIT
            ltx_clear_data(data);
#endif
        }
    } clear_at_exit{&data};
    if (names_a_file_twice(files)) return 1;
    if (!load_all(&data, config, plat_expand_args(options.contexts), files)) return 1;
    ltx_complete_data(&data);
    if (check_settings(&data) != 0) return 1;
    return options.dry_run ? preview_files(files, &data) : modify_files(files, &data);
}

} // namespace

int main(int argc, char** argv) {
    plat_prepare_writes();
    const std::vector<std::string> args = plat_args(argc, argv);
    return run(args);
}
