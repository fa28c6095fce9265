// rewrite.h - the rewrite of named files, the shell around rendering (render.h): a file in
// which no value changes is left as it is. Otherwise its backup FILE.bak is made as a
// second name of the file (or a copy), and the new bytes go to a temporary file beside
// FILE, which replaces FILE in one step once it is on the disk. Under its own name a file
// holds its old bytes or its complete new bytes at every moment. Files are read and
// written as bytes, the same on every system: each line keeps its own line end. All
// values come from the database loaded before; rewriting never changes it.
#pragma once

#include "ltx.h"
#include "messages.h"
#include "settings.h"

#include <string>
#include <vector>

// Rewrites the file at `path` from the database with the settings it holds, keeping the
// original as path + ".bak", and syncs the new bytes to the disk before it returns; a file
// in which no value changes is left as it is, with no backup. A symbolic link at the end
// of `path` is followed: its file is rewritten beside its backup, and messages name
// `path`. Returns 0, or 1 after saying why; a failure leaves the file with its old bytes
// and removes the backup and the temporary file this call made. An existing backup stops
// it: "Error renaming a.ltx to a.ltx.bak" with the system's text.
int modify_file(const char* path, ltx_data_t* data, messages_t& messages);

// modify_file with its messages on standard output.
int modify_file(const char* path, ltx_data_t* data);

// How a run's "Modifying" lines name its files.
enum class heading_t {
    before_each,   // named files: "Modifying NAME" before each, by its file name alone
    when_it_speaks // a tree: "Modifying PATH" before the first message of a file that has
                   // one (a change or a warning), by its whole path; none for the others
};

// Rewrites each named file in order, saying "Modifying NAME" before each (as `heading`
// asks; a failure names its file by path in any case). Returns 0
// when every file was rewritten; 1 at the first failure, after "Error adjusting PATH":
// the files before it stay rewritten, it and the ones after it stay as they were. The
// files are rendered in order to temporary files, synced together and then put in
// place in order; the messages, files and status are those of a run that stops at the
// first failing file. An interruption (Ctrl+C, SIGTERM, SIGHUP) ends the run at the file
// being rewritten, which stays as it was: "ERROR: interrupted; a.ltx is unchanged",
// status 1; a second one ends the process at once, with what is not in place removed
// (plat_catch_interrupts). Messages that can no longer be written stop the run the same way,
// with "ERROR: cannot write the messages; a.ltx is unchanged" and the system's text on
// standard error. A file counts as rendered once its messages are out.
// A run that gets through its files ends with what it did: "Changed 3 values in 2
// sections of 1 file", then a "NOTE: left alone: ..." line for each class outside the
// scope whose sections set a scalable key, and the notes on values that inheritance
// carries across the scope's edge (tally.h).
int modify_files(const std::vector<std::string>& paths, ltx_data_t* data, const settings_t& settings,
                 messages_t& messages, heading_t heading = heading_t::before_each);

// A dry run of modify_files: the same messages in the same order, and nothing renamed,
// created or written. Each file is read from its own path and rendered to a sink. An
// existing backup gives "WARNING: a.ltx.bak exists; a real run stops at this file" and
// the run goes on. The closing lines of a run come before the last line, "Dry run: no
// file was changed". Returns 0, or 1 when a file could not be read (after "Error
// adjusting PATH", which ends the preview; no closing lines).
int preview_files(const std::vector<std::string>& paths, ltx_data_t* data, const settings_t& settings,
                  messages_t& messages, heading_t heading = heading_t::before_each);

// Syncs the folder of `target`, a file put in place under the name `path`; false after
// the warning when it cannot be synced. A file in place is changed whatever its folder
// does: a folder that fails is a warning.
//   "WARNING: the folder of a.ltx could not be synced; the change may not survive a power cut"
bool sync_folder_of(const std::string& target, const std::string& path);
