// text_mode.h - the bytes that the C runtime's text-mode streams produce, for tests that
// state what a program prints as it prints it on Linux. Standard output and standard
// error are text streams; files are read and written as bytes on every system.
#pragma once

#include <string>

// `text` as a text-mode stream writes it: on Windows each line feed goes out as CR LF
// (a CR LF read in text mode comes in as a line feed, so a CR LF already in `text`
// stays one CR LF); elsewhere the bytes are unchanged.
//   as_written("a\nb\r\n") -> "a\r\nb\r\n" on Windows
inline std::string as_written(const std::string& text) {
#ifdef _WIN32
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
#else
    return text;
#endif
}
