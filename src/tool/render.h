// render.h - rendering one file: its lines read from a stream a section at a time, each
// section's chunk scaled (scale.h), and the new bytes kept in memory with the messages
// that scaling gave, until the caller knows what becomes of the file. Nothing is written
// to any file here.
#pragma once

#include "ltx.h"
#include "messages.h"
#include "scale.h"

#include <cstdio>
#include <string>

// How a file's rendering or rewrite ended.
enum class outcome_t { done, failed, interrupted };

// What rendering a file gave: its messages, and whether a value changed.
struct rendered_t {
    outcome_t outcome = outcome_t::done;
    int read_error = 0;   // errno of a failed read, when outcome is failed
    bool changed = false; // a value changed: the file is to be rewritten
    std::string messages; // what scaling said, not yet printed
};

// Renders the bytes that `in` holds (read from where it stands to its end or a read
// error) into `bytes` (null: only the messages and whether the file changes), counting in
// run.tally; stops early, as interrupted, when stopped(run.messages) says so. The stream
// stays the caller's.
rendered_t render_stream(FILE* in, ltx_data_t* data, scaling_run_t& run, std::string* bytes);

// render_stream of the file at `path`, read as bytes. An open that fails is reported at
// once: "Error opening file a.ltx" and the system's text.
rendered_t render_file(const char* path, ltx_data_t* data, scaling_run_t& run, std::string* bytes);

// Prints what rendering said; after a read error also that error:
//   "Error reading file a.ltx" and the system's text.
void print_rendered(messages_t& messages, const rendered_t& rendered, const char* path);
