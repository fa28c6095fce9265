// file_holder - holds a file open as a game, an editor or a virus scanner does (reading,
// sharing reads only: neither writes nor deletion), runs a program meanwhile, and ends
// with that program's status. Windows only, for the tests of files in use.
//   file_holder FILE RELEASE_MS PROGRAM [ARG...]
// With RELEASE_MS -1 the file is held until the program ends; otherwise it is let go
// that many milliseconds after the program starts. The program gets this program's
// standard streams.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

HANDLE held = INVALID_HANDLE_VALUE;
DWORD release_ms = 0;

DWORD WINAPI release_later(void*) {
    Sleep(release_ms);
    CloseHandle(held);
    held = INVALID_HANDLE_VALUE;
    return 0;
}

// One argument of a command line, quoted when it holds blanks (no argument of the tests
// holds a quotation mark).
std::wstring quoted(const wchar_t* arg) {
    if (*arg && !std::wcspbrk(arg, L" \t")) return arg;
    return L"\"" + std::wstring(arg) + L"\"";
}

} // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 4) return 120;
    held = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 121;
    const long release = std::wcstol(argv[2], nullptr, 10);
    std::wstring command = quoted(argv[3]);
    for (int i = 4; i < argc; ++i) command += L" " + quoted(argv[i]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child))
        return 122;
    if (release >= 0) {
        release_ms = static_cast<DWORD>(release);
        CloseHandle(CreateThread(nullptr, 0, release_later, nullptr, 0, nullptr));
    }
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 123;
    GetExitCodeProcess(child.hProcess, &code);
    return static_cast<int>(code);
}
