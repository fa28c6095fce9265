// The ltx command's answers. See query.h.
#include "query.h"

#include "json.h"

#include <cstring>
#include <string_view>

namespace {

std::string_view name_of(const ltx_line_t* line) {
    return {line->name, line->name_len};
}

std::string_view value_of(const ltx_line_t* line) {
    return line->value ? std::string_view(line->value, line->value_len) : std::string_view();
}

// The section's lines in `ordered_lines` order.
template <typename F> void for_each_line(const ltx_sect_t* sect, F f) {
    for (uint16_t i = 0; i < sect->line_count; ++i)
        f(sect->ordered_lines[i]);
}

bool selected(ltx_sect_t* sect, const char* class_is, const char* has_key) {
    if (has_key && !ltx_find_line(sect, has_key))
        return false;
    if (!class_is)
        return true;
    const ltx_line_t* line = ltx_find_line(sect, "class");
    return line && value_of(line) == class_is;
}

} // namespace

const ltx_sect_t* line_source(const ltx_line_t* line) {
    while (line->inherited && line->parent_line)
        line = line->parent_line;
    return line->sect;
}

std::vector<const ltx_sect_t*> select_sections(const ltx_data_t* data, const char* class_is,
                                               const char* has_key) {
    std::vector<const ltx_sect_t*> sects;
    for (uint32_t i = 0; i < data->sect_count; ++i)
        if (selected(data->ordered_sects[i], class_is, has_key))
            sects.push_back(data->ordered_sects[i]);
    return sects;
}

std::string sections_text(const std::vector<const ltx_sect_t*>& sects) {
    std::string out;
    for (const ltx_sect_t* sect : sects)
        out.append(sect->name).append("\n");
    return out;
}

std::string sections_json(const std::vector<const ltx_sect_t*>& sects) {
    std::string out = "[";
    for (const ltx_sect_t* sect : sects) {
        if (out.size() > 1)
            out += ',';
        json_append_string(out, sect->name);
    }
    return out + "]\n";
}

std::string show_text(const ltx_sect_t* sect) {
    std::string out = "[";
    out.append(sect->name).append("]");
    for (const ltx_parent_t* parent = sect->parents; parent; parent = parent->next)
        out.append(parent == sect->parents ? ":" : ",").append(parent->sect->name);
    out += '\n';
    for_each_line(sect, [&](const ltx_line_t* line) {
        out.append(name_of(line));
        if (line->value)
            out.append(" = ").append(value_of(line));
        if (line->inherited)
            out.append("  ; from ").append(line_source(line)->name);
        out += '\n';
    });
    return out;
}

std::string show_json(const ltx_sect_t* sect) {
    std::string out = "{\"section\":";
    json_append_string(out, sect->name);
    out += ",\"parents\":[";
    for (const ltx_parent_t* parent = sect->parents; parent; parent = parent->next) {
        if (out.back() != '[')
            out += ',';
        json_append_string(out, parent->sect->name);
    }
    out += "],\"lines\":[";
    for_each_line(sect, [&](const ltx_line_t* line) {
        if (out.back() != '[')
            out += ',';
        out += "{\"name\":";
        json_append_string(out, name_of(line));
        out += ",\"value\":";
        if (line->value)
            json_append_string(out, value_of(line));
        else
            out += "null";
        out += ",\"from\":";
        json_append_string(out, line_source(line)->name);
        out += '}';
    });
    return out + "]}\n";
}

std::string value_text(const ltx_line_t* line) {
    return std::string(value_of(line)) + "\n";
}
