// platform.h - the few operating-system services the project needs, in one place.
//
// On Windows they call the wide-character API, so that any path works whatever its
// characters and its length; elsewhere they are the project's own code that behaves the
// way Windows does, so that modders' trees written on Windows load and rewrite the same
// on every system. Nothing outside this module tests which system it runs on.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Every path this module takes or gives is UTF-8 on Windows (the wide-character API
// underneath), and bytes as given elsewhere.

// The program's arguments, argv[0] first, as the program holds them: on Windows read
// from the process's UTF-16 command line and converted to UTF-8, so that a name in any
// script arrives intact (`argc` and `argv` serve only when that command line cannot be
// read); elsewhere argv as it is. Wildcards are not expanded: see plat_expand_arg.
std::vector<std::string> plat_args(int argc, char** argv);

// fopen of `path`: on Windows through the wide-character API, so that any path opens.
FILE* plat_fopen(const char* path, const char* mode);

// remove of the file `path`: 0 on success, -1 with errno set.
int plat_remove(const char* path);

// Whether anything exists under `path` (a symbolic link counts as itself).
bool plat_path_exists(const char* path);

// The four parts of a path, split the way the Windows runtime's _splitpath splits it in
// a single-byte code page (every byte from 0x80 on is part of a name):
//   drive  "C:" when the second character is ':', else empty
//   dir    everything after the drive up to and including the last '\' or '/'
//   fname  the rest up to its last '.'
//   ext    from that last '.' to the end (empty when the rest has no '.')
// "cfg\\weapons/ammo.ltx" -> "", "cfg\\weapons/", "ammo", ".ltx"
struct plat_path_parts_t {
    std::string drive;
    std::string dir;
    std::string fname;
    std::string ext;
};
plat_path_parts_t plat_split_path(const char* path);

// The folder part of `path` as this system's file operations read it: everything up to
// and including its last directory separator; empty for a name in the current folder.
// On POSIX systems '/' alone separates, and no drive exists: "tools\\w.ltx" -> "",
// "c:d/z.ltx" -> "c:d/". On Windows '\\' and '/' separate, and a drive belongs to the
// folder: "C:a.ltx" -> "C:". (plat_split_path splits the Windows way everywhere, for names
// and for the paths that configuration files write.)
std::string plat_folder_of(const char* path);

// Compares two NUL-terminated texts, folding only the ASCII letters A-Z to a-z;
// every other byte must match. Returns <0, 0 or >0 like strcmp. Never uses the locale.
int plat_strcmpi(const char* a, const char* b);

// The arguments with their wildcards expanded, each by plat_expand_arg, in order.
std::vector<std::string> plat_expand_args(const std::vector<std::string>& args);

// The names of the files that the argument `arg` matches, sorted bytewise; `arg` itself
// when it has no wildcard or matches nothing. Every character but '*' and '?' is literal.
// The directory part stays as written: "cfg/ammo_*.ltx" -> "cfg/ammo_a.ltx", ...
// On Windows, as its console programs do, only the last component may hold wildcards,
// and names match ignoring case; "." and ".." never match.
std::vector<std::string> plat_expand_arg(const std::string& arg);

// The name under which a path written in a configuration file opens here. On systems
// where '\' is no directory separator it becomes '/'; on a file system that tells case
// apart, a component that does not exist as written is matched against its folder's
// entries ignoring ASCII case (an exact match first, then the first case-insensitive
// match in byte order). The result is the path as written when nothing matches.
// On Windows, where the path is opened as UTF-8, a component that is not valid UTF-8 is
// taken to be in the system's ANSI code page, the way the runtime's narrow calls read
// it, and converted: "sub\\caf\xE9.ltx" in code page 1252 -> "sub\\caf\xC3\xA9.ltx".
std::string plat_local_path(const char* path);

// A text that is the same for two paths naming the same existing file, through symbolic
// links and hard links alike; the path itself when it cannot be resolved. Used to detect
// cycles and files loaded twice. The file's device and inode ("*DEVICE-INODE"; on
// Windows its volume and file index) where the file can be opened; else, on Windows, its
// full path with ASCII letters lower-cased, and elsewhere the path as given.
std::string plat_file_identity(const char* path);

// The full path of the running program's own file, found without its arguments (on
// Windows from the module, on Linux from /proc/self/exe, links resolved); empty where the
// system cannot tell.
std::string plat_program_path();

// The file that `path` names once the symbolic links at its end are followed: `path`
// itself when it names no link, or nothing. A relative link is read against the link's
// folder: "cfg/a.ltx" linking to "../real/a.ltx" gives "cfg/../real/a.ltx". Links in the
// folders above are left as they are; they lead to the same folder entries. On Windows
// a file that is a link gives the full path of the file it leads to.
std::string plat_link_target(const char* path);

// Prepares the process's output. Call once at start-up.
// Makes a write beyond the process's file-size limit fail with an error (EFBIG) instead
// of ending the process, so that a rewrite cut short can still be undone. On Windows,
// when standard output is a console, sets the console to show UTF-8 (its code page is
// restored at exit); output to a pipe or a file gets the bytes unchanged.
void plat_prepare_writes();

// The size in bytes of the file at `path` (links followed), or 0 when it cannot be told.
unsigned long long plat_file_size(const char* path);

// Sets the heap up for what a database is still to load: call before each file with the
// bytes of the files after it. Where the optimized build's allocator is linked,
// the memory it maps while much is left comes in pages of 2 MB where the system gives
// them, so that one page fault makes room for what 512 of 4 KB pages did (a large
// database of small records otherwise spends a fifth of its loading time in the kernel's
// faults); the last megabytes load into pages of 4 KB, so that the pages the allocator
// leaves partly filled at the end hold no more memory than they use. On Linux a second
// thread maps the heap's next pages while a file loads, as far ahead as the bytes still
// to load are sure to fill. Does nothing with the system's allocator.
void plat_heap_loading(unsigned long long bytes_left);

// Ends what plat_heap_loading set going: call once the database is loaded or its load
// has failed. The heap's pages stay as they are.
void plat_heap_loaded();

// ---------------------------------------------------------------------------------
// Replacing a file in one step (commit.cpp)
//
// A file is rewritten without ever being half-written under its own name: its backup is
// a second name of the old file, the new bytes go to a temporary file beside it, and one
// rename puts them in place once they are on the disk. Every step leaves either the old
// file or the complete new one under the file's name.
//
// The fuzz build defines AMMO_FILES_IN_MEMORY: there every function of this module that
// reaches files works on files in the process's memory (memory_files.h), where the syncs
// below have nothing to force.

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

// From this call on, an interruption (SIGINT, SIGTERM and SIGHUP; on Windows Ctrl+C,
// Ctrl+Break and closing the console window) no longer ends the process: it is noted for
// plat_interrupted. A second one, of any kind, ends the process at once, as the signal
// would (on Windows with the status of Ctrl+C), once the files of plat_guard_files that
// are not in place are removed. Closing the console window gives the process a few
// seconds to return from main. A write to a closed pipe fails with EPIPE instead of
// ending the process.
void plat_catch_interrupts();

// Prepares what a second interruption removes before it ends the process: for each of
// the files `paths`, its temporary file and, while the file is not yet replaced, its
// backup (path + ".bak"). The names are made here, before the rewrite starts, since a
// signal handler may not allocate; the handler itself makes async-signal-safe calls
// only. From here on plat_make_backup, plat_create_temp, plat_replace_file,
// plat_remove_made and plat_remove_temp note what they make and remove for these files,
// which they must be given by the paths given here. A later call replaces the list; an
// empty one ends the guard.
void plat_guard_files(const std::vector<std::string>& paths);

// Whether an interruption was noted since plat_catch_interrupts.
bool plat_interrupted();
