// native_paths.h - paths in expectations as the loader opens them: written with '/' in
// the tests, with this system's separator alone in what the programs print.
#pragma once

#include <string>

// `path` with the system's separator alone, as ltx_file_t::opened names a file: on
// Windows every '/' becomes '\\'.
inline std::string native(std::string path) {
#ifdef _WIN32
    for (char& c : path)
        if (c == '/') c = '\\';
#endif
    return path;
}

// native for a path inside a JSON text, where '\\' is written "\\\\".
inline std::string native_json(const std::string& path) {
    std::string out;
    for (const char c : native(path)) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}
