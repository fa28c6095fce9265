// memory_files.h - the file system of the fuzz build: folders and files held in the
// process's memory, so that a fuzz run makes no system call for its files.
//
// Only the fuzz build defines AMMO_FILES_IN_MEMORY and compiles memory_files.cpp; there
// the functions of platform.h that reach files use these instead of the system's
// (memory_platform.cpp, in place of posix_files.cpp), and
// every file the build opens, writes, links, renames, lists or removes lives here and
// dies with the process. Wildcard expansion (plat_expand_arg) and the program's own path
// still ask the system: the fuzz targets use neither.
//
// It behaves as a POSIX file system does for those calls. A path is resolved one
// component at a time from the root (a relative path too: the current folder is the
// root): empty components and "." stay in their folder, ".." goes up, every component
// before the last must be a folder (else ENOENT or ENOTDIR), and a trailing '/' needs a
// folder. A name is a hard link to its file; a rename onto another name of the same file
// does nothing; a stream keeps its file after the file's name is gone; a folder opens
// for reading and its reads fail with EISDIR. There are no permissions, owners, times,
// symbolic links or size limits, nothing ever needs syncing, and folders are never
// renamed (EPERM), which no caller does. One thread at a time.
#pragma once

#ifdef AMMO_FILES_IN_MEMORY
#include "platform.h"

#include <cstdio>
#include <string>
#include <vector>

// fopen: "r" and "rb" read, "w" and "wb" create or truncate, with "x" after them
// ("wx", "wbx") creating only a file that is not there (else EEXIST).
FILE* mem_fopen(const char* path, const char* mode);

// lstat: whether `path` names a file or a folder, with its identity in *id (device 0).
bool mem_identify(const char* path, plat_file_id_t* id);

// The size in bytes of the file `path`; 0 when it names no file.
unsigned long long mem_file_size(const char* path);

// Whether `path` names a folder.
bool mem_is_folder(const char* path);

// remove: a file's name, or an empty folder. 0, or -1 with errno set.
int mem_remove(const char* path);

// link: `to` a second name of the file `from`. 0, or -1 with errno set (EEXIST when
// `to` exists).
int mem_link(const char* from, const char* to);

// A new file `to` (EEXIST when there is one) holding the bytes of the file `from`.
// 0, or -1 with errno set.
int mem_copy_new(const char* from, const char* to);

// rename of the file `from` to `to`, replacing a file there. 0, or -1 with errno set.
int mem_rename(const char* from, const char* to);

// mkdir. 0, or -1 with errno set (EEXIST when something is there).
int mem_make_folder(const char* path);

// The names of the folder's entries, sorted bytewise, without "." and ".."; none when
// `path` names no folder.
std::vector<std::string> mem_folder_names(const char* path);
#endif
