// The rewrite of named files; see rewrite.h.
#include "rewrite.h"

#include "paths.h"
#include "platform.h"
#include "render.h"
#include "scale.h"

#include <cerrno>
#include <set>

namespace {

// Writes the new bytes to the open temporary file and closes it; false after reporting
// a write error ("Error writing file a.ltx").
bool write_temp(FILE* out, const std::string& bytes, const char* path) {
    const int error = plat_fill_temp(out, bytes);
    if (error == 0) return true;
    errno = error;
    ltx_report_errno("Error writing file %s", path);
    return false;
}

// A file rendered to its temporary file, waiting to be put in place.
struct pending_t {
    std::string path;          // as named, for messages
    std::string target;        // the file itself: path with the links at its end followed
    std::string backup;        // target + ".bak", made by this run
    plat_file_id_t backup_id;  // what the backup is, so that only it is ever removed
    std::string temp;          // the new bytes; empty until created, and for a file that
                               // does not change, which is left as it is
};

// Undoes what this run did for a file not put in place: its temporary file and the
// backup go, so that the folder stands as before.
void discard(const pending_t& file) {
    if (!file.temp.empty()) plat_remove_temp(file.temp);
    plat_remove_made(file.backup.c_str(), file.backup_id);
}

// The "Modifying PATH" line of a file in a tree, before its first message; nothing when
// the run names each file before it, or the file has nothing to say.
void print_heading(messages_t& messages, heading_t heading, bool speaks, const char* path) {
    if (heading == heading_t::when_it_speaks && speaks) sayf(messages, "Modifying %s\n", path);
}

// print_rendered after the file's heading.
void print_file(messages_t& messages, heading_t heading, const rendered_t& rendered, const char* path) {
    print_heading(messages, heading, !rendered.messages.empty(), path);
    print_rendered(messages, rendered, path);
}

// The first half of a rewrite: the file rendered in memory and, when a value changes,
// its backup made and its new bytes written to a temporary file. A file that does not
// change is left as it is, with no backup and no temporary file (file.temp stays empty).
// Anything else than done leaves the folder as it was. The messages of the rendering
// come where a run that renders from the backup would print them: after the backup and
// the temporary file are made, and not at all when making either fails or the run stops.
outcome_t prepare_file(const char* path, const std::string& target, ltx_data_t* data, scaling_run_t& run,
                       heading_t heading, std::string& bytes, pending_t& file) {
    const rendered_t rendered = render_file(path, data, run, &bytes);
    if (rendered.outcome == outcome_t::interrupted) return outcome_t::interrupted;
    if (rendered.outcome == outcome_t::failed || !rendered.changed) {
        print_file(run.messages, heading, rendered, path);
        return rendered.outcome;
    }
    file.path = path;
    file.target = target;
    file.backup = file.target + ".bak";
    if (plat_wait_until_free(target.c_str()) != 0) {
        report_in_use(run.messages, path);
        return outcome_t::failed;
    }
    if (plat_make_backup(file.target.c_str(), file.backup.c_str(), &file.backup_id) != 0) {
        ltx_report_errno("Error renaming %s to %s", path, file.backup.c_str());
        return outcome_t::failed;
    }
    FILE* out = plat_create_temp(file.target.c_str(), &file.temp);
    if (!out) {
        ltx_report_errno("Error opening file %s", path);
        discard(file);
        return outcome_t::failed;
    }
    if (stopped(run.messages)) {
        std::fclose(out);
        discard(file);
        return outcome_t::interrupted;
    }
    print_file(run.messages, heading, rendered, path);
    if (!write_temp(out, bytes, path)) {
        discard(file);
        return outcome_t::failed;
    }
    return outcome_t::done;
}

// Syncs the folder of each file put in place, once for each folder: every file is in
// place before the first sync, so one covers all the files of its folder however the
// files of several folders take turns. A folder that fails is tried again, with its
// warning, for each of its files.
void sync_folders(const std::vector<pending_t>& files, size_t count) {
    std::set<std::string> synced;
    for (size_t i = 0; i < count; ++i) {
        std::string folder = plat_folder_of(files[i].target.c_str());
        if (synced.count(folder)) continue;
        if (sync_folder_of(files[i].target, files[i].path)) synced.insert(std::move(folder));
    }
}

// The second half, for every rendered file at once: the new bytes synced to the disk
// together, then each put in place in order, then the folders synced. At the first file
// that fails to be put in place, after reporting why, it and the ones after it are
// discarded. Returns how many files were put in place.
size_t commit_files(const std::vector<pending_t>& files, messages_t& messages) {
    std::vector<std::string> temps;
    for (const pending_t& file : files) temps.push_back(file.temp);
    size_t count = plat_sync_files(temps);
    if (count < files.size()) ltx_report_errno("Error writing file %s", files[count].path.c_str());
    for (size_t i = 0; i < count; ++i)
        if (plat_replace_file(files[i].temp.c_str(), files[i].target.c_str(), files[i].backup.c_str()) != 0) {
            if (errno == EBUSY)
                report_in_use(messages, files[i].path.c_str());
            else
                ltx_report_errno("Error writing file %s", files[i].path.c_str());
            count = i;
        }
    for (size_t i = count; i < files.size(); ++i) discard(files[i]);
    sync_folders(files, count);
    return count;
}

// Shows what a run would do to one file, from the file itself: its messages, and the
// warning about an existing backup when the file would change.
outcome_t preview_file(const char* path, ltx_data_t* data, scaling_run_t& run, heading_t heading) {
    const rendered_t rendered = render_file(path, data, run, nullptr);
    std::string backup; // of a file that changes
    if (rendered.changed && rendered.outcome == outcome_t::done) backup = plat_link_target(path) + ".bak";
    const bool stops = !backup.empty() && plat_path_exists(backup.c_str());
    print_heading(run.messages, heading, stops || !rendered.messages.empty(), path);
    if (stops) sayf(run.messages, "WARNING: %s exists; a real run stops at this file\n", backup.c_str());
    print_rendered(run.messages, rendered, path);
    return rendered.outcome;
}

} // namespace

bool sync_folder_of(const std::string& target, const std::string& path) {
    if (plat_sync_folder(target.c_str()) == 0) return true;
    ltx_report_errno("WARNING: the folder of %s could not be synced; the change may not "
                     "survive a power cut",
                     path.c_str());
    return false;
}


int modify_file(const char* path, ltx_data_t* data, messages_t& messages) {
    const settings_t settings = read_settings(data);
    tally_t tally;
    scaling_run_t run{settings, messages, tally};
    std::string bytes;
    pending_t file;
    if (prepare_file(path, plat_link_target(path), data, run, heading_t::before_each, bytes, file) != outcome_t::done)
        return 1;
    return file.temp.empty() || commit_files({file}, messages) == 1 ? 0 : 1;
}

int modify_file(const char* path, ltx_data_t* data) {
    messages_t messages;
    return modify_file(path, data, messages);
}

int modify_files(const std::vector<std::string>& paths, ltx_data_t* data, const settings_t& settings,
                 messages_t& messages, heading_t heading) {
    plat_catch_interrupts();
    tally_t tally;
    scaling_run_t run{settings, messages, tally};
    std::string bytes; // the new bytes of each file in turn, kept so that they seldom grow
    std::vector<std::string> targets;
    for (const std::string& path : paths) targets.push_back(plat_link_target(path.c_str()));
    std::vector<pending_t> ready;
    outcome_t outcome = outcome_t::done;
    const char* stop = nullptr; // the file the run stops at
    for (size_t i = 0; i < paths.size(); ++i) {
        stop = paths[i].c_str();
        if (stopped(messages)) {
            outcome = outcome_t::interrupted;
            break;
        }
        if (heading == heading_t::before_each) sayf(messages, "Modifying %s\n", get_fname(stop).c_str());
        pending_t file;
        outcome = prepare_file(stop, targets[i], data, run, heading, bytes, file);
        if (outcome != outcome_t::done) break;
        // A file is rendered once its messages are out, and no interruption came before.
        flush_messages(messages);
        if (stopped(messages)) {
            outcome = outcome_t::interrupted;
            if (!file.temp.empty()) discard(file);
            break;
        }
        if (!file.temp.empty()) ready.push_back(file); // a file that does not change stays
    }
    const size_t committed = commit_files(ready, messages);
    if (committed < ready.size()) {
        outcome = outcome_t::failed;
        stop = ready[committed].path.c_str();
    }
    if (outcome == outcome_t::interrupted) report_stop(messages, stop);
    if (outcome == outcome_t::failed) sayf(messages, "Error adjusting %s\n", stop);
    if (outcome == outcome_t::done) {
        tally_inheritance(tally, data, settings);
        print_tally(messages, tally);
    }
    return outcome == outcome_t::done ? 0 : 1;
}

int preview_files(const std::vector<std::string>& paths, ltx_data_t* data, const settings_t& settings,
                  messages_t& messages, heading_t heading) {
    tally_t tally;
    scaling_run_t run{settings, messages, tally};
    int result = 0;
    for (const std::string& path : paths) {
        if (heading == heading_t::before_each) sayf(messages, "Modifying %s\n", get_fname(path.c_str()).c_str());
        if (preview_file(path.c_str(), data, run, heading) != outcome_t::done) {
            sayf(messages, "Error adjusting %s\n", path.c_str());
            result = 1;
            break;
        }
    }
    if (result == 0) {
        tally_inheritance(tally, data, settings);
        print_tally(messages, tally);
    }
    say(messages, "Dry run: no file was changed\n");
    return result;
}
