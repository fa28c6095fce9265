// system_files.h - what each system's file bodies give the shared code of this module
// (replace.cpp, guard.cpp, posix_paths.cpp): one definition of each in posix_files.cpp,
// windows_files.cpp or, in the fuzz build, memory_platform.cpp. Internal to src/platform.
#pragma once

#include "plat_files.h"

#include <cstdio>
#include <string>

// The name's own identity (a symbolic link is not followed); false when it is not there.
bool sys_identify(const char* path, plat_file_id_t* id);

// plat_make_backup without the guard: `backup` made a hard link to `path`, else a copy
// where the file system has no hard links. Same results.
int sys_make_backup(const char* path, const char* backup, plat_file_id_t* id);

// plat_remove_made without the guard.
void sys_remove_made(const char* name, const plat_file_id_t& id);

// Removes the name `name` of a file known to have another; 1, or -1 with errno set.
// plat_remove_second_name once the two names are known to be one file.
int sys_remove_second_name(const char* name);

// Creates the temporary file `name` beside `path` exclusively, with what plat_create_temp
// promises it takes from `path`, open as a binary stream for writing. Null with errno
// set (EEXIST when `name` exists), and no file of its own left, on failure.
FILE* sys_create_temp(const char* name, const char* path);

// plat_replace_file without the guard.
int sys_replace_file(const char* temp, const char* path, const char* backup);

// The entry of `folder` ("" for the current one, else ending in '/') that equals `name`
// ignoring ASCII case, the first in byte order; `name` itself when none does. POSIX and
// the files in memory only, for plat_local_path.
std::string sys_entry_ignoring_case(const std::string& folder, const std::string& name);

// The names that a second interruption removes, in the form the system's calls take:
// on Windows the system's own form of the full path in UTF-16 ("\??\C:\cfg\a.ltx.bak",
// windows_native.cpp), the bytes themselves elsewhere. Made outside any signal handler.
#ifdef _WIN32
using native_char_t = wchar_t;
#else
using native_char_t = char;
#endif
using native_name_t = std::basic_string<native_char_t>;
native_name_t sys_native_name(const std::string& name);

// For the handler of a second interruption: async-signal-safe, with no allocation; on
// Windows, where it runs on a thread of its own while the main thread is suspended, with
// no lock of the process either. A name is its own: a link at its end is not followed.
// The files in memory die with the process, and may be halfway through a change when the
// interruption comes: there these leave them alone.
bool sys_native_exists(const native_char_t* name);
void sys_native_remove(const native_char_t* name);
void sys_native_remove_if_made(const native_char_t* name, const plat_file_id_t& id);
