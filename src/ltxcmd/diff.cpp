// ltx diff: the rows in which two databases read differently. See diff.h.
#include "diff.h"

#include "commands.h"

#include "json.h"
#include "query.h"

#include <cstdio>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int SAME = 0;
constexpr int DIFFERENT = 1;
constexpr int TROUBLE = 2;

// What a row says.
enum class change_t { added_sect, removed_sect, parents, value, added_line, removed_line };

// One row: the section, the line (none for a section's row), each side's text (none
// where that side has neither section nor line), the section that sets an inherited
// value, and the section whose header FILE:LINE names (NEW's where it has one).
struct row_t {
    change_t change;
    const ltx_sect_t* sect;
    std::string_view key;
    std::optional<std::string> old_text;
    std::optional<std::string> new_text;
    const char* from;
};

// The section names that pass the line's --class and --has in `data`.
std::set<std::string> passing(const command_line_t& line, const ltx_data_t* data) {
    std::set<std::string> names;
    for (const ltx_sect_t* sect : select_sections(data, line.class_is ? line.class_is->c_str() : nullptr,
                                                  line.has_key ? line.has_key->c_str() : nullptr))
        names.insert(sect->name);
    return names;
}

// The names of --keys, "k_hit,k_ap" -> {k_hit, k_ap}; empty entries name nothing.
std::set<std::string, std::less<>> named_keys(const std::string& list) {
    std::set<std::string, std::less<>> keys;
    for (std::string& key : comma_entries(list))
        if (!key.empty())
            keys.insert(std::move(key));
    return keys;
}

// Which sections and lines the rows are about.
struct filter_t {
    std::set<std::string> old_passing;
    std::set<std::string> new_passing;
    std::optional<std::set<std::string, std::less<>>> keys;

    bool keeps(const char* sect) const {
        return old_passing.count(sect) != 0 || new_passing.count(sect) != 0;
    }
    bool keeps_key(std::string_view key) const { return !keys || keys->count(key) != 0; }
};

std::string_view name_of(const ltx_line_t* line) {
    return {line->name, line->name_len};
}

// The stored text of a line's value, "" when it has none.
std::string value_of(const ltx_line_t* line) {
    return line->value ? std::string(line->value, line->value_len) : std::string();
}

// The section that sets an inherited line's value; null for a line of its own.
const char* inherited_from(const ltx_line_t* line) {
    return line->inherited ? line_source(line)->name : nullptr;
}

// The parents found, "A, B"; "" for none.
std::string parents_of(const ltx_sect_t* sect) {
    std::string out;
    for (const ltx_parent_t* parent = sect->parents; parent; parent = parent->next)
        out.append(out.empty() ? "" : ", ").append(parent->sect->name);
    return out;
}

// The rows of a section that both sides have: its parents, then the lines in NEW's
// order, then the lines only OLD has in its order.
void compare_sect(const filter_t& filter, ltx_sect_t* old_sect, ltx_sect_t* new_sect,
                  std::vector<row_t>& rows) {
    const std::string old_parents = parents_of(old_sect);
    const std::string new_parents = parents_of(new_sect);
    if (old_parents != new_parents)
        rows.push_back({change_t::parents, new_sect, {}, old_parents, new_parents, nullptr});
    for (uint16_t i = 0; i < new_sect->line_count; ++i) {
        const ltx_line_t* line = new_sect->ordered_lines[i];
        if (!filter.keeps_key(name_of(line)))
            continue;
        const ltx_line_t* old_line = ltx_find_line(old_sect, line->name);
        if (!old_line)
            rows.push_back({change_t::added_line, new_sect, name_of(line), std::nullopt,
                            value_of(line), inherited_from(line)});
        else if (value_of(old_line) != value_of(line))
            rows.push_back({change_t::value, new_sect, name_of(line), value_of(old_line),
                            value_of(line), inherited_from(line)});
    }
    for (uint16_t i = 0; i < old_sect->line_count; ++i) {
        const ltx_line_t* line = old_sect->ordered_lines[i];
        if (filter.keeps_key(name_of(line)) && !ltx_find_line(new_sect, line->name))
            rows.push_back({change_t::removed_line, new_sect, name_of(line), value_of(line),
                            std::nullopt, inherited_from(line)});
    }
}

std::vector<row_t> compare(const filter_t& filter, ltx_data_t* old_data, ltx_data_t* new_data) {
    std::vector<row_t> rows;
    for (uint32_t i = 0; i < new_data->sect_count; ++i) {
        ltx_sect_t* sect = new_data->ordered_sects[i];
        if (!filter.keeps(sect->name))
            continue;
        if (ltx_sect_t* old_sect = ltx_find_sect(old_data, sect->name))
            compare_sect(filter, old_sect, sect, rows);
        else
            rows.push_back({change_t::added_sect, sect, {}, std::nullopt, parents_of(sect), nullptr});
    }
    for (uint32_t i = 0; i < old_data->sect_count; ++i) {
        ltx_sect_t* sect = old_data->ordered_sects[i];
        if (filter.keeps(sect->name) && !ltx_find_sect(new_data, sect->name))
            rows.push_back({change_t::removed_sect, sect, {}, parents_of(sect), std::nullopt, nullptr});
    }
    return rows;
}

// "cfg/x.ltx:3", where the row's section header is.
std::string where_text(const ltx_sect_t* sect) {
    return std::string(sect->file ? sect->file->opened : "") + ":" + std::to_string(sect->line);
}

// "=" and the value of a line that has one: " = 5"; "" for a line without.
std::string assigned(const std::string& value) {
    return value.empty() ? "" : " = " + value;
}

// One row of text and its line end.
std::string row_text(const row_t& row) {
    const std::string sect = std::string("[") + row.sect->name + "]";
    std::string out;
    switch (row.change) {
    case change_t::added_sect:
        return "+" + sect + " " + where_text(row.sect) + "\n";
    case change_t::removed_sect:
        return "-" + sect + " " + where_text(row.sect) + "\n";
    case change_t::parents:
        return sect + " parents: " + (row.old_text->empty() ? "-" : *row.old_text) + " -> " +
               (row.new_text->empty() ? "-" : *row.new_text) + "\n";
    case change_t::value:
        out = sect + " " + std::string(row.key) + ": " + *row.old_text + " -> " + *row.new_text;
        break;
    case change_t::added_line:
        out = sect + " +" + std::string(row.key) + assigned(*row.new_text);
        break;
    case change_t::removed_line:
        out = sect + " -" + std::string(row.key) + assigned(*row.old_text);
        break;
    }
    if (row.from)
        out.append("  ; from ").append(row.from);
    return out + "\n";
}

void append_json_or_null(std::string& out, const std::optional<std::string_view>& text) {
    if (text)
        json_append_string(out, *text);
    else
        out += "null";
}

std::optional<std::string_view> view_of(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

// {"section":"S","key":"k","old":"1","new":"2","from":null,"file":"a.ltx","line":3}
std::string row_json(const row_t& row) {
    const bool sect_row = row.change == change_t::added_sect ||
                          row.change == change_t::removed_sect || row.change == change_t::parents;
    std::string out = "{\"section\":";
    json_append_string(out, row.sect->name);
    out += ",\"key\":";
    append_json_or_null(out, sect_row ? std::nullopt : std::optional<std::string_view>(row.key));
    out += ",\"old\":";
    append_json_or_null(out, view_of(row.old_text));
    out += ",\"new\":";
    append_json_or_null(out, view_of(row.new_text));
    out += ",\"from\":";
    append_json_or_null(out, row.from ? std::optional<std::string_view>(row.from) : std::nullopt);
    out += ",\"file\":";
    append_json_or_null(out, row.sect->file ? std::optional<std::string_view>(row.sect->file->opened)
                                            : std::nullopt);
    return out + ",\"line\":" + std::to_string(row.sect->line) + "}";
}

std::string rows_out(const std::vector<row_t>& rows, bool json) {
    std::string out = json ? "[" : "";
    for (const row_t& row : rows) {
        if (json && out.size() > 1)
            out += ',';
        out += json ? row_json(row) : row_text(row);
    }
    return json ? out + "]\n" : out;
}

// Loads the OLD side into `data` as the command loads its files and completes it; false
// after the first file that fails, which is reported.
bool load_old(const command_line_t& line, ltx_data_t* data) {
    data->read_backups = line.backups ? 1 : 0;
    return load_files(data, line.backups ? line.files : std::vector<std::string>{line.old_file});
}

} // namespace

int answer_diff(const command_line_t& line, ltx_data_t* data, std::string& out) {
    ltx_data_t old_data;
    ltx_init_data(&old_data);
    old_data.messages = stderr;
    // Released on every way out, as the command's own database is.
    struct clear_at_exit_t {
        ltx_data_t* data;
        ~clear_at_exit_t() { ltx_clear_data(data); }
    } clear_at_exit{&old_data};
    if (!load_old(line, &old_data))
        return TROUBLE;
    filter_t filter{passing(line, &old_data), passing(line, data), std::nullopt};
    if (line.keys)
        filter.keys = named_keys(*line.keys);
    const std::vector<row_t> rows = compare(filter, &old_data, data);
    out = rows_out(rows, line.json);
    return rows.empty() ? SAME : DIFFERENT;
}
