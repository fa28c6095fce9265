// restore.h - undoing a run: each named file put back from its backup FILE.bak.
#pragma once

#include "messages.h"

#include <string>
#include <vector>

// The files a restore names. A wildcard over a tree also matches the files that the run
// left as they were, without a backup: of its matches, those with a backup are restored,
// and only when none has one is the first named, as a file without a backup.
// A name without wildcards stays as it is.
std::vector<std::string> restore_names(const std::vector<std::string>& args);

// Puts each named file back from its backup FILE.bak, in order, saying "Restoring NAME"
// before each: the backup replaces the file in one step, synced, and is gone afterwards;
// a backup that is a second name of the file itself (a run stopped between making it and
// replacing the file) is only removed. The caller has checked that no file is named
// twice. A file without a backup is left as it is when another named file has one; the
// restore then ends with "NOTE: 2 named files have no backup and are left as they are"
// ("NOTE: 1 named file has no backup and is left as it is"). When none has one, nothing
// happens: "ERROR: no backup a.ltx.bak" for the first. Returns 0, or 1 after the message; at a file whose
// restore fails, "Error renaming a.ltx.bak to a.ltx" with the system's text, the files
// before it staying restored. An interruption or messages that can no longer be written
// stop the restore as they stop a run, at the file whose line comes next or could not
// be written, which stays as it was: "ERROR: interrupted; a.ltx is unchanged", status 1.
// With `dry_run` only checks and says, then ends with "Dry run: no file was changed".
int restore_files(const std::vector<std::string>& paths, bool dry_run, messages_t& messages);

// Puts back each file of a tree that has a backup, in load order, as restore_files does,
// saying "Restoring PATH" by the path as loaded; the others were left as they were by the
// run and stay so, silently. `paths` are the files that the roots load, each once; `root`
// is the first root, for "ERROR: no backup for any file of configs/root.ltx" when none of
// them has a backup.
int restore_tree(const std::vector<std::string>& paths, const std::string& root, bool dry_run,
                 messages_t& messages);
