// Files in the fuzz build: every function of this module that reaches files works on the
// files in memory (memory_files.h), where the syncs have nothing to force; see
// plat_files.h, plat_paths.h and system_files.h.
#include "memory_files.h"
#include "plat_files.h"
#include "plat_paths.h"
#include "system_files.h"

#include <cerrno>
#include <cstdio>

namespace {

// Whether `name` still is the file `id`.
bool still(const char* name, const plat_file_id_t& id) {
    plat_file_id_t now;
    return mem_identify(name, &now) && now.device == id.device && now.index == id.index;
}

} // namespace

FILE* plat_fopen(const char* path, const char* mode) { return mem_fopen(path, mode); }

int plat_remove(const char* path) { return mem_remove(path); }

bool plat_path_exists(const char* path) {
    plat_file_id_t id;
    return mem_identify(path, &id);
}

unsigned long long plat_file_size(const char* path) { return mem_file_size(path); }

plat_identity_t plat_file_identity(const char* path) {
    plat_file_id_t id;
    if (!mem_identify(path, &id)) return {path, path};
    char text[48];
    std::snprintf(text, sizeof text, "*%llx-%llx", id.device, id.index);
    return {text, path};
}

// A stream in memory does not tell its file; the path, looked at again, costs no system call.
plat_identity_t plat_open_identity(FILE*, const char* path) { return plat_file_identity(path); }

bool plat_same_file(const plat_identity_t& a, const plat_identity_t& b) { return a.text == b.text; }

std::string plat_link_target(const char* path) { return path; } // no symbolic links in memory

std::string sys_entry_ignoring_case(const std::string& folder, const std::string& name) {
    for (const std::string& candidate : mem_folder_names(folder.empty() ? "." : folder.c_str()))
        if (plat_strcmpi(candidate.c_str(), name.c_str()) == 0) return candidate; // sorted
    return name;
}

int plat_wait_until_free(const char*) { return 0; }

bool sys_identify(const char* path, plat_file_id_t* id) { return mem_identify(path, id); }

int sys_make_backup(const char* path, const char* backup, plat_file_id_t* id) {
    return mem_link(path, backup) == 0 && mem_identify(backup, id) ? 0 : -1;
}

int plat_copy_new(const char* path, const char* backup, plat_file_id_t* id) {
    return mem_copy_new(path, backup) == 0 && mem_identify(backup, id) ? 0 : -1;
}

void sys_remove_made(const char* name, const plat_file_id_t& id) {
    if (still(name, id)) mem_remove(name);
}

int sys_remove_second_name(const char* name) { return mem_remove(name) == 0 ? 1 : -1; }

FILE* sys_create_temp(const char* name, const char*) { return mem_fopen(name, "wbx"); }

size_t plat_sync_files(const std::vector<std::string>& paths) {
    // Nothing to force anywhere; a file that is not there fails as its open would.
    plat_file_id_t id;
    for (size_t i = 0; i < paths.size(); ++i)
        if (!mem_identify(paths[i].c_str(), &id)) return i;
    return paths.size();
}

int sys_replace_file(const char* temp, const char* path, const char*) { return mem_rename(temp, path); }

int plat_sync_folder(const char* path) {
    // Nothing to force; a folder that is not there fails as its open would.
    const std::string dir = plat_folder_of(path);
    if (mem_is_folder(dir.empty() ? "." : dir.c_str())) return 0;
    errno = ENOENT;
    return -1;
}

// A second interruption leaves the files in memory alone: they die with the process.
native_name_t sys_native_name(const std::string& name) { return name; }

bool sys_native_exists(const char*) { return true; }

void sys_native_remove(const char*) {}

void sys_native_remove_if_made(const char*, const plat_file_id_t&) {}
