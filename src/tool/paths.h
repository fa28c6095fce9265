// paths.h - the paths and names of files as the tool shows and finds them: the name in
// its messages, where its configuration is, and whether two names are one file.
#pragma once

#include "messages.h"

#include <string>
#include <vector>

// The file-name part of `path`, without directory and extension ("cfg\\ammo.ltx" ->
// "ammo").
std::string get_fname(const char* path);

// The configuration path for the tool invoked as `argv0`: the extension of its file name
// (from the name's last "." on) replaced by ".ltx", or ".ltx" appended when the file name
// has no ".". "C:\\mods\\ammo_adjust.exe" -> "C:\\mods\\ammo_adjust.ltx".
std::string make_config_path(const char* argv0);

// The configuration a run reads: `named` (the --config file) when given; else NAME.ltx
// for the tool invoked as NAME, which a tool started through PATH (no folder in its name
// as invoked) reads from the current folder when it is there and otherwise from beside
// its program file. With neither there, the current folder's is named, as the one a user
// would add.
std::string find_config(const std::string& argv0, const std::string& named);

// Whether two of the named files are one file on the disk, however spelled; says so for
// the first: "ERROR: 'cfg/x.ltx' and './cfg/x.ltx' are the same file".
bool names_a_file_twice(const std::vector<std::string>& files, messages_t& messages);
