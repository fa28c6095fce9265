// The ammunition adjuster's rewriting of files; see adjust.h.
#include "adjust.h"

#include "platform.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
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

// Which sections are scaled: class "AMMO", or no class at all (own or inherited). A
// section without a class that lacks some parent cannot tell: its class may be the one
// missing.
enum class scaling_t { scaled, other_class, class_unknown };

scaling_t scaling_of(ltx_sect_t* sect) {
    const ltx_line_t* cls = ltx_find_line(sect, "class");
    if (!cls) return sect->unknown_ancestor ? scaling_t::class_unknown : scaling_t::scaled;
    return cls->value && std::strcmp(cls->value, "AMMO") == 0 ? scaling_t::scaled
                                                              : scaling_t::other_class;
}

// Finds the line of each key in the chunk; a later line replaces an earlier one. True
// when the chunk holds any.
bool find_key_lines(chunk_t* chunk, key_slot_t (&slots)[KEY_COUNT]) {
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
    std::printf("WARNING: %s in section [%s] is not a number\n", line->name, chunk->sect_name);
    return false;
}

// Scales one key of the chunk. False when the section lacks the key's line, which ends
// the scaling of this chunk.
bool scale_key(key_slot_t& slot, chunk_t* chunk, ltx_sect_t* sect) {
    const ltx_line_t* factor_line = ltx_find_line(cfgsect_p, slot.key);
    float factor;
    if (!factor_line || !factor_line->value || !read_number(factor_line->value, &factor))
        return true;
    const ltx_line_t* current_line = ltx_find_line(sect, slot.key);
    if (!current_line) {
        std::printf("WARNING: %s not found in section [%s]\n", slot.key, chunk->sect_name);
        return false;
    }
    float current;
    if (!line_number(current_line, chunk, &current)) return true;
    const std::string base_name = std::string("old_") + slot.key;
    const ltx_line_t* base_line = ltx_find_line(sect, base_name.c_str());
    float base = current;
    if (base_line && !line_number(base_line, chunk, &base)) return true;

    const double value = static_cast<double>(base) * static_cast<double>(factor);
    if (!(std::fabs(value - static_cast<double>(current)) > TOLERANCE)) return true;
    // A base or factor beyond float range reads as infinity; "inf" in a file would be no
    // number to the next run, so the value stays.
    if (!std::isfinite(value)) {
        std::printf("WARNING: %s in section [%s] is out of range\n", slot.key, chunk->sect_name);
        return true;
    }
    // Each number is formatted once; without an old_ line the base is the current value.
    const std::string current_text = format_number(static_cast<double>(current));
    const std::string value_text = format_number(value);
    // "Changing [%s]->%s from %s to %s\n", put together without printf, which costs more
    // than the rest of the change.
    std::string report = "Changing [";
    report.append(sect->name).append("]->").append(slot.key).append(" from ");
    report.append(current_text).append(" to ").append(value_text);
    report += '\n';
    std::fwrite(report.data(), 1, report.size(), stdout);

    chunk_line_t& line = chunk->lines[slot.line_no];
    const char* eol = line_end_of(line);
    const size_t offset = static_cast<size_t>(slot.val_pos - line.text);
    std::string text = " ";
    text += value_text;
    text += eol;
    const size_t value_end = offset + text.size();
    if (!base_line) {
        std::string padded = base_name; // "%-15s": padded, never cut
        if (padded.size() < 15) padded.resize(15, ' ');
        text.append(padded).append(" = ").append(current_text).append(eol);
    }
    replace_tail(line, offset, text);
    slot.val_pos = line.text + value_end;
    return true;
}

// The name of a header line (leading white space skipped), or false when the line is
// none: "[" and at least one character other than "]". The name runs to the first "]"
// or to the end of the line's text, line end included.
bool header_name(const char* text, std::string& name) {
    while (ltx_is_space(*text)) ++text;
    if (text[0] != '[' || text[1] == '\0' || text[1] == ']') return false;
    const char* start = text + 1;
    const char* end = std::strchr(start, ']');
    name = end ? std::string(start, end) : std::string(start);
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

// The rendering of one file: its lines read from `in`, its new bytes written to `out`.
struct rewrite_t {
    const char* in_name;  // the names that messages give the two files
    const char* out_name;
    FILE* in;
    FILE* out;
    ltx_data_t* data;
    chunk_t* chunk = nullptr;
    int write_error = 0; // errno of the first failed write, 0 while all went well
    bool interrupted = false;
};

// How a file's rewrite ended.
enum class outcome_t { done, failed, interrupted };

void finish_chunk(rewrite_t& rw) {
    process_chunk(rw.chunk, rw.data, rw.out);
    destroy_chunk(rw.chunk);
    rw.chunk = nullptr;
}

// Whether the new file has taken every byte so far; keeps the first error.
bool output_ok(rewrite_t& rw) {
    if (rw.write_error == 0 && std::ferror(rw.out)) rw.write_error = errno ? errno : EIO;
    return rw.write_error == 0;
}

// Streams every line from the old file to the new one, a section at a time, and stops
// early at an interruption.
void copy_lines(rewrite_t& rw) {
    ltx_reader_t reader;
    ltx_open_reader(&reader, rw.in);
    char buf[LTX_LINE_BUFFER];
    for (bool first = true; output_ok(rw); first = false) {
        if (stopped()) {
            rw.interrupted = true;
            break;
        }
        const size_t len = ltx_read_piece(&reader, buf);
        if (len == 0) break;
        const bool mark = first && len >= 3 && std::memcmp(buf, "\xEF\xBB\xBF", 3) == 0;
        std::string name;
        if (header_name(buf + (mark ? 3 : 0), name)) {
            if (rw.chunk) finish_chunk(rw);
            rw.chunk = create_chunk(name.c_str());
        }
        if (rw.chunk)
            add_line_to_chunk(rw.chunk, buf, len);
        else
            std::fwrite(buf, 1, len, rw.out);
    }
    ltx_close_reader(&reader);
    if (rw.chunk && !rw.interrupted && !std::ferror(rw.in) && output_ok(rw)) finish_chunk(rw);
    if (rw.chunk) destroy_chunk(rw.chunk);
    rw.chunk = nullptr;
}

// Closes both files; done when the old file was read to its end and every byte reached
// the new file, else failed after reporting the first error.
outcome_t close_files(rewrite_t& rw) {
    const bool read_failed = std::ferror(rw.in) != 0;
    const int read_error = errno;
    std::fclose(rw.in);
    if (output_ok(rw) && std::fflush(rw.out) != 0) rw.write_error = errno ? errno : EIO;
    if (std::fclose(rw.out) != 0 && rw.write_error == 0) rw.write_error = errno ? errno : EIO;
    if (rw.interrupted) return outcome_t::interrupted;
    if (read_failed) {
        errno = read_error;
        ltx_report_errno("Error reading file %s", rw.in_name);
        return outcome_t::failed;
    }
    if (rw.write_error == 0) return outcome_t::done;
    errno = rw.write_error;
    ltx_report_errno("Error writing file %s", rw.out_name);
    return outcome_t::failed;
}

// Renders the file from `in` to `out` and closes both.
outcome_t render_file(const char* in_name, FILE* in, const char* out_name, FILE* out,
                      ltx_data_t* data) {
    rewrite_t rw{in_name, out_name, in, out, data};
    copy_lines(rw);
    return close_files(rw);
}

// Whether the file cannot be read whole as text; says so when it cannot.
bool ends_early(const char* path) {
    // Rewritten through a text stream that stops at the mark, the file would lose the rest.
    if (!plat_text_ends_early(path)) return false;
    std::printf("ERROR: %s holds an end-of-file mark (Ctrl-Z) before its end\n", path);
    return true;
}

// A file rendered to its temporary file, waiting to be put in place.
struct pending_t {
    std::string path;          // as named, for messages
    std::string target;        // the file itself: path with the links at its end followed
    std::string backup;        // target + ".bak", made by this run
    plat_file_id_t backup_id;  // what the backup is, so that only it is ever removed
    std::string temp;          // the new bytes; empty until created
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

// The first half of a rewrite: the backup made, the new bytes rendered from it to a
// temporary file. Anything else than done leaves the folder as it was.
outcome_t prepare_file(const char* path, const std::string& target, ltx_data_t* data, pending_t& file) {
    cfgsect_p = nullptr;
    if (ends_early(path)) return outcome_t::failed;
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
    FILE* in = plat_fopen(file.backup.c_str(), "r");
    if (!in) {
        ltx_report_errno("Error opening file %s", file.backup.c_str());
        discard(file);
        return outcome_t::failed;
    }
    FILE* out = plat_create_temp(file.target.c_str(), &file.temp);
    if (!out) {
        ltx_report_errno("Error opening file %s", path);
        std::fclose(in);
        discard(file);
        return outcome_t::failed;
    }
    const outcome_t outcome = render_file(file.backup.c_str(), in, path, out, data);
    if (outcome != outcome_t::done) discard(file);
    return outcome;
}

// Syncs the folder of each file put in place, once for a run of files in one folder. A
// file in place is rewritten whatever its folder does: a folder that fails is a warning.
//   "WARNING: the folder of a.ltx could not be synced; the change may not survive a power cut"
void sync_folders(const std::vector<pending_t>& files, size_t count) {
    std::string synced_folder;
    bool synced = false; // whether synced_folder holds a folder synced already
    for (size_t i = 0; i < count; ++i) {
        const std::string folder = plat_folder_of(files[i].target.c_str());
        if (synced && folder == synced_folder) continue;
        if (plat_sync_folder(files[i].target.c_str()) != 0) {
            ltx_report_errno("WARNING: the folder of %s could not be synced; the change may not "
                             "survive a power cut",
                             files[i].path.c_str());
            continue;
        }
        synced_folder = folder;
        synced = true;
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

// Shows what a run would do to one file, from the file itself to a sink.
outcome_t preview_file(const char* path, ltx_data_t* data) {
    cfgsect_p = nullptr;
    if (ends_early(path)) return outcome_t::done; // a real run stops here; the preview goes on
    const std::string backup = plat_link_target(path) + ".bak";
    if (plat_path_exists(backup.c_str()))
        std::printf("WARNING: %s exists; a real run stops at this file\n", backup.c_str());
    FILE* in = plat_fopen(path, "r");
    if (!in) {
        ltx_report_errno("Error opening file %s", path);
        return outcome_t::failed;
    }
    FILE* sink = plat_open_sink();
    if (!sink) {
        ltx_report_errno("Error opening file %s", path);
        std::fclose(in);
        return outcome_t::failed;
    }
    return render_file(path, in, path, sink, data);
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
    for (int32_t i = 0; i < chunk->line_count; ++i)
        if (chunk->lines[i].own_block) std::free(chunk->lines[i].text);
    for (char* block = chunk->store; block;) {
        char* before;
        std::memcpy(&before, block, sizeof before);
        std::free(block);
        block = before;
    }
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
    const char* after = p + key_len;
    if (after < end && !ltx_is_space(*after) && *after != '=') return nullptr;
    char* equals = std::strchr(p, '=');
    return equals ? equals + 1 : nullptr;
}

void process_chunk(chunk_t* chunk, ltx_data_t* data, FILE* out) {
    key_slot_t slots[KEY_COUNT];
    std::memcpy(slots, key_table, sizeof slots);
    ltx_sect_t* sect = ltx_find_sect(data, chunk->sect_name);
    const scaling_t scaling = sect ? scaling_of(sect) : scaling_t::other_class;
    if (!sect) {
        std::printf("WARNING: can't find section [%s]\n", chunk->sect_name);
    } else if (scaling == scaling_t::class_unknown) {
        if (find_key_lines(chunk, slots))
            std::printf("WARNING: [%s] left unchanged: it has no class line and inherits from a "
                        "section that is not loaded\n",
                        chunk->sect_name);
    } else if (scaling == scaling_t::scaled) {
        find_key_lines(chunk, slots);
        if (!cfgsect_p) cfgsect_p = ltx_find_sect(data, "setting_multipliers");
        if (!cfgsect_p) {
            std::puts("ERROR: can't find setting multipliers");
        } else {
            for (key_slot_t& slot : slots)
                if (slot.line_no != 0 && !scale_key(slot, chunk, sect)) break;
        }
    }
    write_lines(chunk, out);
}

int modify_file(const char* path, ltx_data_t* data) {
    pending_t file;
    if (prepare_file(path, plat_link_target(path), data, file) != outcome_t::done) return 1;
    return commit_files({file}) == 1 ? 0 : 1;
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
            discard(file);
            break;
        }
        ready.push_back(file);
    }
    const size_t committed = commit_files(ready);
    if (committed < ready.size()) {
        outcome = outcome_t::failed;
        stop = ready[committed].path.c_str();
    }
    plat_guard_files({});
    if (outcome == outcome_t::interrupted) report_stop(stop);
    if (outcome == outcome_t::failed) std::printf("Error adjusting %s\n", stop);
    return outcome == outcome_t::done ? 0 : 1;
}

int preview_files(const std::vector<std::string>& paths, ltx_data_t* data) {
    int result = 0;
    for (const std::string& path : paths) {
        std::printf("Modifying %s\n", get_fname(path.c_str()));
        if (preview_file(path.c_str(), data) != outcome_t::done) {
            std::printf("Error adjusting %s\n", path.c_str());
            result = 1;
            break;
        }
    }
    std::puts("Dry run: no file was changed");
    return result;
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
