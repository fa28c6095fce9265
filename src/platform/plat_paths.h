// plat_paths.h - paths and the identity of files: how a name is split, where it opens
// here, and which file it names. Owns nothing: every result is a value the caller keeps.
#pragma once

#include <string>

// Every path this module takes or gives is UTF-8 on Windows (the wide-character API
// underneath), and bytes as given elsewhere.

// Whether anything exists under `path` (a symbolic link counts as itself).
bool plat_path_exists(const char* path);

// The size in bytes of the file at `path` (links followed), or 0 when it cannot be told.
unsigned long long plat_file_size(const char* path);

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
// a file that is a symbolic link gives the full path of the file it leads to; a reparse
// point of another kind (a compressed, deduplicated or cloud file) is no link.
std::string plat_link_target(const char* path);
