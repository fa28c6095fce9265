// platform.h - the few operating-system services the project needs, in one place.
//
// On Windows these are thin wrappers over the C runtime's own functions; elsewhere
// they are the project's own code that behaves the way the Windows runtime does, so
// that modders' trees written on Windows load and rewrite the same on every system.
// Nothing outside this module tests which system it runs on.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Every path this module takes or gives is UTF-8 on Windows (the wide-character API
// underneath), and bytes as given elsewhere.

// fopen of `path`: on Windows through the wide-character API, so that any path opens.
FILE* plat_fopen(const char* path, const char* mode);

// The four parts of a path, split the way the Windows runtime's _splitpath splits it:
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

// Expands the wildcard characters '*' and '?' in each argument after argv[0] into the
// names of the matching files, sorted bytewise. Every other character is literal. An
// argument that has no wildcard, or matches nothing, is passed on unchanged. On Windows
// the runtime has expanded the arguments before main already (in a program that links
// platform_wildcards), and they pass unchanged.
std::vector<std::string> plat_expand_args(int argc, char** argv);

// The expansion of one argument by the same rules: the matching names, sorted bytewise,
// or the argument itself.
std::vector<std::string> plat_expand_arg(const std::string& arg);

// The name under which a path written in a configuration file opens here. On systems
// where '\' is no directory separator it becomes '/'; on a file system that tells case
// apart, a component that does not exist as written is matched against its folder's
// entries ignoring ASCII case (an exact match first, then the first case-insensitive
// match in byte order). The result is the path as written when nothing matches.
std::string plat_local_path(const char* path);

// A text that is the same for two paths naming the same existing file (the canonical
// absolute path); the path itself when it cannot be resolved. Used to detect cycles.
std::string plat_file_identity(const char* path);

// Makes a write beyond the process's file-size limit fail with an error (EFBIG) instead
// of ending the process, so that a rewrite cut short can still be undone. Call once at
// start-up. Nothing to do on Windows.
void plat_prepare_writes();

// Whether a text-mode stream would stop reading the file at `path` before its end. On
// Windows such a stream takes a Ctrl-Z byte (0x1A) for the end of the file, so one
// before the last byte hides the rest; a Ctrl-Z as the very last byte (the old DOS end
// mark) hides nothing. Elsewhere, and when the file cannot be read, false.
bool plat_text_ends_early(const char* path);
