// windows_system.h - what the Windows bodies of this module share (windows_system.cpp):
// the Windows headers, errors as errno values, file identities and files that another
// program holds open. Internal to src/platform; Windows only.
#pragma once

#include "plat_files.h"
#include "wide.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The errno value closest to a Windows error, so that messages read as elsewhere.
int errno_of(DWORD error);

// -1 with errno set from the thread's last Windows error.
int fail_from_last_error();

// The file at `path` opened with `access`, sharing everything; INVALID_HANDLE_VALUE when
// it cannot be opened. The caller closes it.
HANDLE open_existing(const char* path, DWORD access);

// The volume and file index of the file `path` names, with no allocation; false when it
// cannot be opened.
bool identify_wide(const wchar_t* path, plat_file_id_t* id);

// How often and how long a file that another program holds is tried again: about two
// seconds in all, enough for a virus scanner's look at a new file.
constexpr int HELD_TRIES = 20;
constexpr DWORD HELD_PAUSE_MS = 100;

// Whether another program holds the file open without sharing its deletion, so that it
// can be neither removed nor replaced.
bool held(const wchar_t* path);

// Sets the attributes of an open file, which names of it no longer need to reach.
void set_attributes(HANDLE file, DWORD attributes);

// Removes one name of a file, read-only or not, with no allocation; ERROR_SUCCESS or the
// error of the removal.
DWORD delete_name(const wchar_t* name);

// The file index of the open `file`, from the system's own call alone, with no allocation
// and no lock (windows_native.cpp); false where the system does not answer it.
bool nt_file_index(HANDLE file, unsigned long long* index);

// Gives standard output a buffer when it is a device but not a console (NUL), as a file
// has one (windows_output.cpp). Call before the first write, when it is no console.
void buffer_stdout_device();
