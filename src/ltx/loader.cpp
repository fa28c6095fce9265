// The LTX file loader: line kinds, includes and inheritance lists. See ltx.h.
#include "ltx.h"
#include "platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Deepest chain of nested includes that is followed.
constexpr size_t MAX_INCLUDE_DEPTH = 64;

// State of one call of the loader: one file.
struct file_load_t {
    ltx_data_t* data;
    const char* path;                // as shown in messages
    std::vector<plat_identity_t>* chain; // the files being loaded, outermost first
    ltx_sect_t* current;             // receives name/value lines
    bool pending;                    // current was made by a header here and is not inserted
    ltx_file_t* file;                // this file's record in the database
    uint32_t line;                   // physical line of the piece being handled, from 1
};

// Where an include directive that opens a file stands: the including file's record and
// the directive's line; null and 0 for a file passed to ltx_load_file.
struct include_site_t {
    ltx_file_t* file;
    uint32_t line;
};

int load_file(ltx_data_t* data, const char* path, const char* open_path, include_site_t site,
              std::vector<plat_identity_t>& chain);

// The stream that receives the loader's messages for `data`.
FILE* messages_of(const ltx_data_t* data) { return data->messages ? data->messages : stdout; }

// ltx_report_error_to with its arguments in `args`.
void report_error_to(FILE* stream, int error, const char* format, std::va_list args) {
    std::vfprintf(stream, format, args);
    std::fprintf(stream, "%s\n", std::strerror(error));
}

// ltx_report_errno to `messages`; null means standard output, with the system's text on
// standard error after a flush, as perror writes it.
void report_errno(FILE* messages, const char* format, std::va_list args) {
    const int saved = errno;
    if (messages) {
        report_error_to(messages, saved, format, args);
    } else {
        std::vfprintf(stdout, format, args);
        std::fflush(stdout);
        errno = saved;
        std::perror("");
    }
    errno = saved;
}

// report_errno with the arguments given here.
void report_errno_to(FILE* messages, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    report_errno(messages, format, args);
    va_end(args);
}

// Inserts the pending section, if any. False after a duplicate, which is reported and
// released here.
bool close_section(file_load_t& load) {
    if (!load.pending) return true;
    load.pending = false;
    if (ltx_insert_sect(load.data, load.current) == 0) return true;
    FILE* messages = messages_of(load.data);
    std::fprintf(messages, "ERROR: duplicate section '%s' found while loading %s\n",
                 load.current->name, load.path);
    // The first definition by the path that opens its file again, for the user to go to.
    const ltx_sect_t* first = ltx_find_sect(load.data, load.current->name);
    if (first && first->file)
        std::fprintf(messages, "NOTE: [%s] was first defined in %s:%lu\n", first->name,
                     first->file->opened, static_cast<unsigned long>(first->line));
    ltx_destroy_sect(load.current);
    load.current = load.data->global;
    return false;
}

// The drive and directory part of `path`: everything up to its last '\' or '/'.
std::string directory_prefix(const char* path) {
    const plat_path_parts_t parts = plat_split_path(path);
    return std::string(path, std::strlen(path) - parts.fname.size() - parts.ext.size());
}

// Loads the file that an include directive names, resolved against the including file,
// unless that goes deeper than the limit; load_file stops a cycle.
void include_file(file_load_t& load, const std::string& name) {
    const std::string path = directory_prefix(load.path) + name;
    const std::string open_path = plat_local_path(path.c_str());
    if (load.chain->size() >= MAX_INCLUDE_DEPTH) {
        std::fprintf(messages_of(load.data),
                     "ERROR: '%s' includes '%s' beyond the limit of %d nested files\n", load.path,
                     path.c_str(), static_cast<int>(MAX_INCLUDE_DEPTH));
        return;
    }
    load_file(load.data, path.c_str(), open_path.c_str(), {load.file, load.line}, *load.chain);
}

// The file name of an include directive, or false when `text` is none: "#include", any
// white space, a quotation mark and at least one character up to the next one or the end.
bool scan_include(const char* text, std::string& name) {
    if (text[0] != '#' || std::strncmp(text, "#include", 8) != 0) return false;
    const char* p = text + 8;
    while (ltx_is_space(*p)) ++p;
    if (*p != '"') return false;
    const char* start = p + 1;
    const char* end = std::strchr(start, '"');
    if (!end) end = start + std::strlen(start);
    if (end == start) return false;
    name.assign(start, end);
    return true;
}

// "WARNING: section 's' holds 65535 lines already; line 'k' left out"
void report_full(FILE* messages, const ltx_sect_t* sect, const char* name, uint16_t name_len) {
    std::fprintf(messages, "WARNING: section '%s' holds %u lines already; line '%.*s' left out\n",
                 sect->name, static_cast<unsigned>(LTX_MAX_LINES), static_cast<int>(name_len),
                 name);
}

// Reports the lines of `parent` that ltx_inherit_lines left out of a full `child`.
void report_left_out(FILE* messages, ltx_sect_t* child, const ltx_sect_t* parent) {
    if (child->line_count < LTX_MAX_LINES) return;
    for (uint16_t i = 0; i < parent->line_count; ++i) {
        const ltx_line_t* line = parent->ordered_lines[i];
        if (!*ltx_find_line_ex(child, line->name, line->name_len))
            report_full(messages, child, line->name, line->name_len);
    }
}

// Resolves the parents of an inheritance list, "b, c" style, in order. Each entry is
// trimmed at both ends; an entry of white space alone names nothing.
void inherit_parents(file_load_t& load, const char* list) {
    for (const char* p = list; *p;) {
        const char* first = nullptr;
        size_t len = 0;
        p = ltx_next_list_entry(p, &first, &len);
        if (len == 0) continue;
        if (ltx_sect_t* sect = ltx_find_sect_ex(load.data, first, len)) {
            ltx_inherit_lines(load.current, sect);
            report_left_out(messages_of(load.data), load.current, sect);
            if (sect->unknown_ancestor) load.current->unknown_ancestor = 1;
        } else {
            std::fprintf(messages_of(load.data),
                         "ERROR: '%s' inherits from unknown section '%.*s'\n", load.current->name,
                         static_cast<int>(len), first);
            load.current->unknown_ancestor = 1;
            ltx_add_missing_parent(load.current, std::string(first, len).c_str());
        }
    }
}

// A header "[name]:parents", cut at the end of its meaningful text, opens a new section
// of the `name_len` bytes at `name`; false after a duplicate.
bool begin_section(file_load_t& load, const char* name, size_t name_len) {
    if (!close_section(load)) return false;
    load.current = ltx_create_sect_ex(name, name_len);
    load.current->file = load.file;
    load.current->line = load.line;
    load.pending = true;
    const char* close = name + name_len;
    if (close[0] == ']' && close[1] == ':' && close[2] != '\0') inherit_parents(load, close + 2);
    return true;
}

// ltx_add_line_to_sect for a text whose meaningful text ends at `end`.
void add_line(FILE* messages, ltx_sect_t* sect, const char* text, const char* end) {
    const char* value = nullptr;
    const char* name_end = ltx_split_line(text, end, &value);
    const auto name_len = static_cast<uint16_t>(name_end - text);
    const auto value_len = static_cast<uint16_t>(end - value);
    ltx_line_t** link = ltx_find_line_ex(sect, text, name_len);
    if (*link) {
        ltx_override_line(*link, value, value_len);
        return;
    }
    ltx_line_t* line = ltx_create_line(text, name_len, value, value_len);
    if (ltx_attach_line(sect, link, line) != 0) {
        report_full(messages, sect, text, name_len);
        ltx_destroy_line(line);
    }
}

// Handles one piece of the file; false when the load must end with a duplicate.
bool load_piece(file_load_t& load, char* piece) {
    char* end = const_cast<char*>(ltx_find_eol(piece));
    *end = '\0';
    char* text = piece;
    while (ltx_is_space(*text)) ++text;
    if (*text == '\0') return true;
    std::string include;
    if (scan_include(text, include)) {
        if (!close_section(load)) return false;
        include_file(load, include);
        return true;
    }
    const char* name = nullptr;
    size_t name_len = 0;
    if (ltx_find_header(text, &name, &name_len)) return begin_section(load, name, name_len);
    add_line(messages_of(load.data), load.current, text, end);
    return true;
}

// Whether the lines of `sect` are read whole: ltx_data_t::whole_line_sects names it.
bool reads_whole(const ltx_data_t* data, const ltx_sect_t* sect) {
    if (!data->whole_line_sects) return false;
    for (const char* const* name = data->whole_line_sects; *name; ++name)
        if (std::strcmp(*name, sect->name) == 0) return true;
    return false;
}

// The line that the cut `piece` of *len bytes begins, joined in `whole` from its pieces
// while the next one fits in LTX_WHOLE_LINE_MOST bytes, and NUL-terminated there; its
// length goes to *len. *more becomes false when the file ended or failed on the way.
char* join_line(ltx_reader_t& reader, const char* piece, size_t* len, std::string& whole, bool* more) {
    whole.assign(piece, *len);
    while (whole.back() != '\n' && whole.size() + (LTX_LINE_BUFFER - 1) <= LTX_WHOLE_LINE_MOST) {
        const char* next = ltx_cut_piece(&reader, len);
        if (!next) {
            *more = false;
            break;
        }
        whole.append(next, *len);
    }
    *len = whole.size();
    return whole.data();
}

int finish(file_load_t& load, ltx_reader_t& reader, int result) {
    std::fclose(reader.file);
    ltx_close_reader(&reader);
    load.chain->pop_back();
    return result;
}

// Whether '\' separates folders here, as on Windows, where '/' does too.
bool backslash_separates() { return !plat_folder_of("a\\b").empty(); }

// `open_path` with this system's separator alone: on Windows every '/' becomes '\'; on
// Linux, where '\' is a byte of a name, the path stays as it is.
std::string shown_path(const char* open_path) {
    std::string shown(open_path);
    if (backslash_separates()) std::replace(shown.begin(), shown.end(), '/', '\\');
    return shown;
}

// A new record in data->files for the file opened (or tried) under `open_path`.
ltx_file_t* add_file(ltx_data_t* data, const char* path, const char* open_path,
                     const plat_identity_t& identity, include_site_t site) {
    auto* record = static_cast<ltx_file_t*>(ltx_alloc(1, sizeof(ltx_file_t)));
    record->identity = ltx_copy_text(identity.text.data(), identity.text.size());
    record->next = data->files;
    record->path = ltx_copy_text(path, std::strlen(path));
    const std::string shown = shown_path(open_path);
    record->opened = ltx_copy_text(shown.data(), shown.size());
    record->included_from = site.file;
    record->include_line = site.line;
    data->files = record;
    return record;
}

// The stream of the file at `open_path`: its backup's when the database reads backups
// and there is one that opens, else its own; null when neither opens. The identity of
// the file at `open_path` goes to *identity, from the stream when that is the file's own.
FILE* open_source(const ltx_data_t* data, const char* open_path, plat_identity_t* identity) {
    if (data->read_backups)
        if (FILE* backup = plat_fopen((std::string(open_path) + ".bak").c_str(), "rb")) {
            *identity = plat_file_identity(open_path);
            return backup;
        }
    FILE* file = plat_fopen(open_path, "rb");
    *identity = file ? plat_open_identity(file, open_path) : plat_file_identity(open_path);
    return file;
}

// Whether the file of `identity` is one of those being loaded, which include it.
bool in_chain(const std::vector<plat_identity_t>& chain, const plat_identity_t& identity) {
    return std::any_of(chain.begin(), chain.end(),
                       [&](const plat_identity_t& loading) { return plat_same_file(loading, identity); });
}

int load_file(ltx_data_t* data, const char* path, const char* open_path, include_site_t site,
              std::vector<plat_identity_t>& chain) {
    plat_identity_t identity;
    FILE* file = open_source(data, open_path, &identity);
    if (!file) {
        report_errno_to(data->messages, "Error opening file '%s'", path);
        add_file(data, path, open_path, identity, site)->missing = 1;
        return 1;
    }
    // Told once the file is open, from the stream: a cycle is rare, its file seldom fails.
    if (site.file && in_chain(chain, identity)) {
        std::fclose(file);
        std::fprintf(messages_of(data), "ERROR: '%s' includes '%s', which is already being loaded\n",
                     site.file->path, path);
        return 0;
    }
    chain.push_back(std::move(identity));
    ltx_file_t* opened = add_file(data, path, open_path, chain.back(), site);
    file_load_t load{data, path, &chain, data->global, false, opened, 1};
    ltx_reader_t reader;
    ltx_open_reader(&reader, file);
    size_t len = 0;
    std::string whole; // a line read whole, joined from its pieces
    for (bool first = true, more = true; more; first = false) {
        char* piece = ltx_cut_piece(&reader, &len);
        if (!piece) break;
        // A piece cut from a longer line leaves the rest of that line to the next one, but
        // in a section whose lines are read whole. Only cut pieces ask which that is.
        bool ends_line = piece[len - 1] == '\n';
        if (!ends_line && reads_whole(data, load.current)) {
            piece = join_line(reader, piece, &len, whole, &more);
            ends_line = piece[len - 1] == '\n';
        }
        if (first && len >= 3 && std::memcmp(piece, "\xEF\xBB\xBF", 3) == 0) piece += 3; // UTF-8 mark
        if (!load_piece(load, piece)) return finish(load, reader, 1);
        if (ends_line) ++load.line;
    }
    if (std::ferror(file)) {
        report_errno_to(data->messages, "Error reading file '%s'", path);
        if (load.pending) ltx_destroy_sect(load.current);
        return finish(load, reader, 1);
    }
    return finish(load, reader, close_section(load) ? 0 : 1);
}

} // namespace

int ltx_is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int ltx_is_comment(const char* text) {
    if (text[0] == ';') return 1;
    if (text[0] == '/' || text[0] == '-') return text[1] == text[0];
    return 0;
}

const char* ltx_find_eol(const char* text) {
    const char* p = text;
    // strcspn passes over the bytes that cannot end the text many at a time; a lone "/" or
    // "-" begins no comment, and the search goes on after it.
    for (;; ++p) {
        p += std::strcspn(p, "\r\n;/-");
        if (*p == '\0' || *p == '\r' || *p == '\n' || ltx_is_comment(p)) break;
    }
    while (p > text && ltx_is_space(p[-1])) --p;
    return p;
}

const char* ltx_next_list_entry(const char* text, const char** first, size_t* len) {
    const char* end = std::strchr(text, ',');
    if (!end) end = text + std::strlen(text);
    const char* start = text;
    const char* last = end;
    while (start < last && ltx_is_space(*start)) ++start;
    while (last > start && ltx_is_space(last[-1])) --last;
    *first = start;
    *len = static_cast<size_t>(last - start);
    return *end ? end + 1 : end;
}

int ltx_find_header(const char* text, const char** name, size_t* name_len) {
    // The meaningful text ends at the line's first CR, also one among its leading blanks,
    // so only a "[" after blanks that end nothing can open a section. That test comes
    // first: most lines are not headers, and it spares them the search for the end.
    while (*text == ' ' || *text == '\t' || *text == '\v' || *text == '\f') ++text;
    if (*text != '[') return 0;
    const char* end = ltx_find_eol(text);
    if (end - text < 2 || text[1] == ']') return 0;
    const char* close = static_cast<const char*>(std::memchr(text + 1, ']', static_cast<size_t>(end - text - 1)));
    *name = text + 1;
    *name_len = static_cast<size_t>((close ? close : end) - *name);
    return 1;
}

const char* ltx_split_line(const char* text, const char* end, const char** value) {
    const auto* equals = static_cast<const char*>(std::memchr(text, '=', static_cast<size_t>(end - text)));
    if (!equals || equals == text) {
        *value = end;
        return end;
    }
    const char* name_end = equals;
    while (name_end > text && ltx_is_space(name_end[-1])) --name_end;
    const char* first = equals + 1;
    while (first < end && ltx_is_space(*first)) ++first;
    *value = first;
    return name_end;
}

int ltx_add_line_to_sect(ltx_sect_t* sect, const char* text) {
    add_line(stdout, sect, text, ltx_find_eol(text));
    return 0;
}

int ltx_load_file(ltx_data_t* data, const char* path) {
    std::vector<plat_identity_t> chain;
    return load_file(data, path, path, {nullptr, 0}, chain);
}

namespace {

// Whether `file` is the file of `identity`; its record's identity is made only for files
// whose text is equal.
bool is_file(const ltx_file_t* file, const plat_identity_t& identity) {
    return identity.text == file->identity && plat_same_file(identity, {file->identity, file->opened});
}

} // namespace

int ltx_holds_file(const ltx_data_t* data, const char* path) {
    const plat_identity_t identity = plat_file_identity(path);
    for (const ltx_file_t* file = data->files; file; file = file->next)
        if (!file->missing && is_file(file, identity)) return 1;
    return 0;
}

int ltx_same_file(const ltx_file_t* a, const ltx_file_t* b) {
    return is_file(b, {a->identity, a->opened}) ? 1 : 0;
}

void ltx_open_reader(ltx_reader_t* reader, FILE* file) {
    reader->file = file;
    reader->block = static_cast<char*>(ltx_grow(nullptr, LTX_READ_BLOCK + 1));
    reader->pos = 0;
    reader->end = 0;
    reader->held = '\0';
}

void ltx_close_reader(ltx_reader_t* reader) {
    std::free(reader->block);
    reader->block = nullptr;
}

char* ltx_cut_piece(ltx_reader_t* reader, size_t* len) {
    constexpr size_t MOST = LTX_LINE_BUFFER - 1;
    reader->block[reader->pos] = reader->held; // the NUL after the last piece goes
    for (;;) {
        const size_t held = reader->end - reader->pos;
        char* start = reader->block + reader->pos;
        const void* found = std::memchr(start, '\n', std::min(held, MOST));
        size_t cut = found ? static_cast<size_t>(static_cast<const char*>(found) - start) + 1 : 0;
        if (!found && held >= MOST) cut = MOST;
        if (cut == 0) {
            // No whole piece is held: the rest moves to the front and the block is filled up.
            std::memmove(reader->block, start, held);
            start = reader->block;
            reader->pos = 0;
            reader->end = held;
            const size_t got = std::fread(reader->block + held, 1, LTX_READ_BLOCK - held, reader->file);
            reader->end += got;
            if (got > 0) continue;
            if (held == 0 || std::ferror(reader->file)) {
                reader->held = reader->block[0];
                return nullptr;
            }
            cut = held; // the last line, without a line end
        }
        reader->pos += cut;
        reader->held = reader->block[reader->pos];
        reader->block[reader->pos] = '\0';
        *len = cut;
        return start;
    }
}

size_t ltx_read_piece(ltx_reader_t* reader, char (&buf)[LTX_LINE_BUFFER]) {
    size_t len = 0;
    const char* piece = ltx_cut_piece(reader, &len);
    if (!piece) return 0;
    std::memcpy(buf, piece, len + 1);
    return len;
}

void ltx_report_errno(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    report_errno(nullptr, format, args);
    va_end(args);
}

void ltx_report_error_to(FILE* stream, int error, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    report_error_to(stream, error, format, args);
    va_end(args);
}
