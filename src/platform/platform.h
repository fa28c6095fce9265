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

// Compares two NUL-terminated texts, folding only the ASCII letters A-Z to a-z;
// every other byte must match. Returns <0, 0 or >0 like strcmp. Never uses the locale.
int plat_strcmpi(const char* a, const char* b);

// Renames `from` to `to` but never replaces an existing `to`. Returns 0 on success;
// -1 with errno set on failure (EEXIST when `to` exists), leaving both names as they were.
int plat_rename_noreplace(const char* from, const char* to);

// Expands the wildcard characters '*' (any run of characters) and '?' (exactly one) in
// each argument after argv[0] by plat_expand_arg.
std::vector<std::string> plat_expand_args(int argc, char** argv);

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

// A text that is the same for two paths naming the same existing file; the path itself
// when it cannot be resolved. Used to detect cycles and files loaded twice.
// On Windows the file's volume and index ("*VOLUME-INDEX"), else its full path with
// ASCII letters lower-cased; elsewhere the canonical absolute path.
std::string plat_file_identity(const char* path);

// Prepares the process's output. Call once at start-up.
// Makes a write beyond the process's file-size limit fail with an error (EFBIG) instead
// of ending the process, so that a rewrite cut short can still be undone. On Windows,
// when standard output is a console, sets the console to show UTF-8 (its code page is
// restored at exit); output to a pipe or a file gets the bytes unchanged.
void plat_prepare_writes();

// Whether a text-mode stream would stop reading the file at `path` before its end. On
// Windows such a stream takes a Ctrl-Z byte (0x1A) for the end of the file, so one
// before the last byte hides the rest; a Ctrl-Z as the very last byte (the old DOS end
// mark) hides nothing. Elsewhere, and when the file cannot be read, false.
bool plat_text_ends_early(const char* path);
