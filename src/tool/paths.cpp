// Paths and names of files as the tool shows and finds them; see paths.h.
#include "paths.h"

#include "platform.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

std::string get_fname(const char* path) { return plat_split_path(path).fname; }

std::string make_config_path(const char* argv0) {
    // Only a dot of the file name starts an extension: "./ammo_adjust" reads
    // "./ammo_adjust.ltx", not ".ltx".
    std::string config(argv0);
    const size_t name = config.find_last_of("\\/:") + 1; // npos + 1 == 0
    const size_t dot = config.rfind('.');
    if (dot != std::string::npos && dot >= name) config.erase(dot);
    return config + ".ltx";
}

namespace {

// Where the tool invoked as `argv0` looks for its configuration, in order (see paths.h).
std::vector<std::string> config_places(const std::string& argv0) {
    const std::string config = make_config_path(argv0.c_str());
    std::vector<std::string> places{config};
    const plat_path_parts_t invoked = plat_split_path(argv0.c_str());
    const std::string program = plat_program_path();
    if (invoked.drive.empty() && invoked.dir.empty() && !program.empty()) {
        const plat_path_parts_t folder = plat_split_path(program.c_str());
        places.push_back(folder.drive + folder.dir + config);
    }
    for (const std::string& folder : plat_config_folders())
        places.push_back(folder + "ammo_adjust/ammo_adjust.ltx");
    return places;
}

} // namespace

config_t find_config(const std::string& argv0, const std::string& named) {
    if (!named.empty()) return {named, {}};
    const std::vector<std::string> places = config_places(argv0);
    for (const std::string& place : places)
        if (plat_path_exists(place.c_str())) return {place, {}};
    // Where the places are more than the tool's own folders, the error names them all.
    if (plat_config_folders().empty()) return {places.front(), {}};
    return {places.front(), places};
}

namespace {

// Distinct files, each by its identity with the index of its first name: one identity's
// text can stand for several files on Windows (plat_same_file).
using file_set_t = std::multimap<std::string, std::pair<plat_identity_t, size_t>>;

// The index of the file of `identity` in `seen`, after adding it there with `index` when
// it is not there yet.
size_t first_index(file_set_t& seen, plat_identity_t identity, size_t index) {
    const auto [from, to] = seen.equal_range(identity.text);
    const auto same =
        std::find_if(from, to, [&](const auto& kept) { return plat_same_file(kept.second.first, identity); });
    if (same != to) return same->second.second;
    std::string text = identity.text;
    seen.emplace(std::move(text), std::make_pair(std::move(identity), index));
    return index;
}

plat_identity_t identity_of(const ltx_file_t* file) { return {file->identity, file->opened}; }

} // namespace

bool names_a_file_twice(const std::vector<std::string>& files, messages_t& messages) {
    file_set_t named;
    for (size_t i = 0; i < files.size(); ++i) {
        const size_t first = first_index(named, plat_file_identity(files[i].c_str()), i);
        if (first == i) continue;
        sayf(messages, "ERROR: '%s' and '%s' are the same file\n", files[first].c_str(), files[i].c_str());
        return true;
    }
    return false;
}

std::string loaded_path(const ltx_file_t* file) { return file->opened; }

std::vector<std::string> files_loaded_after(const ltx_data_t* data, const ltx_file_t* before) {
    // The files opened up to `before`, with no index of their own, then those taken, each
    // by its place in `paths`.
    file_set_t seen;
    for (const ltx_file_t* file = before; file; file = file->next) first_index(seen, identity_of(file), SIZE_MAX);
    std::vector<const ltx_file_t*> opened; // latest first, as the records are kept
    // A file that could not be opened has a record too, and is no file of the tree.
    for (const ltx_file_t* file = data->files; file != before; file = file->next)
        if (!file->missing) opened.push_back(file);
    std::reverse(opened.begin(), opened.end());
    std::vector<std::string> paths;
    for (const ltx_file_t* file : opened)
        if (first_index(seen, identity_of(file), paths.size()) == paths.size()) paths.push_back(loaded_path(file));
    return paths;
}
