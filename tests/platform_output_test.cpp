// An answer handed to standard output in one piece (plat_write_out): the bytes that the
// stream itself would write, and a failure reported as the stream reports one.
#include "platform.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

// Standard output sent to the descriptor `fd` (not owned) while `write` runs; the
// stream's own text first flushed where it went.
template <typename Write> void with_stdout_on(int fd, Write write) {
    std::fflush(stdout);
    const int saved = dup(fileno(stdout));
    dup2(fd, fileno(stdout));
    write();
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
}

// A long answer of many lines, longer than any buffer of the stream.
std::string long_answer() {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "section_" + std::to_string(i) + " f.ltx:" + std::to_string(i) + "\n";
    return text + "no line end";
}

TEST(PlatWriteOut, WritesWhatTheTextStreamWouldWrite) {
    const std::string texts[] = {"",         "a",        "a\nb\n",     "\n\n\n",
                                 "x\r\ny\r", "a\x1A\nb", long_answer()};
    scratch_dir_t scratch;
    const std::string ours = scratch.file("ours.txt");
    const std::string stream = scratch.file("stream.txt");
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 20));
        // Both opened as text, which on Windows the descriptor of standard output takes on.
        FILE* file = std::fopen(ours.c_str(), "w");
        ASSERT_NE(file, nullptr);
        int error = -1;
        with_stdout_on(fileno(file), [&] { error = plat_write_out(text.data(), text.size()); });
        std::fclose(file);
        FILE* text_file = std::fopen(stream.c_str(), "w");
        ASSERT_NE(text_file, nullptr);
        std::fwrite(text.data(), 1, text.size(), text_file);
        std::fclose(text_file);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(read_file(ours), read_file(stream));
    }
}

// The errno of writing `text` to standard output through `write` and flushing it, with
// standard output on a pipe that nobody reads; 0 when nothing failed.
template <typename Write> int error_on_closed_pipe(const std::string& text, Write write) {
    int ends[2];
#ifdef _WIN32
    if (_pipe(ends, 4096, _O_TEXT) != 0)
        return -1;
#else
    std::signal(SIGPIPE, SIG_IGN);
    if (pipe(ends) != 0)
        return -1;
#endif
    close(ends[0]);
    int error = 0;
    with_stdout_on(ends[1], [&] {
        errno = 0;
        error = write(text);
        if (error == 0 && std::fflush(stdout) != 0)
            error = errno;
        std::clearerr(stdout);
    });
    close(ends[1]);
    return error;
}

TEST(PlatWriteOut, FailsAsTheStreamFailsWhenNothingReadsTheOutput) {
    for (const std::string& text : {std::string("a\nb\n"), long_answer()}) {
        const int ours = error_on_closed_pipe(
            text, [](const std::string& t) { return plat_write_out(t.data(), t.size()); });
        const int stream = error_on_closed_pipe(text, [](const std::string& t) {
            return std::fwrite(t.data(), 1, t.size(), stdout) == t.size() ? 0 : errno;
        });
        EXPECT_NE(ours, 0);
        EXPECT_EQ(ours, stream);
    }
}

} // namespace
