// The ltx commands: their lookup by name and the answers of all but sky. See commands.h.
#include "commands.h"

#include "query.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int FOUND = 0;
constexpr int NOT_THERE = 1;
constexpr int TROUBLE = 2;

// The sections that pass the line's --class and --has, in load order.
std::vector<const ltx_sect_t*> selected_sections(const command_line_t& line,
                                                 const ltx_data_t* data) {
    return select_sections(data, line.class_is ? line.class_is->c_str() : nullptr,
                           line.has_key ? line.has_key->c_str() : nullptr);
}

// The section that the line names, or null after reporting that it is not there.
ltx_sect_t* find_named_sect(const command_line_t& line, ltx_data_t* data) {
    ltx_sect_t* sect = ltx_find_sect(data, line.section.c_str());
    if (!sect)
        std::fprintf(stderr, "ERROR: no section '%s'\n", line.section.c_str());
    return sect;
}

// The line KEY of the section that the line names, or null after reporting which of the
// two is not there.
const ltx_line_t* find_named_line(const command_line_t& line, ltx_data_t* data) {
    ltx_sect_t* sect = find_named_sect(line, data);
    if (!sect)
        return nullptr;
    const ltx_line_t* found = ltx_find_line(sect, line.key.c_str());
    if (!found)
        std::fprintf(stderr, "ERROR: no line '%s' in section [%s]\n", line.key.c_str(),
                     line.section.c_str());
    return found;
}

// show --all, --class or --has: each section that passes, in full.
int answer_show_all(const command_line_t& line, ltx_data_t* data, std::string& out) {
    const auto sects = selected_sections(line, data);
    out = line.json ? show_all_json(sects) : show_all_text(sects, line.where);
    return sects.empty() ? NOT_THERE : FOUND;
}

} // namespace

bool load_files(ltx_data_t* data, const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        if (ltx_load_file(data, file.c_str()) != 0) {
            std::fprintf(stderr, "Error loading %s\n", file.c_str());
            return false;
        }
    }
    ltx_complete_data(data);
    return true;
}

int answer_sections(const command_line_t& line, ltx_data_t* data, std::string& out) {
    const auto sects = selected_sections(line, data);
    out = line.json ? sections_json(sects, line.where) : sections_text(sects, line.where);
    return sects.empty() ? NOT_THERE : FOUND;
}

int answer_show(const command_line_t& line, ltx_data_t* data, std::string& out) {
    if (filters_sections(line))
        return answer_show_all(line, data, out);
    const ltx_sect_t* sect = find_named_sect(line, data);
    if (!sect)
        return NOT_THERE;
    out = line.json ? show_json(sect) : show_text(sect, line.where);
    return FOUND;
}

int answer_get(const command_line_t& line, ltx_data_t* data, std::string& out) {
    const ltx_line_t* found = find_named_line(line, data);
    if (!found)
        return NOT_THERE;
    out = value_text(found);
    return FOUND;
}

int answer_condlist(const command_line_t& line, ltx_data_t* data, std::string& out) {
    const ltx_line_t* found = find_named_line(line, data);
    if (!found)
        return NOT_THERE;
    out = condlist_answer(found, line.when ? line.when->c_str() : nullptr, line.json);
    return FOUND;
}

int answer_files(const command_line_t& line, ltx_data_t* data, std::string& out) {
    const auto files = files_in_order(data);
    out = line.json ? files_json(files) : files_text(files);
    for (const ltx_file_t* file : files)
        if (file->missing)
            return TROUBLE; // the loader said which on standard error
    return FOUND;
}

const ltx_command_t* find_command(const std::string& name) {
    for (const ltx_command_t& command : LTX_COMMANDS)
        if (name == command.name)
            return &command;
    return nullptr;
}
