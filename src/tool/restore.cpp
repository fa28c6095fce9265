// Restoring files from their backups; see restore.h.
#include "restore.h"

#include "paths.h"
#include "platform.h"
#include "rewrite.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Puts one file back from its backup, "Error renaming a.ltx.bak to a.ltx" when it cannot.
bool restore_file(const std::string& target, const std::string& path) {
    const std::string backup = target + ".bak";
    // The backup is the old file under a second name: one rename puts it back, so the
    // file is the rewritten one or the old one at every moment. A backup that is a second
    // name of the file itself (a run stopped between the two) only loses that name: a
    // rename onto the file's own other name would leave both.
    const int second = plat_remove_second_name(backup.c_str(), target.c_str());
    if (second < 0 ||
        (second == 0 && plat_replace_file(backup.c_str(), target.c_str(), backup.c_str()) != 0)) {
        ltx_report_errno("Error renaming %s to %s", backup.c_str(), path.c_str());
        return false;
    }
    // Restored already: a folder that cannot be synced only makes it less durable.
    sync_folder_of(target, path);
    return true;
}

// A file to put back, with the name its "Restoring" line gives it.
struct restore_t {
    std::string path;   // as named or loaded, for messages
    std::string target; // the file itself: path with the links at its end followed
    std::string name;   // for the "Restoring" line
};

bool has_backup(const restore_t& file) { return plat_path_exists((file.target + ".bak").c_str()); }

// The files of `paths` with their names; `whole` names them by path, else by file name.
std::vector<restore_t> restores_of(const std::vector<std::string>& paths, bool whole) {
    std::vector<restore_t> files;
    // A named link is restored in its file, whose backup lies beside it, as a run made it.
    for (const std::string& path : paths)
        files.push_back({path, plat_link_target(path.c_str()), whole ? path : get_fname(path.c_str())});
    return files;
}

// Puts back each of `files`, all of which have a backup, in order; `note` ends the
// restore when it got through, before the dry run's last line.
int restore_all(const std::vector<restore_t>& files, const std::string& note, bool dry_run,
                messages_t& messages) {
    if (dry_run) {
        for (const restore_t& file : files) sayf(messages, "Restoring %s\n", file.name.c_str());
        say(messages, note);
        say(messages, "Dry run: no file was changed\n");
        return 0;
    }
    plat_catch_interrupts();
    for (const restore_t& file : files) {
        const char* path = file.path.c_str();
        if (stopped(messages)) {
            report_stop(messages, path);
            return 1;
        }
        sayf(messages, "Restoring %s\n", file.name.c_str());
        // A file is restored once its line is out, as a run's file is rewritten once its
        // messages are; a closed pipe shows here.
        flush_messages(messages);
        if (stopped(messages)) {
            report_stop(messages, path);
            return 1;
        }
        if (!restore_file(file.target, file.path)) return 1;
    }
    say(messages, note);
    return 0;
}

} // namespace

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

int restore_files(const std::vector<std::string>& paths, bool dry_run, messages_t& messages) {
    // Every backup is looked for before any file is touched: a run leaves the files in
    // which nothing changes without one, and only a list none of whose files has one
    // cannot be the files of a run.
    std::vector<restore_t> files;
    std::vector<restore_t> bare; // without a backup
    for (restore_t& file : restores_of(paths, false)) (has_backup(file) ? files : bare).push_back(std::move(file));
    if (files.empty() && !bare.empty()) {
        sayf(messages, "ERROR: no backup %s.bak\n", bare.front().target.c_str());
        return 1;
    }
    std::string note;
    if (bare.size() == 1) note = "NOTE: 1 named file has no backup and is left as it is\n";
    if (bare.size() > 1)
        note = "NOTE: " + std::to_string(bare.size()) + " named files have no backup and are left as they are\n";
    return restore_all(files, note, dry_run, messages);
}

int restore_tree(const std::vector<std::string>& paths, const std::string& root, bool dry_run,
                 messages_t& messages) {
    std::vector<restore_t> files;
    for (restore_t& file : restores_of(paths, true))
        if (has_backup(file)) files.push_back(std::move(file));
    if (files.empty()) {
        sayf(messages, "ERROR: no backup for any file of %s\n", root.c_str());
        return 1;
    }
    return restore_all(files, "", dry_run, messages);
}
