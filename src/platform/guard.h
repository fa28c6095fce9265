// guard.h - the guard against a second interruption (guard.cpp): a registry of the
// backups and temporary files this run made and has not yet put in place or removed,
// which the file functions fill and empty as they make and remove them, and which the
// handler of a second interruption walks. Internal to src/platform; the handlers
// themselves are each system's. The registry owns its entries: forget_made frees one.
#pragma once

#include "system_files.h"

#include <atomic>
#include <cstddef>
#include <string>

// Characters of the random part of a temporary file's name.
constexpr size_t SUFFIX_LENGTH = 6;

// What a registered name is, as a second interruption finds it.
enum : int {
    MAKING,    // a backup being made under a name that did not exist before
    MADE,      // made by this run (a temporary file: or being made)
    REPLACING, // a temporary file being renamed over its file; it is in place once gone
    WITH_TEMP, // a backup of a file that its temporary file is replacing: the temporary
               // file's entry tells whether it stays
};

// One backup or temporary file of this run's. Its names are made when it is registered,
// outside any signal handler; the handler reads them, the state and `backup` only.
struct made_file_t {
    std::string name;
    native_name_t native;
    bool temp = false;
    plat_file_id_t id; // a backup's, once made
    std::atomic<int> state{MADE};
    // A temporary file's while it replaces its file: the backup of that file, or null.
    std::atomic<made_file_t*> backup{nullptr};
    std::atomic<made_file_t*> next{nullptr}; // the registry's list
    made_file_t* prev = nullptr;
};

// Registers the name `name` that this run makes, in `state`, and gives its entry; an
// older entry of the same name, whose file is no longer there, is forgotten first.
made_file_t* register_made(const std::string& name, bool temp, int state);

// The entry of `name`, or null when this run registered no such name.
made_file_t* find_made(const std::string& name);

// Takes `made` out of the registry and frees it, keeping errno as it was; null is nothing.
void forget_made(made_file_t* made);

// Notes an interruption: true when one was noted before, so that this is the second.
// Async-signal-safe.
bool noted_again();

// What a second interruption removes before it ends the process: every registered name
// but a backup whose file is replaced; a temporary file only while it is not in place.
// Async-signal-safe: it walks the registry, and allocates and looks up nothing.
void remove_unfinished();
