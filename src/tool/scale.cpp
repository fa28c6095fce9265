// Scaling the key lines of one section; see scale.h.
#include "scale.h"

#include "numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Values closer than this to base x factor are left as they are.
constexpr double TOLERANCE = 0.0001;

// Whether the chunk sets a key that the closing notes count for a class left alone: one
// with a factor, but inv_weight and fire_wound_immunity, which items of every kind carry.
bool sets_noted_key(const std::vector<key_slot_t>& slots, const settings_t& settings) {
    double factor;
    for (const key_slot_t& slot : slots)
        if (slot.line_no != 0 && std::strcmp(slot.key, "inv_weight") != 0 &&
            std::strcmp(slot.key, "fire_wound_immunity") != 0 &&
            factor_of(settings, slot.key, std::strlen(slot.key), &factor))
            return true;
    return false;
}

// Finds the line of each key in the chunk; a later line replaces an earlier one. True
// when the chunk holds any.
bool find_key_lines(chunk_t* chunk, std::vector<key_slot_t>& slots) {
    bool any = false;
    for (int32_t i = 1; i < chunk->line_count; ++i) {
        // A key's line starts with the key's first byte after its white space: that byte
        // rules out the other keys without a call each.
        const char* first = chunk->lines[i].text;
        while (ltx_is_space(*first)) ++first;
        for (key_slot_t& slot : slots) {
            if (slot.key[0] != *first) continue;
            if (char* pos = ptr2_val4_key(chunk->lines[i].text, slot.key)) {
                slot.val_pos = pos;
                slot.line_no = i;
                any = true;
            }
        }
    }
    return any;
}

// The value of `line` as a number; false, with a warning, when it is none.
bool line_number(const ltx_line_t* line, const chunk_t* chunk, messages_t& messages, double* value) {
    if (line->value && read_number(line->value, value)) return true;
    sayf(messages, "WARNING: %s in section [%s] is not a number\n", line->name, chunk->sect_name);
    return false;
}

// Whether a key goes from `current` to `value`: by more than the tolerance, or, for a
// small value, by its written text (0.0025 x 0.9 is "0.002250", no longer "0.002500").
bool changes(double current, double value) {
    if (std::fabs(value - current) > TOLERANCE) return true;
    if (!(std::fabs(current) < SMALL_VALUE) && !(std::fabs(value) < SMALL_VALUE)) return false;
    return format_value(current) != format_value(value);
}

// The longest line, its line end included, that the loader reads in one piece: a
// rewritten line must stay within it, or its rest would load as another line.
constexpr size_t ONE_READ = LTX_LINE_BUFFER - 1;

// Whether the piece at `index` is cut short of its line end: a whole read without a line
// feed, whose physical line goes on in the next piece, also when that is read as the
// next section's header ("[b]" can be the rest of a long line). A last line of exactly
// that length without a line end counts too.
bool goes_on(const chunk_t* chunk, int32_t index) {
    const chunk_line_t& line = chunk->lines[index];
    return line.len == ONE_READ && line.text[line.len - 1] != '\n';
}

// The line end for the physical line whose piece is at `index`: its own, or for a last
// line without one, that of the line before it, so a CR LF file stays CR LF.
const char* line_end_at(const chunk_t* chunk, int32_t index) {
    for (int32_t i = index; i >= 0; --i) {
        const chunk_line_t& line = chunk->lines[i];
        if (line.len > 0 && line.text[line.len - 1] == '\n') return line_end_of(line);
    }
    return "\n";
}

// The text that follows the new value of a rewritten key line: the line's own bytes from
// the end of its meaningful text on ("k_hit = 8 ;9" keeps " ;9", "k_hit = 8\r;9" keeps
// "\r;9"), or only its line end when they are white space alone. A last line gains the
// file's line end.
std::string kept_tail(const chunk_t* chunk, int32_t index, size_t offset) {
    const chunk_line_t& line = chunk->lines[index];
    const size_t end = static_cast<size_t>(ltx_find_eol(line.text) - line.text);
    const size_t from = std::max(offset, end);
    const char* first = line.text + from;
    const char* last = line.text + line.len;
    if (std::all_of(first, last, [](char c) { return ltx_is_space(c) != 0; })) return line_end_at(chunk, index);
    std::string tail(first, last);
    if (tail.back() != '\n') tail += line_end_at(chunk, index);
    return tail;
}

// A base line to add after the key line at `index`. They are added once every key of
// the chunk is rewritten, so that each key's value position stays where it was found.
struct base_line_t {
    int32_t index;
    std::string text; // "old_k_hit       = 1.2000", without its line end
};

// "old_k_hit       = 1.2000" without its line end: the name padded to 15 ("%-15s"),
// never cut.
std::string base_line_text(const std::string& name, const std::string& base) {
    std::string text = name;
    if (text.size() < 15) text.resize(15, ' ');
    return text.append(" = ").append(base);
}

// Adds the base line after its key line, with that line's line end.
void add_base_line(chunk_t* chunk, const base_line_t& base) {
    chunk_line_t& line = chunk->lines[base.index];
    std::string text(line.text, line.len);
    text.append(base.text).append(line_end_at(chunk, base.index));
    replace_tail(line, 0, text);
}

// Scales one key of the chunk, noting in `bases` the base line it needs. False when the
// section lacks the key's line, which ends the scaling of this chunk.
bool scale_key(key_slot_t& slot, chunk_t* chunk, ltx_sect_t* sect, scaling_run_t& run,
               std::vector<base_line_t>& bases) {
    // The key's length is taken once for its three lookups.
    const size_t key_len = std::strlen(slot.key);
    double factor;
    if (!factor_of(run.settings, slot.key, key_len, &factor)) return true;
    const ltx_line_t* current_line = *ltx_find_line_ex(sect, slot.key, static_cast<int32_t>(key_len));
    if (!current_line) {
        sayf(run.messages, "WARNING: %s not found in section [%s]\n", slot.key, chunk->sect_name);
        return false;
    }
    double current;
    if (!line_number(current_line, chunk, run.messages, &current)) return true;
    // The base is the section's own old_ line: an inherited one records the parent's value.
    // "old_" and the key, put together on the stack for its lookup: a string is made only
    // for a base line to be added, or for a key too long for the buffer.
    char name_buf[128];
    std::string long_name;
    const char* base_name = name_buf;
    if (key_len + 4 < sizeof name_buf) {
        std::memcpy(name_buf, "old_", 4);
        std::memcpy(name_buf + 4, slot.key, key_len);
    } else {
        long_name = std::string("old_") + slot.key;
        base_name = long_name.data();
    }
    const size_t base_len = key_len + 4;
    const ltx_line_t* base_line = *ltx_find_line_ex(sect, base_name, static_cast<int32_t>(base_len));
    if (base_line && base_line->inherited) base_line = nullptr;
    double base = current;
    if (base_line && !line_number(base_line, chunk, run.messages, &base)) return true;

    const double value = base * factor;
    if (!changes(current, value)) return true;
    // A base or factor beyond double range reads as infinity; "inf" in a file would be no
    // number to the next run, so the value stays.
    if (!std::isfinite(value)) {
        sayf(run.messages, "WARNING: %s in section [%s] is out of range\n", slot.key, chunk->sect_name);
        return true;
    }
    const std::string value_text = format_value(value);
    // Text that reads as the new value already stays, so that a rerun changes nothing.
    if (value_text == current_line->value) return true;
    // A piece that its physical line continues past cannot change length: every later cut
    // of the line would fall at another byte, and the next load would read other lines.
    if (goes_on(chunk, slot.line_no)) {
        sayf(run.messages, "WARNING: %s in section [%s] is on a line longer than 999 bytes; it is not changed\n",
             slot.key, chunk->sect_name);
        return true;
    }
    chunk_line_t& line = chunk->lines[slot.line_no];
    const size_t offset = static_cast<size_t>(slot.val_pos - line.text);
    std::string text = " ";
    text += value_text;
    const size_t value_end = offset + text.size();
    text += kept_tail(chunk, slot.line_no, offset);
    const std::string current_text = exact_text(current, current_line->value);
    const std::string base_text = base_line ? std::string() : base_line_text(std::string(base_name, base_len), current_text);
    const size_t base_bytes = base_line ? 0 : base_text.size() + std::strlen(line_end_at(chunk, slot.line_no));
    if (offset + text.size() > ONE_READ || base_bytes > ONE_READ) {
        sayf(run.messages, "WARNING: %s in section [%s] would need a line longer than 999 bytes; it is not changed\n",
             slot.key, chunk->sect_name);
        return true;
    }
    // "Changing [%s]->%s from %s to %s\n", put together without printf, which costs more
    // than the rest of the change.
    std::string report = "Changing [";
    report.append(sect->name).append("]->").append(slot.key).append(" from ");
    report.append(current_text).append(" to ").append(value_text);
    report += '\n';
    say(run.messages, report);
    ++run.tally.values;
    tally_changed(run.tally, sect, slot.key);

    replace_tail(line, offset, text);
    slot.val_pos = line.text + value_end;
    if (!base_line) bases.push_back({slot.line_no, base_text});
    return true;
}

} // namespace

char* ptr2_val4_key(char* line, const char* key) {
    char* p = line;
    while (ltx_is_space(*p)) ++p;
    const size_t key_len = std::strlen(key);
    // Most lines name none of the keys: rule them out before measuring the line.
    if (std::strncmp(p, key, key_len) != 0) return nullptr;
    const char* end = ltx_find_eol(line);
    if (p >= end) return nullptr;
    // The name is the key alone, as the loader reads the line: "k_hit x = 1" names another.
    const char* value = nullptr;
    if (ltx_split_line(p, end, &value) != p + key_len) return nullptr;
    char* equals = std::strchr(p, '=');
    return equals ? equals + 1 : nullptr;
}

void process_chunk(chunk_t* chunk, ltx_sect_t* sect, scaling_run_t& run) {
    const scope_t& chosen = run.settings.scope;
    std::vector<key_slot_t>& slots = run.slots;
    slots = run.settings.keys;
    const char* cls = nullptr;
    const scaling_t scaling = sect ? scaling_of(sect, chosen, &cls) : scaling_t::outside;
    if (sect) tally_rendered(run.tally, sect); // for the notes on inheritance at the end
    if (!sect) {
        sayf(run.messages, "WARNING: can't find section [%s]\n", chunk->sect_name);
    } else if (scaling == scaling_t::class_unknown) {
        if (find_key_lines(chunk, slots))
            sayf(run.messages, "WARNING: [%s] left unchanged: it has no class line and inherits from a "
                        "section that is not loaded\n",
                        chunk->sect_name);
    } else if (scaling == scaling_t::other_class) {
        if (find_key_lines(chunk, slots) && sets_noted_key(slots, run.settings)) tally_left_alone(run.tally, cls);
    } else if (scaling == scaling_t::scaled) {
        find_key_lines(chunk, slots);
        const int values_before = run.tally.values;
        std::vector<base_line_t> bases;
        for (key_slot_t& slot : slots)
            if (slot.line_no != 0 && !scale_key(slot, chunk, sect, run, bases)) break;
        for (const base_line_t& base : bases) add_base_line(chunk, base);
        if (run.tally.values > values_before) ++run.tally.sections;
    }
}
