// The ltx command's answers. See query.h.
#include "query.h"

#include "json.h"

#include <cstring>
#include <string_view>

namespace {

// A view into the database, not a copy: it holds only as long as the line does.
std::string_view name_of(const ltx_line_t* line) {
    return {line->name, line->name_len};
}

// A line without a value and one with an empty value look the same here. Callers that must tell
// them apart, such as show_object and show_text, test line->value first.
std::string_view stored_value(const ltx_line_t* line) {
    return line->value ? std::string_view(line->value, line->value_len) : std::string_view();
}

// The section's lines in `ordered_lines` order.
template <typename F> void for_each_line(const ltx_sect_t* sect, F f) {
    for (uint16_t i = 0; i < sect->line_count; ++i)
        f(sect->ordered_lines[i]);
}

// The file of the section's header by the path the loader opened; "" when none.
const char* file_of(const ltx_sect_t* sect) {
    // Never null, because where_text builds a std::string from it. A section without a file so
    // reads ":0" there when its line is 0.
    return sect->file ? sect->file->opened : "";
}

// "cfg/x.ltx:3"
std::string where_text(const ltx_sect_t* sect) {
    return std::string(file_of(sect)) + ":" + std::to_string(sect->line);
}

// "\"file\":\"cfg/x.ltx\",\"line\":3", the members of a JSON object.
void append_where_json(std::string& out, const ltx_sect_t* sect) {
    out += "\"file\":";
    // Tests the pointer itself and not file_of, whose "" would hide that there is no file. The
    // line number follows in both cases, so the object has the same members for every section.
    if (sect->file)
        json_append_string(out, sect->file->opened);
    else
        out += "null";
    out += ",\"line\":" + std::to_string(sect->line);
}

// Appends `item` to a JSON array that `out` has opened, with a comma after an item.
void append_item(std::string& out, const std::string& item) {
    // `out` must not be empty, as back() needs a last byte. An item is a whole JSON value and
    // never ends in '[', so that byte is there only before the first one: "[" becomes ["a" and
    // then ["a","b".
    if (out.back() != '[')
        out += ',';
    out += item;
}

// The object of show_json without its line end.
std::string show_object(const ltx_sect_t* sect) {
    std::string out = "{\"section\":";
    json_append_string(out, sect->name);
    out += ',';
    append_where_json(out, sect);
    out += ",\"parents\":[";
    for (const ltx_parent_t* parent = sect->parents; parent; parent = parent->next) {
        // The same test as in append_item works for the three arrays of this object: a string ends
        // in its quotation mark, even one whose text ends in '[', and a line's object ends in '}'.
        if (out.back() != '[')
            out += ',';
        json_append_string(out, parent->sect->name);
    }
    out += "],\"missing\":[";
    for (const ltx_missing_t* missing = sect->missing; missing; missing = missing->next) {
        if (out.back() != '[')
            out += ',';
        json_append_string(out, missing->name);
    }
    out += "],\"lines\":[";
    for_each_line(sect, [&](const ltx_line_t* line) {
        if (out.back() != '[')
            out += ',';
        out += "{\"name\":";
        json_append_string(out, name_of(line));
        out += ",\"value\":";
        // null for a line with no value, "" for one whose value is empty.
        if (line->value)
            json_append_string(out, stored_value(line));
        else
            out += "null";
        out += ",\"from\":";
        // Written for own lines too, where line_source gives this very section; show_text names a
        // source only for inherited lines.
        json_append_string(out, line_source(line)->name);
        out += '}';
    });
    return out + "]}";
}

// "{+a} x\n" for a conditional entry, "z\n" for the unconditional one.
std::string entry_text(const ltx_condlist_t* entry) {
    std::string out;
    if (entry->condition)
        out.append("{").append(entry->condition).append("} ");
    return out.append(entry->value).append("\n");
}

// {"condition":"+a","value":"x"}, the condition null for the unconditional entry.
std::string entry_json(const ltx_condlist_t* entry) {
    std::string out = "{\"condition\":";
    if (entry->condition)
        json_append_string(out, entry->condition);
    else
        out += "null";
    out += ",\"value\":";
    json_append_string(out, entry->value);
    return out + "}";
}

// The answer of condlist for a parsed list.
std::string list_answer(ltx_condlist_t* list, const char* when, bool json) {
    if (when) {
        // A list parsed from a text always ends in an unconditional entry: never null.
        const char* picked = ltx_find_sect_in_condlist(list, when);
        // The picked text is copied into the returned string here, while the list still exists;
        // condlist_answer destroys it right after this function returns.
        if (!json)
            return std::string(picked) + "\n";
        std::string out = "{\"value\":";
        json_append_string(out, picked);
        return out + "}\n";
    }
    std::string out = json ? "[" : "";
    for (const ltx_condlist_t* entry = list; entry; entry = entry->next) {
        if (json)
            append_item(out, entry_json(entry));
        else
            out += entry_text(entry);
    }
    return json ? out + "]\n" : out;
}

// "sub/b.ltx a.ltx:3 missing", a line of files_text without its line end.
std::string file_text(const ltx_file_t* file) {
    std::string out = file->opened;
    // A file named to the loader has no including file, so the pointer decides between "a.ltx:3"
    // and "-".
    if (file->included_from)
        out.append(" ").append(file->included_from->opened).append(":").append(
            std::to_string(file->include_line));
    else
        out += " -";
    return file->missing ? out + " missing" : out;
}

// {"file":"sub/b.ltx","included_from":"a.ltx","line":3,"missing":false}
std::string file_json(const ltx_file_t* file) {
    std::string out = "{\"file\":";
    json_append_string(out, file->opened);
    out += ",\"included_from\":";
    if (file->included_from) {
        json_append_string(out, file->included_from->opened);
        out += ",\"line\":" + std::to_string(file->include_line);
    } else {
        // Both members turn null together, since a line number means nothing without the file it
        // counts in.
        out += "null,\"line\":null";
    }
    out += file->missing ? ",\"missing\":true" : ",\"missing\":false";
    return out + "}";
}

bool selected(ltx_sect_t* sect, const char* class_is, const char* has_key) {
    // The two filters are joined by "and"; a null one lets every section pass.
    if (has_key && !ltx_find_line(sect, has_key))
        return false;
    if (!class_is)
        return true;
    const ltx_line_t* line = ltx_find_line(sect, "class");
    // The whole value must match, byte for byte and with case. A section with no class line fails
    // even when `class_is` is "", while a class line without a value passes then.
    return line && stored_value(line) == class_is;
}

} // namespace

const ltx_sect_t* line_source(const ltx_line_t* line) {
    // Climbs one parent at a time. If c inherits k from b, and b inherits it from a, the walk goes
    // from c's line to b's to a's, which isn't inherited, and returns a. The test of parent_line
    // ends the walk at a line that has no further link, so null is never followed. `line` itself
    // must not be null.
    while (line->inherited && line->parent_line)
        line = line->parent_line;
    return line->sect;
}

std::vector<const ltx_sect_t*> select_sections(const ltx_data_t* data, const char* class_is,
                                               const char* has_key) {
    // The pointers are those of the database, so the result must not outlive it.
    std::vector<const ltx_sect_t*> sects;
    for (uint32_t i = 0; i < data->sect_count; ++i)
        if (selected(data->ordered_sects[i], class_is, has_key))
            sects.push_back(data->ordered_sects[i]);
    return sects;
}

std::string sections_text(const std::vector<const ltx_sect_t*>& sects, bool where) {
    std::string out;
    for (const ltx_sect_t* sect : sects) {
        out.append(sect->name);
        if (where)
            out.append(" ").append(where_text(sect));
        out.append("\n");
    }
    return out;
}

std::string sections_json(const std::vector<const ltx_sect_t*>& sects, bool where) {
    std::string out = "[";
    for (const ltx_sect_t* sect : sects) {
        // Without `where` the item is a bare string such as "a"; with it, an object is built
        // around that same string.
        std::string item;
        if (where)
            item = "{\"section\":";
        json_append_string(item, sect->name);
        if (where) {
            item += ',';
            append_where_json(item, sect);
            item += '}';
        }
        append_item(out, item);
    }
    return out + "]\n";
}

std::string show_text(const ltx_sect_t* sect, bool where) {
    std::string out;
    if (where)
        out.append("; ").append(where_text(sect)).append("\n");
    out.append("[").append(sect->name).append("]");
    // Comparing with the head of the list finds the first parent, which gets the colon: [a]:b,c.
    for (const ltx_parent_t* parent = sect->parents; parent; parent = parent->next)
        out.append(parent == sect->parents ? ":" : ",").append(parent->sect->name);
    out += '\n';
    // Written as comments, so the names don't read as parents or lines of the section.
    for (const ltx_missing_t* missing = sect->missing; missing; missing = missing->next)
        out.append("; missing parent: ").append(missing->name).append("\n");
    for_each_line(sect, [&](const ltx_line_t* line) {
        out.append(name_of(line));
        if (line->value)
            out.append(" = ").append(stored_value(line));
        if (line->inherited)
            out.append("  ; from ").append(line_source(line)->name);
        out += '\n';
    });
    return out;
}

std::string show_json(const ltx_sect_t* sect) {
    return show_object(sect) + "\n";
}

std::string show_all_text(const std::vector<const ltx_sect_t*>& sects, bool where) {
    std::string out;
    for (const ltx_sect_t* sect : sects) {
        // show_text gives at least a header line, so `out` is empty only before the first section
        // and no blank line leads or trails.
        if (!out.empty())
            out += '\n';
        out += show_text(sect, where);
    }
    return out;
}

std::string show_all_json(const std::vector<const ltx_sect_t*>& sects) {
    std::string out = "[";
    for (const ltx_sect_t* sect : sects)
        append_item(out, show_object(sect));
    return out + "]\n";
}

std::string value_text(const ltx_line_t* line) {
    return std::string(stored_value(line)) + "\n";
}

std::vector<const ltx_file_t*> files_in_order(const ltx_data_t* data) {
    std::vector<const ltx_file_t*> files;
    for (const ltx_file_t* file = data->files; file; file = file->next)
        files.push_back(file);
    // The list that starts at data->files runs from the newest record to the oldest, so it is
    // copied back to front to get the loader's order.
    return {files.rbegin(), files.rend()};
}

std::string files_text(const std::vector<const ltx_file_t*>& files) {
    std::string out;
    for (const ltx_file_t* file : files)
        out.append(file_text(file)).append("\n");
    return out;
}

std::string files_json(const std::vector<const ltx_file_t*>& files) {
    std::string out = "[";
    for (const ltx_file_t* file : files)
        append_item(out, file_json(file));
    return out + "]\n";
}

std::string condlist_answer(const ltx_line_t* line, const char* when, bool json) {
    // The list is made for this one answer and destroyed below on the only way out. `out` is a
    // string of its own by then. Giving "" for a missing value keeps null from the parser and
    // still yields a list parsed from a text, which list_answer counts on when it uses the picked
    // value unchecked.
    ltx_condlist_t* list = ltx_create_condlist(line->value ? line->value : "");
    std::string out = list_answer(list, when, json);
    ltx_destroy_condlist(list);
    return out;
}
