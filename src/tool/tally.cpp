// The account of a run; see tally.h.
#include "tally.h"

#include <algorithm>
#include <cstring>

namespace {

std::string plural(int count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// The own line that `line` was copied from, through every section that inherited it.
const ltx_line_t* own_line_of(const ltx_line_t* line) {
    while (line->inherited && line->parent_line) line = line->parent_line;
    return line;
}

// Counts `sect`, whose `key` comes from `from`; the first one counted is the example.
void note_inherited(inherited_note_t& note, const ltx_sect_t* sect, const char* key, const ltx_sect_t* from) {
    if (note.count++ > 0) return;
    note.example.append("[").append(sect->name).append("]->").append(key);
    note.example.append(" from [").append(from->name).append("]");
}

// The section that `sect` inherits `key` from when the key crosses the scope's edge the
// way the note on `sect` counts: into a section outside the scope from an own line this
// run changed, or into one in the scope (`taken`) from a section outside it. Else null.
ltx_sect_t* crossing_from(const tally_t& tally, ltx_sect_t* sect, bool taken, const char* key,
                          const scope_t& scope) {
    const ltx_line_t* line = ltx_find_line(sect, key);
    if (!line || !line->inherited) return nullptr;
    ltx_sect_t* from = own_line_of(line)->sect;
    if (!from) return nullptr;
    const bool crosses = taken ? !scope_scales(from, scope) : tally.changed.count({from->sequence, key}) > 0;
    return crosses ? from : nullptr;
}

void print_inherited(messages_t& messages, const inherited_note_t& note, const char* where, const char* what) {
    if (note.count == 0) return;
    sayf(messages, "NOTE: %s %s %s values that this run %s, such as %s\n", plural(note.count, "section").c_str(),
         where, note.count == 1 ? "inherits" : "inherit", what, note.example.c_str());
}

} // namespace

void tally_left_alone(tally_t& tally, const char* cls) {
    for (auto& [name, count] : tally.left_alone)
        if (name == cls) {
            ++count;
            return;
        }
    tally.left_alone.emplace_back(cls, 1);
}

void tally_changed(tally_t& tally, const ltx_sect_t* sect, const char* key) {
    tally.changed.emplace(sect->sequence, key);
}

void tally_rendered(tally_t& tally, const ltx_sect_t* sect) {
    if (sect->file) tally.rendered_files.insert(sect->file);
}

void tally_inheritance(tally_t& tally, ltx_data_t* data, const settings_t& settings) {
    std::vector<const char*> keys; // those with a factor, in the order of settings.keys
    double factor;
    for (const key_slot_t& slot : settings.keys)
        if (factor_of(settings, slot.key, std::strlen(slot.key), &factor)) keys.push_back(slot.key);
    for (uint32_t i = 0; data->ordered_sects && i < data->sect_count; ++i) {
        ltx_sect_t* sect = data->ordered_sects[i];
        const bool taken = scope_scales(sect, settings.scope);
        // In the scope, only the sections that the run rewrote or could have rewritten.
        if (taken && !tally.rendered_files.count(sect->file)) continue;
        for (const char* key : keys)
            if (const ltx_sect_t* from = crossing_from(tally, sect, taken, key, settings.scope)) {
                note_inherited(taken ? tally.unscaled_inside : tally.scaled_outside, sect, key, from);
                break;
            }
    }
}

void print_tally(messages_t& messages, const tally_t& tally) {
    sayf(messages, "Changed %s in %s of %s\n", plural(tally.values, "value").c_str(),
                plural(tally.sections, "section").c_str(), plural(tally.files, "file").c_str());
    std::vector<std::pair<std::string, int>> classes = tally.left_alone;
    std::stable_sort(classes.begin(), classes.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [cls, count] : classes)
        sayf(messages, "NOTE: left alone: %s of class %s that set these keys; add %s to classes in "
                    "[setting_scope] to scale them\n",
                    plural(count, "section").c_str(), cls.c_str(), cls.c_str());
    print_inherited(messages, tally.scaled_outside, "outside the scope", "scaled");
    print_inherited(messages, tally.unscaled_inside, "in the scope", "did not scale");
}
