// What a run scales; see scope.h.
#include "scope.h"

#include "plat_wildcard.h"
#include "settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The entries of a list "a, b ,c", read as parent lists are; empty ones are skipped.
std::vector<std::string> split_list(const char* list) {
    std::vector<std::string> entries;
    // Ends at the terminating zero, so "" gives no entries. A null list would be dereferenced,
    // which is why read_scope tests each text before it calls here.
    for (const char* p = list; *p;) {
        const char* first = nullptr;
        size_t len = 0;
        p = ltx_next_list_entry(p, &first, &len);
        if (len > 0) entries.emplace_back(first, len);
    }
    return entries;
}

bool is_table_key(const char* name) {
    for (const key_slot_t& slot : key_table)
        if (std::strcmp(slot.key, name) == 0) return true;
    return false;
}

// The text of the setting line `name` of `sect`: "" for a line without a value, null when
// the section or the line is missing.
const char* setting_text(ltx_sect_t* sect, const char* name) {
    const ltx_line_t* line = sect ? ltx_find_line(sect, name) : nullptr;
    // The two results must stay apart: read_scope takes null as a reason to keep the default and
    // "" as a line that was written.
    return line ? (line->value ? line->value : "") : nullptr;
}

} // namespace

scope_t read_scope(ltx_data_t* data, ltx_sect_t* multipliers) {
    scope_t scope;
    ltx_sect_t* sect = ltx_find_sect(data, "setting_scope");
    const char* classes = setting_text(sect, "classes");
    // AMMO stands in only when the line is missing. A line without entries gives an empty list,
    // and then no section with a class value is scaled.
    scope.classes = classes ? split_list(classes) : std::vector<std::string>{"AMMO"};
    if (const char* classless = setting_text(sect, "classless")) {
        // Only the exact text false turns this off: "no" leaves classless true and classless_valid
        // false, which check_settings reports.
        scope.classless = std::strcmp(classless, "false") != 0;
        scope.classless_valid = std::strcmp(classless, "true") == 0 || !scope.classless;
    }
    if (const char* sections = setting_text(sect, "sections")) {
        // Cleared even when the line lists nothing; with no patterns, scope_takes_name then
        // refuses every name.
        scope.every_section = false;
        scope.patterns = split_list(sections);
    }
    if (multipliers)
        for (uint16_t i = 0; i < multipliers->line_count; ++i) {
            const char* name = multipliers->ordered_lines[i]->name;
            // Of the lines k_hit, old_k_hit and k_ap, only k_ap is added: the first is in
            // key_table, the second has the prefix.
            if (!is_table_key(name) && std::strncmp(name, "old_", 4) != 0) scope.added_keys.push_back(name);
        }
    return scope;
}

bool scope_takes_name(const scope_t& scope, const char* name) {
    if (scope.every_section) return true;
    for (const std::string& pattern : scope.patterns)
        if (match_wildcard(pattern.c_str(), name)) return true;
    return false;
}

bool scope_takes_class(const scope_t& scope, const char* cls) {
    return std::find(scope.classes.begin(), scope.classes.end(), cls) != scope.classes.end();
}

scaling_t scaling_of(ltx_sect_t* sect, const scope_t& scope, const char** cls_value) {
    if (is_setting_sect(sect->name) || !scope_takes_name(scope, sect->name)) return scaling_t::outside;
    const ltx_line_t* cls = ltx_find_line(sect, "class");
    if (!cls) {
        // Tested before the classless setting, so such a section is not scaled even when classless
        // is true.
        if (sect->unknown_ancestor) return scaling_t::class_unknown;
        return scope.classless ? scaling_t::scaled : scaling_t::classless;
    }
    if (!cls->value) return scaling_t::no_value_class;
    if (scope_takes_class(scope, cls->value)) return scaling_t::scaled;
    // Written for this result alone; after another one the caller's variable keeps what it held.
    if (cls_value) *cls_value = cls->value;
    return scaling_t::other_class;
}

bool scope_scales(ltx_sect_t* sect, const scope_t& scope) {
    return scaling_of(sect, scope, nullptr) == scaling_t::scaled;
}

bool match_wildcard(const char* pattern, const char* name) {
    return plat_match_wildcard(pattern, name, [](const char* p, const char* n) { return *p == *n; });
}
