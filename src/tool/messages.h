// messages.h - where the tool's messages go and whether they could be written. A run
// makes one messages_t and passes it to every part that speaks; nothing else holds it.
// Messages whose failed file operation has a system text go through ltx_report_errno,
// on standard output with the text on standard error.
#pragma once

#include "platform.h"

#include <cstdio>
#include <string>

struct messages_t {
    FILE* out = stdout;              // where messages go (not owned)
    std::string* captured = nullptr; // when set, messages go here instead: those of a file
                                     // being rendered, said once the run knows what becomes
                                     // of the file (or, in a test, all of them)
    int write_error = 0;             // errno of the first failed write to `out`; 0 while
                                     // it takes them
};

// Writes `text` to the captured text when there is one, else to `out`.
void say(messages_t& messages, const std::string& text);

// say for a printf-style message.
void sayf(messages_t& messages, const char* format, ...);

// Flushes `out`, counting a failure as a failed write; false when the messages can no
// longer be written.
bool flush_messages(messages_t& messages);

// Whether the run is to stop as at an interruption: the user asked for it, or the
// messages that say what the run does can no longer be written (a closed pipe). A failed
// write is taken as soon as it is seen, while errno still holds it. Inline: the render
// asks before every line it reads.
inline bool stopped(messages_t& messages) {
    if (messages.write_error == 0 && std::ferror(messages.out)) messages.write_error = plat_failure_errno();
    return plat_interrupted() || messages.write_error != 0;
}

// How a run that stopped says so: on `out`, or, when that can no longer be written, on
// standard error with the system's text.
//   "ERROR: interrupted; b.ltx is unchanged"
//   "ERROR: cannot write the messages; b.ltx is unchangedBroken pipe"
void report_stop(messages_t& messages, const char* stop);

// Says that another program holds the file, so that it cannot be replaced (Windows):
//   "ERROR: w.ltx is in use by another program; close it and run again"
void report_in_use(messages_t& messages, const char* path);
