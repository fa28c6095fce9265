// wide.h - paths and texts between the program's UTF-8 and the UTF-16 of the Windows
// wide-character API. Windows only, and internal to src/platform: every file operation
// of the project goes through platform.h, which uses these on Windows.
#pragma once

#ifdef _WIN32
#include <string>

// The UTF-16 form of the UTF-8 path `path` for the wide file API. A path whose full
// path is too long for the old 260-character limit takes the "\\?\" form of that full
// path ("\\?\UNC\server\share\..." for a network path); every other path is converted
// as it is written.
std::wstring plat_wide_path(const char* path);

// The UTF-16 form of a UTF-8 text (invalid bytes become U+FFFD).
std::wstring plat_wide(const char* text);

// The UTF-8 form of a UTF-16 text.
std::string plat_utf8(const wchar_t* text);

// Whether the `len` bytes at `text` are valid UTF-8 (ASCII is).
bool plat_is_utf8(const char* text, size_t len);

// The UTF-8 form of `len` bytes in the system's ANSI code page (CP_ACP).
std::string plat_utf8_from_ansi(const char* text, size_t len);
#endif
