// UTF-8 and UTF-16 conversions for the Windows wide-character API; see wide.h.
#ifdef _WIN32
#include "wide.h"

#include <windows.h>

#include <cstring>

namespace {

// Beyond this many characters the narrow and plain wide calls fail: MAX_PATH less the NUL.
constexpr size_t OLD_PATH_LIMIT = 259;

} // namespace

std::wstring plat_wide(const char* text) {
    const int len = static_cast<int>(std::strlen(text));
    if (len == 0) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, len, nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, len, out.data(), n);
    return out;
}

std::string plat_utf8(const wchar_t* text) {
    const int len = static_cast<int>(wcslen(text));
    if (len == 0) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, len, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, len, out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring plat_wide_path(const char* path) {
    std::wstring wide = plat_wide(path);
    if (wide.size() <= OLD_PATH_LIMIT || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
    const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return wide;
    std::wstring full(n, L'\0');
    const DWORD got = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    full.resize(got);
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2); // \\server\share
    return L"\\\\?\\" + full;
}
#endif
