// guard.h - the guard of a rewrite against a second interruption (guard.cpp): the names
// of this run's that it removes, as the file functions note them, and the interruption
// noted. Internal to src/platform; the handlers themselves are each system's.
#pragma once

#include "system_files.h"

#include <atomic>
#include <cstddef>
#include <string>

// Characters of the random part of a temporary file's name.
constexpr size_t SUFFIX_LENGTH = 6;

// The states of a guarded file's backup and temporary file, as a second interruption
// finds them.
enum : int {
    NONE,      // nothing of this run's under the name
    MAKING,    // backup: being made under a name that did not exist before
    MADE,      // made by this run (a temporary file: or being made)
    REPLACING, // temporary file: being renamed over the file; it is in place once gone
    KEPT,      // backup: of a file replaced, so it stays
};

// One guarded file with the names its rewrite makes beside it, all prepared before the
// rewrite starts. The handler reads the names only while their state says so.
struct guard_slot_t {
    std::string path;
    std::string backup;
    std::string temp; // path + ".tmp" + the suffix that plat_create_temp writes in place
    native_name_t native_backup;
    native_name_t native_temp;
    plat_file_id_t backup_id;
    std::atomic<int> backup_state{NONE};
    std::atomic<int> temp_state{NONE};
};

// The slot of the guarded file `path`, or of the one whose backup is `backup`; null for
// a file not guarded.
guard_slot_t* guarded_by_path(const std::string& path);
guard_slot_t* guarded_by_backup(const std::string& backup);

// Notes an interruption: true when one was noted before, so that this is the second.
// Async-signal-safe.
bool noted_again();

// What a second interruption removes before it ends the process: of each guarded file,
// its temporary file, and its backup while the file is not yet replaced.
// Async-signal-safe.
void remove_unfinished();
