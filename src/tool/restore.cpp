// Restoring files from their backups; see restore.h.
#include "restore.h"

#include "paths.h"
#include "platform.h"
#include "rewrite.h"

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
    // A named link is restored in its file, whose backup lies beside it, as a run made it.
    std::vector<std::string> targets;
    for (const std::string& path : paths) targets.push_back(plat_link_target(path.c_str()));
    // Every backup must be there before any file is touched, so that a restore is all or
    // nothing as far as it can be told in advance.
    for (const std::string& target : targets) {
        const std::string backup = target + ".bak";
        if (!plat_path_exists(backup.c_str())) {
            sayf(messages, "ERROR: no backup %s\n", backup.c_str());
            return 1;
        }
    }
    if (dry_run) {
        for (const std::string& path : paths) sayf(messages, "Restoring %s\n", get_fname(path.c_str()).c_str());
        say(messages, "Dry run: no file was changed\n");
        return 0;
    }
    plat_catch_interrupts();
    for (size_t i = 0; i < paths.size(); ++i) {
        const char* path = paths[i].c_str();
        if (stopped(messages)) {
            report_stop(messages, path);
            return 1;
        }
        sayf(messages, "Restoring %s\n", get_fname(path).c_str());
        // A file is restored once its line is out, as a run's file is rewritten once its
        // messages are; a closed pipe shows here.
        flush_messages(messages);
        if (stopped(messages)) {
            report_stop(messages, path);
            return 1;
        }
        if (!restore_file(targets[i], paths[i])) return 1;
    }
    return 0;
}
