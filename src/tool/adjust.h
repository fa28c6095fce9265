// adjust.h - the ammunition adjuster: rewrites LTX files with eight ammunition
// parameters of each ammunition section scaled by the factors of the section
// "setting_multipliers", recording each base value in an "old_" line.
//
// A file is read line by line, each section's lines gathered into one chunk and scaled,
// and its new bytes kept in memory. A file in which no value changes is left as it is.
// Otherwise its backup FILE.bak is made as a second name of the file (or a copy), and
// the new bytes go to a temporary file beside FILE, which replaces FILE in one step once
// it is on the disk. Under its own name a file holds its old bytes or its complete new
// bytes at every moment. All values come from the database loaded before; rewriting never
// changes it.
// Nothing here is reentrant: get_fname and process_chunk keep run-wide static state.
#pragma once

#include "chunk.h"
#include "ltx.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// One of the eight parameters that are scaled, with where a chunk holds it.
struct key_slot_t {
    int32_t line_no;  // index of the chunk line holding the key's value; 0 when none
    const char* key;  // the parameter's name
    char* val_pos;    // in that line's text: just after its first "="; null when none
};

inline constexpr int KEY_COUNT = 8;

// The keys in the order in which they are examined, reported and rewritten.
extern const key_slot_t key_table[KEY_COUNT];

// The position just after the first "=" of `line` when the line holds the value of
// `key`: its name, after leading white space, is exactly `key`, followed by nothing but
// white space up to its "=" or the end of the meaningful text, as the loader names it.
// Null otherwise.
//   ptr2_val4_key("  k_hit = 1.2", "k_hit") -> " 1.2"
//   ptr2_val4_key("k_hit_critical = 0", "k_hit") -> null
char* ptr2_val4_key(char* line, const char* key);

// Scales the key lines of the chunk's section as the database holds it, when the scope
// takes it (scope.h: by default class "AMMO" or none), and writes every line of the
// chunk to `out`. Reports each change: "Changing [ammo_x]->k_hit from 1.2000 to 1.8000".
// Write errors are left in the stream's error state for the caller. The multiplier
// section and the scope, once read, are kept until the next modify_file call, which
// forgets them: calls of process_chunk alone must all be given the same database.
void process_chunk(chunk_t* chunk, ltx_data_t* data, FILE* out);

// Rewrites the file at `path` from the database, keeping the original as path + ".bak",
// and syncs the new bytes to the disk before it returns; a file in which no value changes
// is left as it is, with no backup. A symbolic link at the end of `path` is followed: its
// file is rewritten beside its backup, and messages name `path`. Returns 0, or 1 after
// printing why; a failure leaves the file with its old bytes and removes the backup and
// the temporary file this call made. An existing backup stops it: "Error renaming a.ltx to
// a.ltx.bak" with the system's text. The file is read and written as bytes, the same on
// every system: each line keeps its own line end, and a Ctrl-Z is a byte like any other.
int modify_file(const char* path, ltx_data_t* data);

// Checks the settings once the database is loaded, before any file is touched. Without a
// section "setting_multipliers" prints "ERROR: can't find setting multipliers" and
// returns 1. Otherwise returns 0 after one line for each key whose factor line holds no
// number, the eight in table order and then the added keys (see scope.h); a key without a
// factor line is silent:
//   k_hit = 1,25   ->   "WARNING: the factor for k_hit is not a number; k_hit is not changed"
// then, for a classless line of [setting_scope] other than true or false, "WARNING:
// classless in [setting_scope] is neither true nor false; true is used".
int check_settings(ltx_data_t* data);

// Rewrites each named file in order, printing "Modifying NAME" before each. Returns 0
// when every file was rewritten; 1 at the first failure, after "Error adjusting PATH":
// the files before it stay rewritten, it and the ones after it stay as they were. The
// files are rendered in order to temporary files, synced together and then put in
// place in order; the messages, files and status are those of a run that stops at the
// first failing file. An interruption (Ctrl+C, SIGTERM, SIGHUP) ends the run at the file
// being rewritten, which stays as it was: "ERROR: interrupted; a.ltx is unchanged",
// status 1; a second one ends the process at once, with what is not in place removed
// (plat_guard_files). Standard output that can no longer be written stops the run the
// same way, with "ERROR: cannot write the messages; a.ltx is unchanged" and the system's
// text on standard error. A file counts as rendered once its messages are out.
// A run that gets through its files ends with what it did: "Changed 3 values in 2
// sections of 1 file", then a "NOTE: left alone: ..." line for each class outside the
// scope whose sections set a scalable key (scope.h).
int modify_files(const std::vector<std::string>& paths, ltx_data_t* data);

// A dry run of modify_files: the same messages in the same order, and nothing renamed,
// created or written. Each file is read from its own path and rendered to a sink. An
// existing backup gives "WARNING: a.ltx.bak exists; a real run stops at this file" and
// the run goes on. The closing lines of a run come
// before the last line, "Dry run: no file was changed". Returns 0, or 1 when a file could
// not be read (after "Error adjusting PATH", which ends the preview; no closing lines).
int preview_files(const std::vector<std::string>& paths, ltx_data_t* data);

// Puts each named file back from its backup FILE.bak, in order, printing "Restoring
// NAME" before each: the backup replaces the file in one step, synced, and is gone
// afterwards; a backup that is a second name of the file itself (a run stopped between
// making it and replacing the file) is only removed. The caller has checked that no file
// is named twice. Nothing happens unless every file has its backup: "ERROR: no backup
// a.ltx.bak" for the first that lacks one. Returns 0, or 1 after the message; at a file
// whose restore fails, "Error renaming a.ltx.bak to a.ltx" with the system's text, the
// files before it staying restored. An interruption or a standard output that can no
// longer be written stops the restore as it stops modify_files, at the file whose line
// comes next or could not be written, which stays as it was: "ERROR: interrupted; a.ltx
// is unchanged", status 1. With `dry_run` only checks and prints, then ends with "Dry
// run: no file was changed".
int restore_files(const std::vector<std::string>& paths, bool dry_run);

// The file-name part of `path`, without directory and extension ("cfg\\ammo.ltx" ->
// "ammo"). The text lives in a static buffer that the next call overwrites.
const char* get_fname(const char* path);

// The configuration path for the tool invoked as `argv0`: the extension of its file name
// (from the name's last "." on) replaced by ".ltx", or ".ltx" appended when the file name
// has no ".". "C:\\mods\\ammo_adjust.exe" -> "C:\\mods\\ammo_adjust.ltx".
std::string make_config_path(const char* argv0);
