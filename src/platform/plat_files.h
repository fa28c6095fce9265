// plat_files.h - files: opening and removing them, and replacing a file in one step with
// its backup, its temporary file, the syncs and the rename. A stream from plat_fopen or
// plat_create_temp is the caller's to fclose; the names given back are the caller's too.
//
// A file is rewritten without ever being half-written under its own name: its backup is
// a second name of the old file, the new bytes go to a temporary file beside it, and one
// rename puts them in place once they are on the disk. Every step leaves either the old
// file or the complete new one under the file's name.
//
// The fuzz build defines AMMO_FILES_IN_MEMORY: there every function of this module that
// reaches files works on files in the process's memory (memory_files.h), where the syncs
// below have nothing to force.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// fopen of `path`: on Windows through the wide-character API, so that any path opens.
FILE* plat_fopen(const char* path, const char* mode);

// remove of the file `path`: 0 on success, -1 with errno set.
int plat_remove(const char* path);

// Which file a name stood for when this run made it (device and inode; on Windows the
// volume and file index), so that a cleanup removes only what this run made.
struct plat_file_id_t {
    unsigned long long device = 0;
    unsigned long long index = 0;
};

// Waits, for up to about two seconds, while another program holds the file at `path`
// open so that it cannot be replaced: opened without sharing its deletion, as games,
// editors, virus scanners and sync clients do on Windows. 0 once no program holds it
// (or when that cannot be told); -1 with errno EBUSY when it is still held. Always 0 on
// POSIX systems, where a file open elsewhere can be replaced.
int plat_wait_until_free(const char* path);

// Makes `backup` a second name of the file at `path` (a hard link) or, where the file
// system has no hard links, a new file holding a copy of its bytes, synced to the disk.
// Never replaces an existing `backup`. Returns 0 with the backup's identity in *id; -1
// with errno set (EEXIST when `backup` exists), leaving no backup of its own behind.
int plat_make_backup(const char* path, const char* backup, plat_file_id_t* id);

// The copy that plat_make_backup falls back to: `backup` created exclusively, with the
// bytes and permission bits of `path`, synced. Same results as plat_make_backup.
int plat_copy_new(const char* path, const char* backup, plat_file_id_t* id);

// Removes `name` if it still is the file `id` names; leaves anything else alone. On
// Windows a name of a file that another program holds is retried as
// plat_wait_until_free waits.
void plat_remove_made(const char* name, const plat_file_id_t& id);

// Removes `name` when it is another name of the file at `path` (a hard link to it, as a
// backup is while the file is not yet replaced), so that the file keeps `path` alone. On
// Windows a read-only file stays read-only, and a name that another program holds is
// retried as plat_wait_until_free waits. 1 when `name` was removed; 0 when it is no such
// name (or either is not there), and is left alone; -1 with errno set (EBUSY when it is
// still held) when it could not be removed.
int plat_remove_second_name(const char* name, const char* path);

// Removes the temporary file `temp` that plat_create_temp made and that is not to be put
// in place.
void plat_remove_temp(const std::string& temp);

// Creates a temporary file beside `path` for its new bytes, and opens it as a binary
// stream for writing, so that the bytes go out as written on every system. Its name, returned in *temp, is `path` followed by ".tmp" and a
// random suffix: unique for each call, and never matched by a "*.ltx" wildcard. It is
// created exclusively and takes the permission bits of the file at `path` (on POSIX
// also its owner and its group, each where the process may set it); with no file there,
// those of any new file (on POSIX 0666 less the umask). Null with errno set on failure,
// when no file was left. The caller closes the stream with fclose.
FILE* plat_create_temp(const char* path, std::string* temp);

// errno after a call that failed, or EIO where the call left errno unset.
int plat_failure_errno();

// Writes `bytes` through `out`, a stream that plat_create_temp opened, and closes it: the
// one way a whole new file is written, for a rewrite and a picture alike. 0, or the errno
// of the first step that failed (EIO where it left none); the stream is closed either way.
int plat_fill_temp(FILE* out, const std::string& bytes);

// Forces the bytes of each closed file named in `paths` to the disk, all at once where
// the system allows. Returns the index of the first file that failed, with errno set;
// paths.size() when all succeeded.
size_t plat_sync_files(const std::vector<std::string>& paths);

// Puts the file `temp` in place of the file at `path` in one step, and makes the rename
// reach the disk (on POSIX with plat_sync_folder, which the caller may batch: see there).
// `backup` is the old file's other name, made by plat_make_backup. A read-only file on
// Windows stays read-only, and so does its backup. On Windows a file or temporary file
// that another program holds is retried as plat_wait_until_free waits. 0, or -1 with
// errno set (EBUSY when one of them is still held), both names then as they were.
int plat_replace_file(const char* temp, const char* path, const char* backup);

// Forces the folder entries of the folder that holds `path` (plat_folder_of) to the disk,
// so that the renames and links made in it survive a power cut. 0, or -1 with errno set.
// Nothing to do on Windows, where plat_replace_file writes through.
int plat_sync_folder(const char* path);
