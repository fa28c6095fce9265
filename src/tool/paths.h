// paths.h - the paths and names of files as the tool shows and finds them: the name in
// its messages, where its configuration is, and whether two names are one file.
#pragma once

#include "ltx.h"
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

// The configuration a run reads, and where it was looked for.
struct config_t {
    std::string path;                // the file to read
    std::vector<std::string> looked; // when no place holds one, every place in order, for
                                     // the error to name; empty when one does, and on a
                                     // system with no folders of its own for it (Windows)
};

// The configuration a run reads: `named` (the --config file) when given; else the first
// of these places that exists, and the first when none does, as the one a user would
// add. NAME.ltx for the tool invoked as NAME: beside the name as invoked when it has a
// folder; else (started through PATH) in the current folder, then beside its program
// file. Then ammo_adjust/ammo_adjust.ltx in each folder where the system keeps
// configurations (plat_config_folders: on Linux the user's, then the installation's
// share/).
config_t find_config(const std::string& argv0, const std::string& named);

// Whether two of the named files are one file on the disk, however spelled; says so for
// the first: "ERROR: 'cfg/x.ltx' and './cfg/x.ltx' are the same file".
bool names_a_file_twice(const std::vector<std::string>& files, messages_t& messages);

// The path of a file that the loader opened, as it opened it (ltx_file_t::opened): how a
// tree run opens the file and names it in its messages ("configs/weapons/ammo_base.ltx"
// for an include "weapons\\ammo_base.ltx" of configs/ammo_rifle.ltx; "\\" throughout on
// Windows). The one place where a record's path is taken.
std::string loaded_path(const ltx_file_t* file);

// The files that the loader opened into `data` after `before` (the latest record before
// them, or null for none), in the order it opened them, each once however often it was
// opened; a file that was opened up to `before` as well is left out.
std::vector<std::string> files_loaded_after(const ltx_data_t* data, const ltx_file_t* before);
