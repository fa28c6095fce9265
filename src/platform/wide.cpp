// UTF-8 and UTF-16 conversions for the Windows wide-character API; see wide.h.
#include "wide.h"

#include <windows.h>

#include <cstring>

namespace {

// Beyond this many characters the narrow and plain wide calls fail: MAX_PATH less the NUL.
constexpr size_t OLD_PATH_LIMIT = 259;

// The UTF-16 form of `len` bytes in `code_page`.
std::wstring wide_of(UINT code_page, const char* text, size_t len) {
    if (len == 0) return {};
    const int n = MultiByteToWideChar(code_page, 0, text, static_cast<int>(len), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(code_page, 0, text, static_cast<int>(len), out.data(), n);
    return out;
}

// The full path of `wide`; empty when the system cannot form one.
std::wstring full_path_of(const std::wstring& wide) {
    const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return {};
    std::wstring full(n, L'\0');
    const DWORD got = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    full.resize(got < n ? got : 0);
    return full;
}

} // namespace

std::wstring plat_wide(const char* text) { return wide_of(CP_UTF8, text, std::strlen(text)); }

std::string plat_utf8(const wchar_t* text) {
    const int len = static_cast<int>(wcslen(text));
    if (len == 0) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, len, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, len, out.data(), n, nullptr, nullptr);
    return out;
}

bool plat_is_utf8(const char* text, size_t len) {
    return len == 0 || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text,
                                           static_cast<int>(len), nullptr, 0) > 0;
}

std::string plat_utf8_from_ansi(const char* text, size_t len) {
    return plat_utf8(wide_of(CP_ACP, text, len).c_str());
}

std::wstring plat_wide_path(const char* path) {
    std::wstring wide = plat_wide(path);
    if (wide.empty() || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
    // A relative path is resolved against the current folder, so its full length counts.
    const std::wstring full = full_path_of(wide);
    if (full.size() <= OLD_PATH_LIMIT) return wide;
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2); // \\server\share
    return L"\\\\?\\" + full;
}
