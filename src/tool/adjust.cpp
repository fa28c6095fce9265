// The ammunition adjuster's rewriting of files; see adjust.h.
#include "adjust.h"

#include "platform.h"
#include "scope.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <string>

const key_slot_t key_table[KEY_COUNT] = {
    {0, "inv_weight", nullptr}, {0, "k_dist", nullptr},   {0, "k_disp", nullptr},
    {0, "k_hit", nullptr},      {0, "k_impulse", nullptr}, {0, "k_pierce", nullptr},
    {0, "impair", nullptr},     {0, "fire_wound_immunity", nullptr},
};

namespace {

// Room each stored line keeps beyond its text for an in-place rewrite.
constexpr size_t LINE_SPARE = 100;
constexpr int32_t LINES_STEP = 40;
// Bytes of a block of a chunk's line storage, unless one line needs more.
constexpr size_t STORE_BLOCK = 16384;
// Values closer than this to base x factor are left as they are.
constexpr double TOLERANCE = 0.0001;

// The multiplier section, looked up on first use and kept once found. modify_file
// forgets it before each file, so that it never outlives the database it points into
// (a caller may clear one database and rewrite the next file from another).
ltx_sect_t* cfgsect_p = nullptr;

// The result buffer of get_fname.
std::string fname;

// What the configuration chooses to scale, read with the multiplier section and
// forgotten with it; `scope_slots` holds the eight keys and then the added ones.
bool scope_ready = false;
scope_t scope;
std::vector<key_slot_t> scope_slots;

// What the current run did, for its closing lines.
tally_t tally;

// Where the messages of the section being scaled go: standard output, or while a file is
// rendered, this text, printed once the run knows what becomes of the file.
std::string* captured = nullptr;

void say(const std::string& text) {
    if (captured)
        captured->append(text);
    else
        std::fwrite(text.data(), 1, text.size(), stdout);
}

// say for a printf-style message of the rendering.
void sayf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char small[512];
    va_list again;
    va_copy(again, args);
    const int len = std::vsnprintf(small, sizeof small, format, args);
    if (len >= 0 && static_cast<size_t>(len) < sizeof small) {
        say(std::string(small, static_cast<size_t>(len)));
    } else if (len >= 0) {
        std::string text(static_cast<size_t>(len) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        text.pop_back();
        say(text);
    }
    va_end(again);
    va_end(args);
}

// Forgets the multiplier section and the scope before a file, so that neither outlives the
// database it was read from.
void forget_settings() {
    cfgsect_p = nullptr;
    scope_ready = false;
}

// The scope of the database, read on first use after forget_settings.
const scope_t& scope_of(ltx_data_t* data) {
    if (scope_ready) return scope;
    if (!cfgsect_p) cfgsect_p = ltx_find_sect(data, "setting_multipliers");
    scope = read_scope(data, cfgsect_p);
    scope_slots.assign(key_table, key_table + KEY_COUNT);
    for (const char* key : scope.added_keys) scope_slots.push_back({0, key, nullptr});
    scope_ready = true;
    return scope;
}


// The line end of a stored line as read: CR LF stays CR LF where streams keep it.
const char* line_end_of(const chunk_line_t& line) {
    return line.len >= 2 && line.text[line.len - 2] == '\r' && line.text[line.len - 1] == '\n'
               ? "\r\n"
               : "\n";
}

// Replaces everything from `offset` on in the line with `text`, growing it if needed.
void replace_tail(chunk_line_t& line, size_t offset, const std::string& text) {
    const size_t len = offset + text.size();
    if (len + 1 > line.cap) {
        line.cap = len + 1 + LINE_SPARE;
        if (line.own_block) {
            line.text = static_cast<char*>(ltx_grow(line.text, line.cap));
        } else {
            // Text in the chunk's storage cannot grow there: it moves to a block of its own.
            char* own = static_cast<char*>(ltx_grow(nullptr, line.cap));
            std::memcpy(own, line.text, offset);
            line.text = own;
            line.own_block = true;
        }
    }
    std::memcpy(line.text + offset, text.data(), text.size());
    line.text[len] = '\0';
    line.len = len;
}

// The decimal exponent of the leading digit of a number's text, for values beyond even
// double range: positive means huge, otherwise tiny.
long long decimal_magnitude(const char* first, const char* last) {
    const char* p = first;
    if (*p == '-') ++p;
    while (p < last && *p == '0') ++p;
    const char* digits = p;
    while (p < last && *p >= '0' && *p <= '9') ++p;
    long long magnitude = p - digits;
    if (magnitude == 0 && p < last && *p == '.')
        for (++p; p < last && *p == '0'; ++p) --magnitude;
    while (p < last && *p != 'e' && *p != 'E') ++p;
    if (p == last) return magnitude;
    ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    long long exponent = 0;
    for (; p < last && exponent < 1000000000; ++p) exponent = exponent * 10 + (*p - '0');
    return magnitude + (negative ? -exponent : exponent);
}

// Length of the decimal number at `p`: sign, digits with an optional point, optional
// exponent; 0 when there is none.
size_t number_length(const char* p) {
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    size_t digits = 0;
    while (*q >= '0' && *q <= '9') ++q, ++digits;
    if (*q == '.') {
        ++q;
        while (*q >= '0' && *q <= '9') ++q, ++digits;
    }
    if (digits == 0) return 0;
    if (*q == 'e' || *q == 'E') {
        const char* e = q + 1;
        if (*e == '+' || *e == '-') ++e;
        if (*e >= '0' && *e <= '9') {
            while (*e >= '0' && *e <= '9') ++e;
            q = e;
        }
    }
    return static_cast<size_t>(q - p);
}

// Writes the chunk's lines with one call: a call per line costs more than the copy.
void write_lines(const chunk_t* chunk, FILE* out) {
    static std::string bytes; // kept from chunk to chunk, so that it seldom grows
    bytes.clear();
    for (int32_t i = 0; i < chunk->line_count; ++i) bytes.append(chunk->lines[i].text, chunk->lines[i].len);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
}

// Which sections are scaled: those of a class in the scope, and, unless the scope says
// otherwise, those of no class at all (own or inherited). A section without a class that
// lacks some parent cannot tell: its class may be the one missing.
enum class scaling_t { scaled, other_class, no_value_class, classless, class_unknown };

scaling_t scaling_of(ltx_sect_t* sect, const scope_t& chosen, const char** cls_value) {
    const ltx_line_t* cls = ltx_find_line(sect, "class");
    if (!cls) {
        if (sect->unknown_ancestor) return scaling_t::class_unknown;
        return chosen.classless ? scaling_t::scaled : scaling_t::classless;
    }
    if (!cls->value) return scaling_t::no_value_class;
    *cls_value = cls->value;
    return scope_takes_class(chosen, cls->value) ? scaling_t::scaled : scaling_t::other_class;
}

// Whether the chunk sets a key that the closing notes count for a class left alone: any
// but inv_weight and fire_wound_immunity, which items of every kind carry.
bool sets_noted_key(const std::vector<key_slot_t>& slots) {
    for (const key_slot_t& slot : slots)
        if (slot.line_no != 0 && std::strcmp(slot.key, "inv_weight") != 0 &&
            std::strcmp(slot.key, "fire_wound_immunity") != 0)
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
bool line_number(const ltx_line_t* line, const chunk_t* chunk, float* value) {
    if (line->value && read_number(line->value, value)) return true;
    sayf("WARNING: %s in section [%s] is not a number\n", line->name, chunk->sect_name);
    return false;
}

// Whether the piece at `index` is cut short of its line end and its physical line goes
// on in the next stored piece (a line longer than one read).
bool goes_on(const chunk_t* chunk, int32_t index) {
    const chunk_line_t& line = chunk->lines[index];
    return index + 1 < chunk->line_count && line.text[line.len - 1] != '\n';
}

// Whether a comment marker follows `end`, the end of a line's meaningful text, with only
// blanks between, rather than its line end.
bool comment_at(const char* end) {
    while (*end == ' ' || *end == '\t' || *end == '\v' || *end == '\f') ++end;
    return ltx_is_comment(end) != 0;
}

// The text that follows the new value of a rewritten key line up to its line end: the
// line's own bytes from the end of its meaningful text on when a comment follows the value
// or the physical line goes on ("k_hit = 8 ;9" keeps " ;9"), else only its line end.
std::string kept_tail(const chunk_t* chunk, int32_t index, size_t offset) {
    const chunk_line_t& line = chunk->lines[index];
    const bool cut = goes_on(chunk, index);
    const char* end = ltx_find_eol(line.text);
    if (!cut && !comment_at(end)) return line_end_of(line);
    const size_t from = std::max(offset, static_cast<size_t>(end - line.text));
    std::string tail(line.text + from, line.len - from);
    // A rewritten last line gains its line end, also one that ends at the value's place.
    if (!cut && (tail.empty() || tail.back() != '\n')) tail += '\n';
    return tail;
}

// A base line to add after the physical line whose first piece is `index`. They are
// added once every key of the chunk is rewritten: the last piece of a long line may hold
// another key's value, whose rewrite would cut a base line added there before.
struct base_line_t {
    int32_t index;
    std::string name; // "old_k_hit"
    std::string text; // the base, "1.2000"
};

// Adds "old_k_hit       = 1.2000" after the physical line of the base, giving that line
// its line end if it had none.
void add_base_line(chunk_t* chunk, const base_line_t& base) {
    int32_t index = base.index;
    while (goes_on(chunk, index)) ++index;
    chunk_line_t& line = chunk->lines[index];
    const char* eol = line_end_of(line);
    std::string text(line.text, line.len);
    if (text.back() != '\n') text += '\n';
    std::string padded = base.name; // "%-15s": padded, never cut
    if (padded.size() < 15) padded.resize(15, ' ');
    text.append(padded).append(" = ").append(base.text).append(eol);
    replace_tail(line, 0, text);
}

// Scales one key of the chunk, noting in `bases` the base line it needs. False when the
// section lacks the key's line, which ends the scaling of this chunk.
bool scale_key(key_slot_t& slot, chunk_t* chunk, ltx_sect_t* sect, std::vector<base_line_t>& bases) {
    // The key's length is taken once for its three lookups.
    const size_t key_len = std::strlen(slot.key);
    if (key_len == 0) return true; // no factor line has an empty name
    const ltx_line_t* factor_line = *ltx_find_line_ex(cfgsect_p, slot.key, static_cast<int32_t>(key_len));
    float factor;
    if (!factor_line || !factor_line->value || !read_number(factor_line->value, &factor))
        return true;
    const ltx_line_t* current_line = *ltx_find_line_ex(sect, slot.key, static_cast<int32_t>(key_len));
    if (!current_line) {
        sayf("WARNING: %s not found in section [%s]\n", slot.key, chunk->sect_name);
        return false;
    }
    float current;
    if (!line_number(current_line, chunk, &current)) return true;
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
    float base = current;
    if (base_line && !line_number(base_line, chunk, &base)) return true;

    const double value = static_cast<double>(base) * static_cast<double>(factor);
    if (!(std::fabs(value - static_cast<double>(current)) > TOLERANCE)) return true;
    // A base or factor beyond float range reads as infinity; "inf" in a file would be no
    // number to the next run, so the value stays.
    if (!std::isfinite(value)) {
        sayf("WARNING: %s in section [%s] is out of range\n", slot.key, chunk->sect_name);
        return true;
    }
    // Each number is formatted once; without an old_ line the base is the current value.
    const std::string value_text = format_number(value);
    // Text that reads as the new value already (4500.0000 against 4499.9999 from a float
    // that holds both as 4500) stays, so that a rerun changes nothing.
    if (value_text == current_line->value) return true;
    const std::string current_text = format_number(static_cast<double>(current));
    // "Changing [%s]->%s from %s to %s\n", put together without printf, which costs more
    // than the rest of the change.
    std::string report = "Changing [";
    report.append(sect->name).append("]->").append(slot.key).append(" from ");
    report.append(current_text).append(" to ").append(value_text);
    report += '\n';
    say(report);
    ++tally.values;

    chunk_line_t& line = chunk->lines[slot.line_no];
    const size_t offset = static_cast<size_t>(slot.val_pos - line.text);
    std::string text = " ";
    text += value_text;
    const size_t value_end = offset + text.size();
    text += kept_tail(chunk, slot.line_no, offset);
    replace_tail(line, offset, text);
    slot.val_pos = line.text + value_end;
    if (!base_line) bases.push_back({slot.line_no, std::string(base_name, base_len), current_text});
    return true;
}

// The errno of the first failed write of the messages; 0 while standard output takes them.
int messages_error = 0;

// Whether the run is to stop as it does at an interruption: the user asked for it, or
// the messages that say what the run does can no longer be written (a closed pipe). The
// error is taken as soon as it is seen, while errno still holds it.
bool stopped() {
    if (messages_error == 0 && std::ferror(stdout)) messages_error = errno ? errno : EIO;
    return plat_interrupted() || messages_error != 0;
}

// Scales a chunk's lines in place, reporting each change; process_chunk without the
// writing. `sect` is the inserted section of the chunk's name, or null when there is none.
void scale_chunk(chunk_t* chunk, ltx_sect_t* sect, ltx_data_t* data);

// Appends the chunk's lines to `bytes`.
void append_lines(const chunk_t* chunk, std::string& bytes) {
    for (int32_t i = 0; i < chunk->line_count; ++i) bytes.append(chunk->lines[i].text, chunk->lines[i].len);
}

// The rendering of one file: its lines read from `in`, its new bytes kept in memory until
// the run knows whether the file changes at all.
struct rewrite_t {
    FILE* in;
    ltx_data_t* data;
    std::string* bytes; // the new bytes; null when they are not wanted (a dry run)
    chunk_t* chunk = nullptr;
    ltx_sect_t* sect = nullptr; // the inserted section of the chunk's name, or null
    // Where in `ordered_sects` the section after the last one found is: the file's next
    // header most often names it, as the loader inserted the file's sections in order.
    uint32_t next_sect = 0;
    bool interrupted = false;
};

// How a file's rendering or rewrite ended.
enum class outcome_t { done, failed, interrupted };

// Scales the chunk and appends its lines to the new bytes.
void finish_chunk(rewrite_t& rw) {
    scale_chunk(rw.chunk, rw.sect, rw.data);
    if (rw.bytes) append_lines(rw.chunk, *rw.bytes);
}

// Frees the texts of the chunk's lines that grew into blocks of their own.
void free_grown_texts(chunk_t* chunk) {
    for (int32_t i = 0; i < chunk->line_count; ++i)
        if (chunk->lines[i].own_block) std::free(chunk->lines[i].text);
}

// Frees a chain of storage blocks, each beginning with a pointer to the one before.
void free_blocks(char* block) {
    while (block) {
        char* before = nullptr;
        std::memcpy(&before, block, sizeof before);
        std::free(block);
        block = before;
    }
}

// The inserted section named by the `len` bytes at `name`, or null: the one after the last
// section found when it has that name, which spares looking it up, else the one that the
// lookup finds. Either is the one section of that name.
ltx_sect_t* section_of_header(rewrite_t& rw, const char* name, size_t len) {
    const ltx_data_t* data = rw.data;
    if (data->ordered_sects && rw.next_sect < data->sect_count) {
        ltx_sect_t* next = data->ordered_sects[rw.next_sect];
        if (std::strncmp(next->name, name, len) == 0 && next->name[len] == '\0') {
            ++rw.next_sect;
            return next;
        }
    }
    ltx_sect_t* sect = ltx_find_sect_ex(rw.data, name, len);
    if (sect && data->ordered_sects) rw.next_sect = sect->sequence;
    return sect;
}

// Makes the file's chunk hold the section named by the `len` bytes at `name` and no lines
// yet. One chunk serves every section of a file: its line array and newest storage block
// stay, so that a section costs no allocation but its name.
void start_chunk(rewrite_t& rw, const char* name, size_t len) {
    rw.sect = section_of_header(rw, name, len);
    chunk_t* chunk = rw.chunk;
    if (!chunk) {
        rw.chunk = create_chunk(std::string(name, len).c_str());
        return;
    }
    free_grown_texts(chunk);
    chunk->line_count = 0;
    if (chunk->store) {
        // The newest block stays, the ones before it go.
        char* before = nullptr;
        std::memcpy(&before, chunk->store, sizeof before);
        free_blocks(before);
        before = nullptr;
        std::memcpy(chunk->store, &before, sizeof before);
        chunk->store_used = sizeof(char*);
    }
    std::free(chunk->sect_name);
    chunk->sect_name = ltx_copy_text(name, len);
}

// Reads every line of the old file into the new bytes, a section at a time, and stops
// early at an interruption.
void copy_lines(rewrite_t& rw) {
    ltx_reader_t reader;
    ltx_open_reader(&reader, rw.in);
    bool open_chunk = false; // the chunk holds a section whose lines are still coming
    size_t len = 0;
    for (bool first = true;; first = false) {
        if (stopped()) {
            rw.interrupted = true;
            break;
        }
        const char* piece = ltx_cut_piece(&reader, &len);
        if (!piece) break;
        const bool mark = first && len >= 3 && std::memcmp(piece, "\xEF\xBB\xBF", 3) == 0;
        const char* name = nullptr;
        size_t name_len = 0;
        if (ltx_find_header(piece + (mark ? 3 : 0), &name, &name_len)) {
            if (open_chunk) finish_chunk(rw);
            start_chunk(rw, name, name_len);
            open_chunk = true;
        }
        if (open_chunk)
            add_line_to_chunk(rw.chunk, piece, len);
        else if (rw.bytes)
            rw.bytes->append(piece, len);
    }
    ltx_close_reader(&reader);
    if (open_chunk && !rw.interrupted && !std::ferror(rw.in)) finish_chunk(rw);
    if (rw.chunk) destroy_chunk(rw.chunk);
    rw.chunk = nullptr;
}

// What rendering a file gave: its new bytes, its messages, and whether a value changed.
struct rendered_t {
    outcome_t outcome = outcome_t::done;
    int read_error = 0;   // errno of a failed read, when outcome is failed
    bool changed = false; // a value changed: the file is to be rewritten
    std::string messages;
};

// Renders the file at `path` into `bytes` (null: only its messages and whether it
// changes), with its messages kept aside. An open that fails is reported at once.
rendered_t render_file(const char* path, ltx_data_t* data, std::string* bytes) {
    rendered_t result;
    FILE* in = plat_fopen(path, "rb");
    if (!in) {
        ltx_report_errno("Error opening file %s", path);
        result.outcome = outcome_t::failed;
        return result;
    }
    if (bytes) bytes->clear();
    rewrite_t rw{in, data, bytes};
    const int values_before = tally.values;
    captured = &result.messages;
    copy_lines(rw);
    captured = nullptr;
    result.changed = tally.values > values_before;
    if (std::ferror(in)) {
        result.outcome = outcome_t::failed;
        result.read_error = errno ? errno : EIO;
    } else if (rw.interrupted) {
        result.outcome = outcome_t::interrupted;
    }
    std::fclose(in);
    if (result.outcome == outcome_t::done && result.changed) ++tally.files;
    return result;
}

// Prints what rendering said; after a read error also that error:
//   "Error reading file a.ltx" and the system's text.
void print_rendered(const rendered_t& rendered, const char* path) {
    std::fwrite(rendered.messages.data(), 1, rendered.messages.size(), stdout);
    if (rendered.outcome != outcome_t::failed || rendered.read_error == 0) return;
    errno = rendered.read_error;
    ltx_report_errno("Error reading file %s", path);
}

// Writes the new bytes to the open temporary file and closes it; false after reporting
// a write error ("Error writing file a.ltx").
bool write_temp(FILE* out, const std::string& bytes, const char* path) {
    int error = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0)
        error = errno ? errno : EIO;
    if (std::fclose(out) != 0 && error == 0) error = errno ? errno : EIO;
    if (error == 0) return true;
    errno = error;
    ltx_report_errno("Error writing file %s", path);
    return false;
}

// A file rendered to its temporary file, waiting to be put in place.
struct pending_t {
    std::string path;          // as named, for messages
    std::string target;        // the file itself: path with the links at its end followed
    std::string backup;        // target + ".bak", made by this run
    plat_file_id_t backup_id;  // what the backup is, so that only it is ever removed
    std::string temp;          // the new bytes; empty until created, and for a file that
                               // does not change, which is left as it is
};

// Says that another program holds the file, so that it cannot be replaced (Windows):
//   "ERROR: w.ltx is in use by another program; close it and run again"
void report_in_use(const char* path) {
    std::printf("ERROR: %s is in use by another program; close it and run again\n", path);
}

// Undoes what this run did for a file not put in place: its temporary file and the
// backup go, so that the folder stands as before.
void discard(const pending_t& file) {
    if (!file.temp.empty()) plat_remove_temp(file.temp);
    plat_remove_made(file.backup.c_str(), file.backup_id);
}

// The first half of a rewrite: the file rendered in memory and, when a value changes,
// its backup made and its new bytes written to a temporary file. A file that does not
// change is left as it is, with no backup and no temporary file (file.temp stays empty).
// Anything else than done leaves the folder as it was. The messages of the rendering
// come where a run that renders from the backup would print them: after the backup and
// the temporary file are made, and not at all when making either fails or the run stops.
outcome_t prepare_file(const char* path, const std::string& target, ltx_data_t* data, pending_t& file) {
    forget_settings();
    static std::string bytes; // kept from file to file, so that it seldom grows
    const rendered_t rendered = render_file(path, data, &bytes);
    if (rendered.outcome == outcome_t::interrupted) return outcome_t::interrupted;
    if (rendered.outcome == outcome_t::failed || !rendered.changed) {
        print_rendered(rendered, path);
        return rendered.outcome;
    }
    file.path = path;
    file.target = target;
    file.backup = file.target + ".bak";
    if (plat_wait_until_free(target.c_str()) != 0) {
        report_in_use(path);
        return outcome_t::failed;
    }
    if (plat_make_backup(file.target.c_str(), file.backup.c_str(), &file.backup_id) != 0) {
        ltx_report_errno("Error renaming %s to %s", path, file.backup.c_str());
        return outcome_t::failed;
    }
    FILE* out = plat_create_temp(file.target.c_str(), &file.temp);
    if (!out) {
        ltx_report_errno("Error opening file %s", path);
        discard(file);
        return outcome_t::failed;
    }
    if (stopped()) {
        std::fclose(out);
        discard(file);
        return outcome_t::interrupted;
    }
    print_rendered(rendered, path);
    if (!write_temp(out, bytes, path)) {
        discard(file);
        return outcome_t::failed;
    }
    return outcome_t::done;
}

// Syncs the folder of `target`, a file put in place under the name `path`; false after
// the warning when it cannot be synced. A file in place is rewritten whatever its folder
// does: a folder that fails is a warning.
//   "WARNING: the folder of a.ltx could not be synced; the change may not survive a power cut"
bool sync_folder_of(const std::string& target, const std::string& path) {
    if (plat_sync_folder(target.c_str()) == 0) return true;
    ltx_report_errno("WARNING: the folder of %s could not be synced; the change may not "
                     "survive a power cut",
                     path.c_str());
    return false;
}

// Syncs the folder of each file put in place, once for each folder: every file is in
// place before the first sync, so one covers all the files of its folder however the
// files of several folders take turns. A folder that fails is tried again, with its
// warning, for each of its files.
void sync_folders(const std::vector<pending_t>& files, size_t count) {
    std::set<std::string> synced;
    for (size_t i = 0; i < count; ++i) {
        std::string folder = plat_folder_of(files[i].target.c_str());
        if (synced.count(folder)) continue;
        if (sync_folder_of(files[i].target, files[i].path)) synced.insert(std::move(folder));
    }
}

// The second half, for every rendered file at once: the new bytes synced to the disk
// together, then each put in place in order, then the folders synced. At the first file
// that fails to be put in place, after reporting why, it and the ones after it are
// discarded. Returns how many files were put in place.
size_t commit_files(const std::vector<pending_t>& files) {
    std::vector<std::string> temps;
    for (const pending_t& file : files) temps.push_back(file.temp);
    size_t count = plat_sync_files(temps);
    if (count < files.size()) ltx_report_errno("Error writing file %s", files[count].path.c_str());
    for (size_t i = 0; i < count; ++i)
        if (plat_replace_file(files[i].temp.c_str(), files[i].target.c_str(), files[i].backup.c_str()) != 0) {
            if (errno == EBUSY)
                report_in_use(files[i].path.c_str());
            else
                ltx_report_errno("Error writing file %s", files[i].path.c_str());
            count = i;
        }
    for (size_t i = count; i < files.size(); ++i) discard(files[i]);
    sync_folders(files, count);
    return count;
}

// Shows what a run would do to one file, from the file itself: its messages, and the
// warning about an existing backup when the file would change.
outcome_t preview_file(const char* path, ltx_data_t* data) {
    forget_settings();
    const rendered_t rendered = render_file(path, data, nullptr);
    if (rendered.changed && rendered.outcome == outcome_t::done) {
        const std::string backup = plat_link_target(path) + ".bak";
        if (plat_path_exists(backup.c_str()))
            std::printf("WARNING: %s exists; a real run stops at this file\n", backup.c_str());
    }
    print_rendered(rendered, path);
    return rendered.outcome;
}

// `bytes` of room for a line text in the chunk's storage, in a new block when the newest
// has too little left.
char* chunk_room(chunk_t* chunk, size_t bytes) {
    if (chunk->store_size - chunk->store_used < bytes) {
        const size_t size = std::max(STORE_BLOCK, sizeof(char*) + bytes);
        char* block = static_cast<char*>(ltx_grow(nullptr, size));
        std::memcpy(block, &chunk->store, sizeof chunk->store);
        chunk->store = block;
        chunk->store_used = sizeof(char*);
        chunk->store_size = size;
    }
    char* room = chunk->store + chunk->store_used;
    chunk->store_used += bytes;
    return room;
}

} // namespace

chunk_t* create_chunk(const char* sect_name) {
    auto* chunk = static_cast<chunk_t*>(ltx_alloc(1, sizeof(chunk_t)));
    chunk->sect_name = ltx_copy_text(sect_name, std::strlen(sect_name));
    chunk->line_cap = LINES_STEP;
    chunk->lines = static_cast<chunk_line_t*>(ltx_alloc(LINES_STEP, sizeof(chunk_line_t)));
    return chunk;
}

void add_line_to_chunk(chunk_t* chunk, const char* line, size_t len) {
    if (chunk->line_count == chunk->line_cap) {
        chunk->line_cap += LINES_STEP;
        chunk->lines = static_cast<chunk_line_t*>(
            ltx_grow(chunk->lines, static_cast<size_t>(chunk->line_cap) * sizeof(chunk_line_t)));
    }
    chunk_line_t& stored = chunk->lines[chunk->line_count++];
    stored.cap = len + 1 + LINE_SPARE;
    stored.text = chunk_room(chunk, stored.cap);
    stored.own_block = false;
    std::memcpy(stored.text, line, len);
    stored.text[len] = '\0';
    stored.len = len;
}

void destroy_chunk(chunk_t* chunk) {
    free_grown_texts(chunk);
    free_blocks(chunk->store);
    std::free(chunk->lines);
    std::free(chunk->sect_name);
    std::free(chunk);
}

char* ptr2_val4_key(char* line, const char* key) {
    char* p = line;
    while (ltx_is_space(*p)) ++p;
    const size_t key_len = std::strlen(key);
    // Most lines name none of the keys: rule them out before measuring the line.
    if (std::strncmp(p, key, key_len) != 0) return nullptr;
    const char* end = ltx_find_eol(line);
    if (p >= end) return nullptr;
    // The name is the key alone, as the loader reads the line: white space at most up to
    // its "=" or the end of the meaningful text. "k_hit x = 1" names another line.
    const char* after = p + key_len;
    while (after < end && ltx_is_space(*after)) ++after;
    if (after < end && *after != '=') return nullptr;
    char* equals = std::strchr(p, '=');
    return equals ? equals + 1 : nullptr;
}

namespace {

void scale_chunk(chunk_t* chunk, ltx_sect_t* sect, ltx_data_t* data) {
    const scope_t& chosen = scope_of(data);
    static std::vector<key_slot_t> slots; // kept from chunk to chunk, so that it seldom grows
    slots = scope_slots;
    const char* cls = nullptr;
    const scaling_t scaling = sect && scope_takes_name(chosen, sect->name)
                                  ? scaling_of(sect, chosen, &cls)
                                  : scaling_t::no_value_class;
    if (!sect) {
        sayf("WARNING: can't find section [%s]\n", chunk->sect_name);
    } else if (scaling == scaling_t::class_unknown) {
        if (find_key_lines(chunk, slots))
            sayf("WARNING: [%s] left unchanged: it has no class line and inherits from a "
                        "section that is not loaded\n",
                        chunk->sect_name);
    } else if (scaling == scaling_t::other_class) {
        if (find_key_lines(chunk, slots) && sets_noted_key(slots)) tally_left_alone(tally, cls);
    } else if (scaling == scaling_t::scaled) {
        find_key_lines(chunk, slots);
        if (!cfgsect_p) cfgsect_p = ltx_find_sect(data, "setting_multipliers");
        if (!cfgsect_p) {
            say("ERROR: can't find setting multipliers\n");
        } else {
            const int values_before = tally.values;
            std::vector<base_line_t> bases;
            for (key_slot_t& slot : slots)
                if (slot.line_no != 0 && !scale_key(slot, chunk, sect, bases)) break;
            for (const base_line_t& base : bases) add_base_line(chunk, base);
            if (tally.values > values_before) ++tally.sections;
        }
    }
}

} // namespace

void process_chunk(chunk_t* chunk, ltx_data_t* data, FILE* out) {
    scale_chunk(chunk, ltx_find_sect(data, chunk->sect_name), data);
    write_lines(chunk, out);
}

int check_settings(ltx_data_t* data) {
    ltx_sect_t* factors = ltx_find_sect(data, "setting_multipliers");
    if (!factors) {
        std::puts("ERROR: can't find setting multipliers");
        return 1;
    }
    const scope_t chosen = read_scope(data, factors);
    std::vector<const char*> keys;
    for (const key_slot_t& slot : key_table) keys.push_back(slot.key);
    keys.insert(keys.end(), chosen.added_keys.begin(), chosen.added_keys.end());
    for (const char* key : keys) {
        const ltx_line_t* line = ltx_find_line(factors, key);
        float factor;
        if (line && !(line->value && read_number(line->value, &factor)))
            std::printf("WARNING: the factor for %s is not a number; %s is not changed\n", key, key);
    }
    if (!chosen.classless_valid)
        std::puts("WARNING: classless in [setting_scope] is neither true nor false; true is used");
    return 0;
}

int modify_file(const char* path, ltx_data_t* data) {
    pending_t file;
    if (prepare_file(path, plat_link_target(path), data, file) != outcome_t::done) return 1;
    return file.temp.empty() || commit_files({file}) == 1 ? 0 : 1;
}

// How a run that stopped as at an interruption says so: on standard output, or, when
// that can no longer be written, on standard error with the system's text.
//   "ERROR: interrupted; b.ltx is unchanged"
//   "ERROR: cannot write the messages; b.ltx is unchangedBroken pipe"
void report_stop(const char* stop) {
    if (messages_error != 0)
        std::fprintf(stderr, "ERROR: cannot write the messages; %s is unchanged%s\n", stop,
                     std::strerror(messages_error));
    else
        std::printf("ERROR: interrupted; %s is unchanged\n", stop);
}

int modify_files(const std::vector<std::string>& paths, ltx_data_t* data) {
    plat_catch_interrupts();
    tally = {};
    // Every name the rewrite may make is known before it starts, for a second interruption.
    std::vector<std::string> targets;
    for (const std::string& path : paths) targets.push_back(plat_link_target(path.c_str()));
    plat_guard_files(targets);
    std::vector<pending_t> ready;
    outcome_t outcome = outcome_t::done;
    const char* stop = nullptr; // the file the run stops at
    for (size_t i = 0; i < paths.size(); ++i) {
        stop = paths[i].c_str();
        if (stopped()) {
            outcome = outcome_t::interrupted;
            break;
        }
        std::printf("Modifying %s\n", get_fname(stop));
        pending_t file;
        outcome = prepare_file(stop, targets[i], data, file);
        if (outcome != outcome_t::done) break;
        // A file is rendered once its messages are out, and no interruption came before.
        if (std::fflush(stdout) != 0 && messages_error == 0) messages_error = errno ? errno : EIO;
        if (stopped()) {
            outcome = outcome_t::interrupted;
            if (!file.temp.empty()) discard(file);
            break;
        }
        if (!file.temp.empty()) ready.push_back(file); // a file that does not change stays
    }
    const size_t committed = commit_files(ready);
    if (committed < ready.size()) {
        outcome = outcome_t::failed;
        stop = ready[committed].path.c_str();
    }
    plat_guard_files({});
    if (outcome == outcome_t::interrupted) report_stop(stop);
    if (outcome == outcome_t::failed) std::printf("Error adjusting %s\n", stop);
    if (outcome == outcome_t::done) print_tally(tally);
    return outcome == outcome_t::done ? 0 : 1;
}

int preview_files(const std::vector<std::string>& paths, ltx_data_t* data) {
    tally = {};
    int result = 0;
    for (const std::string& path : paths) {
        std::printf("Modifying %s\n", get_fname(path.c_str()));
        if (preview_file(path.c_str(), data) != outcome_t::done) {
            std::printf("Error adjusting %s\n", path.c_str());
            result = 1;
            break;
        }
    }
    if (result == 0) print_tally(tally);
    std::puts("Dry run: no file was changed");
    return result;
}

int restore_files(const std::vector<std::string>& paths, bool dry_run) {
    // A named link is restored in its file, whose backup lies beside it, as a run made it.
    std::vector<std::string> targets;
    for (const std::string& path : paths) targets.push_back(plat_link_target(path.c_str()));
    // Every backup must be there before any file is touched, so that a restore is all or
    // nothing as far as it can be told in advance.
    for (const std::string& target : targets) {
        const std::string backup = target + ".bak";
        if (!plat_path_exists(backup.c_str())) {
            std::printf("ERROR: no backup %s\n", backup.c_str());
            return 1;
        }
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        const std::string& target = targets[i];
        std::printf("Restoring %s\n", get_fname(path.c_str()));
        if (dry_run) continue;
        // The backup is the old file under a second name: one rename puts it back, so
        // the file is the rewritten one or the old one at every moment.
        const std::string backup = target + ".bak";
        if (plat_replace_file(backup.c_str(), target.c_str(), backup.c_str()) != 0) {
            ltx_report_errno("Error renaming %s to %s", backup.c_str(), path.c_str());
            return 1;
        }
        // Restored already: a folder that cannot be synced only makes it less durable.
        sync_folder_of(target, path);
    }
    if (dry_run) std::puts("Dry run: no file was changed");
    return 0;
}

const char* get_fname(const char* path) {
    fname = plat_split_path(path).fname;
    return fname.c_str();
}

std::string make_config_path(const char* argv0) {
    // Only a dot of the file name starts an extension: "./ammo_adjust" reads
    // "./ammo_adjust.ltx", not ".ltx".
    std::string config(argv0);
    const size_t name = config.find_last_of("\\/:") + 1; // npos + 1 == 0
    const size_t dot = config.rfind('.');
    if (dot != std::string::npos && dot >= name) config.erase(dot);
    return config + ".ltx";
}

bool read_number(const char* text, float* value) {
    while (ltx_is_space(*text)) ++text;
    const size_t len = number_length(text);
    if (len == 0) return false;
    // Nothing but white space may follow: "1,5" or "2.5f" is no number to scale.
    for (const char* rest = text + len; *rest; ++rest)
        if (!ltx_is_space(*rest)) return false;
    const char* first = text + (*text == '+' ? 1 : 0);
    const char* last = text + len;
    float result = 0;
    const std::errc error = std::from_chars(first, last, result).ec;
    if (error == std::errc::result_out_of_range) {
        // Beyond float range: overflow gives infinity and underflow zero, as strtof does.
        double wide = 0;
        if (std::from_chars(first, last, wide).ec == std::errc())
            result = static_cast<float>(wide);
        else
            result = decimal_magnitude(first, last) > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
        if (*first == '-') result = -std::fabs(result);
    } else if (error != std::errc()) {
        return false;
    }
    *value = result;
    return true;
}

std::string format_number(double value) {
    // Below 10^11 the product with 10^4 stays under 2^50: its rounding error, exact through
    // fma, says on which side of a half the exact product lies, and the four decimals come
    // from integers. Other values, and infinity, take the general path.
    const double magnitude = std::fabs(value);
    if (magnitude < 1e11) {
        const double scaled = magnitude * 10000.0;
        const double error = std::fma(magnitude, 10000.0, -scaled); // exact product - scaled
        const double whole = std::floor(scaled);
        const double beyond_half = (scaled - whole - 0.5) + error; // its sign is exact
        const bool up = beyond_half > 0 || (beyond_half == 0 && std::fmod(whole, 2.0) != 0);
        const auto units = static_cast<uint64_t>(whole) + (up ? 1 : 0);
        char buf[32];
        char* p = buf;
        if (std::signbit(value)) *p++ = '-';
        p = std::to_chars(p, buf + sizeof buf, units / 10000).ptr;
        const auto decimals = static_cast<unsigned>(units % 10000);
        *p++ = '.';
        *p++ = static_cast<char>('0' + decimals / 1000);
        *p++ = static_cast<char>('0' + decimals / 100 % 10);
        *p++ = static_cast<char>('0' + decimals / 10 % 10);
        *p++ = static_cast<char>('0' + decimals % 10);
        return std::string(buf, p);
    }
    char buf[512]; // the largest double with four decimals needs 314 characters
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 4);
    return std::string(buf, result.ptr);
}
