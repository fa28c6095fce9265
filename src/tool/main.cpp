// ammo_adjust: loads its configuration and the files named on the command line into
// one LTX database, then rewrites each named file with its ammunition parameters scaled.
//   ammo_adjust weapons/ammo.ltx   ->   "Modifying ammo", weapons/ammo.ltx rewritten,
//                                       the original kept as weapons/ammo.ltx.bak
#include "ltx.h"
#include "messages.h"
#include "options.h"
#include "paths.h"
#include "platform.h"
#include "restore.h"
#include "rewrite.h"
#include "settings.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void print_usage(messages_t& messages, const std::string& argv0) {
    sayf(messages, "USAGE: %s file1 [file2 ...]\n", get_fname(argv0.c_str()).c_str());
}

void print_help(messages_t& messages, const std::string& argv0, const std::string& config) {
    print_usage(messages, argv0);
    sayf(messages, "Scales the ammunition parameters of the named LTX files by the factors of\n"
                "the section [setting_multipliers], keeping each original as FILE.bak.\n"
                "\n"
                "Options:\n"
                "  --context FILE  load FILE (and its includes) first, for the parents and\n"
                "                  classes it defines; it is never rewritten\n"
                "  --tree ROOT     rewrite ROOT and every file it includes, in place of named\n"
                "                  files; a file that a --context loads is not rewritten\n"
                "  --config FILE   read the factors from FILE instead of the configuration below\n"
                "  --dry-run       show what a run would change, and change nothing\n"
                "  --restore       put each named file back from its FILE.bak; with --tree,\n"
                "                  each file of the tree that has one\n"
                "  --help          show this text\n"
                "  --version       show the version\n"
                "  --              every argument after it names a file\n"
                "\n"
                "Configuration: %s\n"
                "A file whose FILE.bak exists already is not rewritten: move old backups away first.\n",
                config.c_str());
}

bool load(ltx_data_t* data, const std::string& path, messages_t& messages) {
    if (ltx_load_file(data, path.c_str()) == 0) return true;
    sayf(messages, "Error loading %s\n", path.c_str());
    return false;
}

// Loads the configuration, the context files and the named files; a context or named
// file that an earlier context file loaded already is not loaded again. A configuration
// that no place held is followed by the places looked in, one a line.
bool load_all(ltx_data_t* data, const config_t& config, const std::vector<std::string>& contexts,
              const std::vector<std::string>& files, messages_t& messages) {
    if (!load(data, config.path, messages)) {
        for (const std::string& place : config.looked) sayf(messages, "  %s\n", place.c_str());
        return false;
    }
    for (const std::string& context : contexts)
        if (!ltx_holds_file(data, context.c_str()) && !load(data, context, messages)) return false;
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
        ok = loaded[i] || load(data, files[i], messages);
    }
    plat_heap_loaded();
    return ok;
}

// Loads the roots of a tree after what is loaded already, each with its includes; a root
// that is loaded already is not loaded again. `files` gets the files that they load, in
// load order, each once, but for those loaded before them: a context file stays one.
bool load_roots(ltx_data_t* data, const std::vector<std::string>& roots, messages_t& messages,
                std::vector<std::string>& files) {
    const ltx_file_t* before = data->files;
    for (const std::string& root : roots)
        if (!ltx_holds_file(data, root.c_str()) && !load(data, root, messages)) return false;
    files = files_loaded_after(data, before);
    return true;
}

// Undoes a tree run: loads the roots alone, which find the files that the run loaded
// (a rewrite leaves every include as it was), and puts back those that have a backup.
int restore_roots(ltx_data_t* data, const std::vector<std::string>& roots, bool dry_run, messages_t& messages) {
    std::vector<std::string> files;
    if (names_a_file_twice(roots, messages) || !load_roots(data, roots, messages, files)) return 1;
    return restore_tree(files, roots.front(), dry_run, messages);
}

int run(const std::vector<std::string>& args) {
    messages_t messages;
    const std::string argv0 = args.empty() ? "" : args[0];
    const options_t options = parse_options(std::vector<std::string>(args.begin() + (args.empty() ? 0 : 1), args.end()));
    if (!options.error.empty()) {
        sayf(messages, "%s\n", options.error.c_str());
        print_usage(messages, argv0);
        return 1;
    }
    const config_t config = find_config(argv0, options.config);
    if (options.help) {
        print_help(messages, argv0, config.path);
        return 0;
    }
    if (options.version) {
        sayf(messages, "ammo_adjust %s\n", AMMO_VERSION);
        return 0;
    }
    const std::vector<std::string> files = plat_expand_args(options.files);
    const std::vector<std::string> roots = plat_expand_args(options.trees);
    if (files.empty() && roots.empty()) {
        print_usage(messages, argv0);
        return 1;
    }
    if (options.restore && roots.empty()) {
        const std::vector<std::string> names = restore_names(options.files);
        return names_a_file_twice(names, messages) ? 1 : restore_files(names, options.dry_run, messages);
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
    if (options.restore) return restore_roots(&data, roots, options.dry_run, messages);
    if (names_a_file_twice(roots.empty() ? files : roots, messages)) return 1;
    if (!load_all(&data, config, plat_expand_args(options.contexts), files, messages)) return 1;
    // A tree's files are rewritten in place of named ones, each named by its whole path
    // and only when it has something to say: most files of a tree have nothing.
    std::vector<std::string> rewritten = files;
    if (!roots.empty() && !load_roots(&data, roots, messages, rewritten)) return 1;
    const heading_t heading = roots.empty() ? heading_t::before_each : heading_t::when_it_speaks;
    ltx_complete_data(&data);
    const settings_t settings = read_settings(&data);
    if (check_settings(settings, messages) != 0) return 1;
    return options.dry_run ? preview_files(rewritten, &data, settings, messages, heading)
                           : modify_files(rewritten, &data, settings, messages, heading);
}

} // namespace

int main(int argc, char** argv) {
    plat_prepare_writes();
    const std::vector<std::string> args = plat_args(argc, argv);
    return run(args);
}
