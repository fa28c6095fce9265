// Rendering one file into its new bytes; see render.h.
#include "render.h"

#include "platform.h"

#include <cerrno>
#include <cstring>

namespace {

// The rendering of one file: its lines read from `in`, its new bytes kept in memory until
// the run knows whether the file changes at all.
struct rewrite_t {
    FILE* in;
    ltx_data_t* data;
    scaling_run_t& run;
    std::string* bytes; // the new bytes; null when they are not wanted (a dry run)
    chunk_t* chunk = nullptr;
    ltx_sect_t* sect = nullptr; // the inserted section of the chunk's name, or null
    // Where in `ordered_sects` the section after the last one found is: the file's next
    // header most often names it, as the loader inserted the file's sections in order.
    uint32_t next_sect = 0;
    bool interrupted = false;
};

// Scales the chunk and appends its lines to the new bytes.
void finish_chunk(rewrite_t& rw) {
    process_chunk(rw.chunk, rw.sect, rw.run);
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
        if (stopped(rw.run.messages)) {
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

} // namespace

rendered_t render_stream(FILE* in, ltx_data_t* data, scaling_run_t& run, std::string* bytes) {
    rendered_t result;
    if (bytes) bytes->clear();
    rewrite_t rw{in, data, run, bytes};
    const int values_before = run.tally.values;
    std::string* const outer = run.messages.captured;
    run.messages.captured = &result.messages;
    copy_lines(rw);
    run.messages.captured = outer;
    result.changed = run.tally.values > values_before;
    if (std::ferror(in)) {
        result.outcome = outcome_t::failed;
        result.read_error = plat_failure_errno();
    } else if (rw.interrupted) {
        result.outcome = outcome_t::interrupted;
    }
    if (result.outcome == outcome_t::done && result.changed) ++run.tally.files;
    return result;
}

rendered_t render_file(const char* path, ltx_data_t* data, scaling_run_t& run, std::string* bytes) {
    FILE* in = plat_fopen(path, "rb");
    if (!in) {
        ltx_report_errno("Error opening file %s", path);
        rendered_t failed;
        failed.outcome = outcome_t::failed;
        return failed;
    }
    rendered_t result = render_stream(in, data, run, bytes);
    std::fclose(in);
    return result;
}

void print_rendered(messages_t& messages, const rendered_t& rendered, const char* path) {
    say(messages, rendered.messages);
    if (rendered.outcome != outcome_t::failed || rendered.read_error == 0) return;
    errno = rendered.read_error;
    ltx_report_errno("Error reading file %s", path);
}
