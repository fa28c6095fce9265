// plat_paths.h - paths and the identity of files: how a name is split, where it opens
// here, and which file it names. Owns nothing: every result is a value the caller keeps.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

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

// Which file a path named when it was looked at, to detect cycles and files loaded twice:
// plat_same_file tells whether two are one file, through symbolic links and hard links
// alike. A plain record; `text` is the same for two names of one existing file:
//   "*DEVICE-INODE"  where the file can be opened (on POSIX systems)
//   "*INDEX"         on Windows: the file index alone, for the volume's serial number
//                    costs more to ask for than the rest (under Wine the path is walked up
//                    to its root for it): plat_same_file asks for it only when two indexes
//                    match, through the paths
//   else, on Windows, the full path with ASCII letters lower-cased, and elsewhere the
//   path as given
// and `path` is the path that it was taken for.
struct plat_identity_t {
    std::string text;
    std::string path;
};
plat_identity_t plat_file_identity(const char* path);

// The identity of the file open as `file` (from plat_fopen), opened under `path`: the
// same as plat_file_identity(path) gives, taken from the open file with no second look at
// its path.
plat_identity_t plat_open_identity(FILE* file, const char* path);

// Whether the identities `a` and `b` are one file: their texts are equal and, for a
// Windows file index, the volumes of their paths are one (taken to be when either file
// can no longer be opened).
bool plat_same_file(const plat_identity_t& a, const plat_identity_t& b);

// The full path of the running program's own file, found without its arguments (on
// Windows from the module, on Linux from /proc/self/exe, links resolved); empty where the
// system cannot tell.
std::string plat_program_path();

// The folders, each ending in '/', where this system keeps the configuration of an
// installed program in a folder of the program's name, in the order they are read: on
// Linux the user's ($XDG_CONFIG_HOME, or $HOME/.config when that is unset, empty or not
// absolute; none without either) and then the installation's shared files (share/ beside
// the program's folder: /usr/local/bin/x -> /usr/local/share/). On Windows none: there a
// program's configuration stands beside it.
std::vector<std::string> plat_config_folders();

// The file that `path` names once the symbolic links at its end are followed: `path`
// itself when it names no link, or nothing. A relative link is read against the link's
// folder: "cfg/a.ltx" linking to "../real/a.ltx" gives "cfg/../real/a.ltx". Links in the
// folders above are left as they are; they lead to the same folder entries. On Windows
// a file that is a symbolic link gives the full path of the file it leads to; a reparse
// point of another kind (a compressed, deduplicated or cloud file) is no link.
std::string plat_link_target(const char* path);
