// The ammunition adjuster's rewriting of files; see adjust.h.
#include "adjust.h"

#include "chunk.h"
#include "numbers.h"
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

// Whether `key` has a factor that is a number.
bool has_factor(const char* key) {
    const ltx_line_t* line = cfgsect_p ? ltx_find_line(cfgsect_p, key) : nullptr;
    double factor;
    return line && line->value && read_number(line->value, &factor);
}

// Whether the chunk sets a key that the closing notes count for a class left alone: one
// with a factor, but inv_weight and fire_wound_immunity, which items of every kind carry.
bool sets_noted_key(const std::vector<key_slot_t>& slots) {
    for (const key_slot_t& slot : slots)
        if (slot.line_no != 0 && std::strcmp(slot.key, "inv_weight") != 0 &&
            std::strcmp(slot.key, "fire_wound_immunity") != 0 && has_factor(slot.key))
            return true;
    return false;
}

// Whether the section is one of the configuration's own, which hold the factors and the
// scope and are never scaled, wherever they stand.
bool is_settings(const ltx_sect_t* sect) {
    return std::strcmp(sect->name, "setting_multipliers") == 0 || std::strcmp(sect->name, "setting_scope") == 0;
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
bool line_number(const ltx_line_t* line, const chunk_t* chunk, double* value) {
    if (line->value && read_number(line->value, value)) return true;
    sayf("WARNING: %s in section [%s] is not a number\n", line->name, chunk->sect_name);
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
    std::string name; // "old_k_hit"
    std::string text; // the base, "1.2000"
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
    text.append(base_line_text(base.name, base.text)).append(line_end_at(chunk, base.index));
    replace_tail(line, 0, text);
}

// Scales one key of the chunk, noting in `bases` the base line it needs. False when the
// section lacks the key's line, which ends the scaling of this chunk.
bool scale_key(key_slot_t& slot, chunk_t* chunk, ltx_sect_t* sect, std::vector<base_line_t>& bases) {
    // The key's length is taken once for its three lookups.
    const size_t key_len = std::strlen(slot.key);
    if (key_len == 0) return true; // no factor line has an empty name
    const ltx_line_t* factor_line = *ltx_find_line_ex(cfgsect_p, slot.key, static_cast<int32_t>(key_len));
    double factor;
    if (!factor_line || !factor_line->value || !read_number(factor_line->value, &factor))
        return true;
    const ltx_line_t* current_line = *ltx_find_line_ex(sect, slot.key, static_cast<int32_t>(key_len));
    if (!current_line) {
        sayf("WARNING: %s not found in section [%s]\n", slot.key, chunk->sect_name);
        return false;
    }
    double current;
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
    double base = current;
    if (base_line && !line_number(base_line, chunk, &base)) return true;

    const double value = base * factor;
    if (!changes(current, value)) return true;
    // A base or factor beyond double range reads as infinity; "inf" in a file would be no
    // number to the next run, so the value stays.
    if (!std::isfinite(value)) {
        sayf("WARNING: %s in section [%s] is out of range\n", slot.key, chunk->sect_name);
        return true;
    }
    const std::string value_text = format_value(value);
    // Text that reads as the new value already stays, so that a rerun changes nothing.
    if (value_text == current_line->value) return true;
    // A piece that its physical line continues past cannot change length: every later cut
    // of the line would fall at another byte, and the next load would read other lines.
    if (goes_on(chunk, slot.line_no)) {
        sayf("WARNING: %s in section [%s] is on a line longer than 999 bytes; it is not changed\n",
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
    const size_t base_bytes = base_line ? 0
                                        : base_line_text(std::string(base_name, base_len), current_text).size() +
                                              std::strlen(line_end_at(chunk, slot.line_no));
    if (offset + text.size() > ONE_READ || base_bytes > ONE_READ) {
        sayf("WARNING: %s in section [%s] would need a line longer than 999 bytes; it is not changed\n",
             slot.key, chunk->sect_name);
        return true;
    }
    // "Changing [%s]->%s from %s to %s\n", put together without printf, which costs more
    // than the rest of the change.
    std::string report = "Changing [";
    report.append(sect->name).append("]->").append(slot.key).append(" from ");
    report.append(current_text).append(" to ").append(value_text);
    report += '\n';
    say(report);
    ++tally.values;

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
    reset_chunk(chunk, name, len);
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

} // namespace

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
    const scaling_t scaling = sect && !is_settings(sect) && scope_takes_name(chosen, sect->name)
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
    std::string bytes;
    append_lines(chunk, bytes);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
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
        double factor;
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

namespace {

// Puts one file back from its backup, "Error renaming a.ltx.bak to a.ltx" when it cannot.
bool restore_file(const std::string& target, const std::string& path) {
    const std::string backup = target + ".bak";
    // The backup is the old file under a second name: one rename puts it back, so the
    // file is the rewritten one or the old one at every moment. A backup that is a second
    // name of the file itself (a run stopped between the two) only loses that name: a
    // rename onto the file's own other name would leave both.
    const int second = plat_remove_second_name(backup.c_str(), target.c_str());
    if (second < 0 ||
        (second == 0 && plat_replace_file(backup.c_str(), target.c_str(), backup.c_str()) != 0)) {
        ltx_report_errno("Error renaming %s to %s", backup.c_str(), path.c_str());
        return false;
    }
    // Restored already: a folder that cannot be synced only makes it less durable.
    sync_folder_of(target, path);
    return true;
}

} // namespace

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
    if (dry_run) {
        for (const std::string& path : paths) std::printf("Restoring %s\n", get_fname(path.c_str()));
        std::puts("Dry run: no file was changed");
        return 0;
    }
    plat_catch_interrupts();
    for (size_t i = 0; i < paths.size(); ++i) {
        const char* path = paths[i].c_str();
        if (stopped()) {
            report_stop(path);
            return 1;
        }
        std::printf("Restoring %s\n", get_fname(path));
        // A file is restored once its line is out, as a run's file is rewritten once its
        // messages are; a closed pipe shows here.
        if (std::fflush(stdout) != 0 && messages_error == 0) messages_error = errno ? errno : EIO;
        if (stopped()) {
            report_stop(path);
            return 1;
        }
        if (!restore_file(targets[i], paths[i])) return 1;
    }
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
