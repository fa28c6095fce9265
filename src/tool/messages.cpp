// The tool's messages; see messages.h.
#include "messages.h"

#include "ltx.h"
#include "platform.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

// While a capture string is set, text goes only there and never reaches `out`, so flush_messages
// cannot push it out.
void say(messages_t& messages, const std::string& text) {
    if (messages.captured)
        messages.captured->append(text);
    else
        std::fwrite(text.data(), 1, text.size(), messages.out);
}

void sayf(messages_t& messages, const char* format, ...) {
    va_list args;
    va_start(args, format);
    char small[512];
    // The first vsnprintf uses up `args`; a second pass over the arguments needs this copy, taken
    // beforehand.
    va_list again;
    va_copy(again, args);
    const int len = std::vsnprintf(small, sizeof small, format, args);
    // `len` leaves out the NUL: 511 characters still fit in `small`, 512 take the second pass with
    // a 513-byte string. A negative `len`, a formatting error, prints nothing.
    if (len >= 0 && static_cast<size_t>(len) < sizeof small) {
        say(messages, std::string(small, static_cast<size_t>(len)));
    } else if (len >= 0) {
        std::string text(static_cast<size_t>(len) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        text.pop_back();
        say(messages, text);
    }
    va_end(again);
    va_end(args);
}

bool flush_messages(messages_t& messages) {
    // The first failure sticks: its error is kept, and every later call returns false even if its
    // own flush succeeds.
    if (std::fflush(messages.out) != 0 && messages.write_error == 0) messages.write_error = plat_failure_errno();
    return messages.write_error == 0;
}

void report_stop(messages_t& messages, const char* stop) {
    // A write error takes precedence over an interruption and goes to stderr, since `out` no
    // longer takes text.
    if (messages.write_error != 0)
        ltx_report_error_to(stderr, messages.write_error, "ERROR: cannot write the messages; %s is unchanged",
                            stop);
    else
        sayf(messages, "ERROR: interrupted; %s is unchanged\n", stop);
}

void report_in_use(messages_t& messages, const char* path) {
    sayf(messages, "ERROR: %s is in use by another program; close it and run again\n", path);
}
