// Undoing a run: each named file put back from its backup; see adjust.h.
#include "adjust.h"

#include "ltx.h"
#include "platform.h"

#include <cstdio>
#include <string>
#include <vector>

int restore_files(const std::vector<std::string>& paths, bool dry_run) {
    // A named link is restored in its file, whose backup lies beside it, as a run made it.
    std::vector<std::string> targets;
    for (const std::string& path : paths) targets.push_back(plat_link_target(path.c_str()));
    // Every backup must be there before any file is touched, so that a restore is all or
    // nothing as far as it can be told in advance.
    for (const std::string& target : targets) {
        const std::string backup = target + ".bak";
        if (!plat_path_exists(backup.c_str())) {
            std::printf("ERROR: no backup %s\n", backup.c_str());
            return 1;
        }
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        const std::string& target = targets[i];
        std::printf("Restoring %s\n", get_fname(path.c_str()));
        if (dry_run) continue;
        // The backup is the old file under a second name: one rename puts it back, so
        // the file is the rewritten one or the old one at every moment.
        const std::string backup = target + ".bak";
        if (plat_replace_file(backup.c_str(), target.c_str(), backup.c_str()) != 0) {
            ltx_report_errno("Error renaming %s to %s", backup.c_str(), path.c_str());
            return 1;
        }
        // Restored already: a folder that cannot be synced only makes it less durable.
        if (plat_sync_folder(target.c_str()) != 0)
            ltx_report_errno("WARNING: the folder of %s could not be synced; the change may not "
                             "survive a power cut",
                             path.c_str());
    }
    if (dry_run) std::puts("Dry run: no file was changed");
    return 0;
}
