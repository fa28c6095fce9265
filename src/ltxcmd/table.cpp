// `ltx table`: sections as rows of CSV or JSON. See table.h.
#include "table.h"

#include "json.h"
#include "platform.h"
#include "query.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The columns before those of KEYS, in their order.
constexpr std::array<std::string_view, 4> FIXED_COLUMNS = {"section", "class", "file", "line"};

// One cell of a row: its bytes, and whether the section has it at all (a line KEY; the
// fixed columns always are), which JSON tells by null.
struct cell_t {
    std::string_view text;
    bool present;
};

// The line `key` of `sect` after inheritance: its stored text, "" for a line without a
// value; absent when the section has no such line.
cell_t line_cell(const ltx_sect_t* sect, const std::string& key) {
    // ltx_find_line changes nothing of the section; it takes the pointer that lookups use.
    const ltx_line_t* line = ltx_find_line(const_cast<ltx_sect_t*>(sect), key.c_str());
    if (!line)
        return {{}, false};
    return {line->value ? std::string_view(line->value, line->value_len) : std::string_view(),
            true};
}

// The cells of the row of `sect`, the fixed columns first; `line_number` holds the text
// of its line, which the cells point into.
std::vector<cell_t> row_of(const ltx_sect_t* sect, const std::vector<std::string>& keys,
                           const std::string& line_number) {
    std::vector<cell_t> row = {{sect->name, true},
                               line_cell(sect, "class"),
                               {sect->file ? sect->file->opened : "", sect->file != nullptr},
                               {line_number, true}};
    for (const std::string& key : keys)
        row.push_back(line_cell(sect, key));
    return row;
}

// Appends `field` as CSV: in quotation marks, each doubled, when it holds one of them, a
// comma or a line end.
void append_csv_field(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(field);
        return;
    }
    out += '"';
    for (const char c : field)
        out.append(c == '"' ? 2 : 1, c);
    out += '"';
}

// Appends one CSV row of `fields` and its CR LF.
template <typename Fields> void append_csv_row(std::string& out, const Fields& fields) {
    bool first = true;
    for (const auto& field : fields) {
        if (!first)
            out += ',';
        first = false;
        append_csv_field(out, field);
    }
    out += "\r\n";
}

// {"section":...,"line":3,"k_hit":"1,5","cost":null}: the line a number, every other
// cell a string or null.
std::string row_json(const std::vector<cell_t>& row, const std::vector<std::string>& keys) {
    std::string out = "{";
    for (size_t i = 0; i < row.size(); ++i) {
        if (i > 0)
            out += ',';
        const bool fixed = i < FIXED_COLUMNS.size();
        json_append_string(out, fixed ? FIXED_COLUMNS[i] : keys[i - FIXED_COLUMNS.size()]);
        out += ':';
        if (fixed && FIXED_COLUMNS[i] == "line")
            out.append(row[i].text);
        else if (row[i].present)
            json_append_string(out, row[i].text);
        else
            out += "null";
    }
    return out + "}";
}

} // namespace

bool split_table_keys(const std::string& text, std::vector<std::string>& keys,
                      std::string& error) {
    keys.clear();
    for (const std::string& key : comma_entries(text)) {
        if (key.empty()) {
            error = "ERROR: 'table' KEYS holds an empty name: '" + text + "'";
            return false;
        }
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            error = "ERROR: 'table' KEYS names '" + key + "' twice";
            return false;
        }
        if (std::find(FIXED_COLUMNS.begin(), FIXED_COLUMNS.end(), key) != FIXED_COLUMNS.end()) {
            error = "ERROR: 'table' has a column '" + key + "' of its own; KEYS may not name it";
            return false;
        }
        keys.push_back(key);
    }
    return true;
}

std::string table_csv(const std::vector<const ltx_sect_t*>& sects,
                      const std::vector<std::string>& keys) {
    std::string out;
    std::vector<std::string_view> header(FIXED_COLUMNS.begin(), FIXED_COLUMNS.end());
    header.insert(header.end(), keys.begin(), keys.end());
    append_csv_row(out, header);
    for (const ltx_sect_t* sect : sects) {
        const std::string line_number = std::to_string(sect->line);
        std::vector<std::string_view> fields;
        for (const cell_t& cell : row_of(sect, keys, line_number))
            fields.push_back(cell.text);
        append_csv_row(out, fields);
    }
    return out;
}

std::string table_json(const std::vector<const ltx_sect_t*>& sects,
                       const std::vector<std::string>& keys) {
    std::string out = "[";
    for (const ltx_sect_t* sect : sects) {
        if (out.size() > 1)
            out += ',';
        const std::string line_number = std::to_string(sect->line);
        out += row_json(row_of(sect, keys, line_number), keys);
    }
    return out + "]\n";
}

int answer_table(const command_line_t& line, ltx_data_t* data, std::string& out) {
    const auto sects = select_sections(data, line.class_is ? line.class_is->c_str() : nullptr,
                                       line.has_key ? line.has_key->c_str() : nullptr);
    if (line.json) {
        out = table_json(sects, line.table_keys);
    } else {
        // The CR LF of each row goes out as it is, not as a text stream would write it.
        plat_stdout_as_bytes();
        out = table_csv(sects, line.table_keys);
    }
    return sects.empty() ? 1 : 0;
}
