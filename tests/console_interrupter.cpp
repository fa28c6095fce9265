// console_interrupter - runs a program on a console of its own and presses Ctrl+C at
// chosen moments of its run, as a user at that console does, optionally holding a file
// open as another program would to keep the run at a chosen step meanwhile. Windows
// only, for the tests of interruptions.
//   console_interrupter STEP... -- PROGRAM [ARG...]
// The steps, in order:
//   hold=FILE     opens FILE as a game or an editor does (reading, sharing reads only),
//                 until the end
//   start         starts the program, which gets this program's standard streams
//   seen=PATTERN  waits until a file of the current folder matches PATTERN (a final '*'
//                 stands for any rest of the name)
//   gone=PATTERN  waits until none does
//   ctrl-c        presses Ctrl+C: every program on the console gets it but this one
// Ends with the program's status, 130 for one that Ctrl+C ended (STATUS_CONTROL_C_EXIT);
// 120 for arguments it cannot read, 121 when FILE cannot be opened, 122 when the program
// cannot start, 123 when no console event can be sent, 124 when a wait lasted beyond
// twenty seconds (the program has run to its end by then).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

constexpr DWORD WAIT_LIMIT_MS = 20000;

// One argument of a command line, quoted when it holds blanks (no argument of the tests
// holds a quotation mark).
std::wstring quoted(const wchar_t* arg) {
    if (*arg && !std::wcspbrk(arg, L" \t")) return arg;
    return L"\"" + std::wstring(arg) + L"\"";
}

// The text after `name` when `arg` starts with it; null otherwise.
const wchar_t* after(const wchar_t* arg, const wchar_t* name) {
    const size_t len = std::wcslen(name);
    return std::wcsncmp(arg, name, len) == 0 ? arg + len : nullptr;
}

// Whether a file of the current folder matches `pattern`.
bool matches(const wchar_t* pattern) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

// Waits until a file matches `pattern`, or none does; false after WAIT_LIMIT_MS.
bool wait_until(const wchar_t* pattern, bool there) {
    for (DWORD waited = 0; matches(pattern) != there; ++waited) {
        if (waited == WAIT_LIMIT_MS) return false;
        Sleep(1);
    }
    return true;
}

} // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    int program = 1;
    while (argv && program < argc && std::wcscmp(argv[program], L"--") != 0) ++program;
    if (!argv || ++program >= argc) return 120;
    std::wstring command = quoted(argv[program]);
    for (int i = program + 1; i < argc; ++i) command += L" " + quoted(argv[i]);

    // The console of the program and of this one alone, out of sight; the program's
    // streams stay those this one was given.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    FreeConsole();
    if (!AllocConsole()) return 123;
    if (HWND window = GetConsoleWindow()) ShowWindow(window, SW_HIDE);

    PROCESS_INFORMATION child{};
    bool late = false;
    for (int i = 1; i < program - 1; ++i) {
        const wchar_t* arg = argv[i];
        if (const wchar_t* file = after(arg, L"hold=")) {
            if (CreateFileW(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr) ==
                INVALID_HANDLE_VALUE)
                return 121;
        } else if (std::wcscmp(arg, L"start") == 0) {
            if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child))
                return 122;
            // Ignored here from now on; the program, started before, still gets it.
            SetConsoleCtrlHandler(nullptr, TRUE);
        } else if (const wchar_t* seen = after(arg, L"seen=")) {
            late = late || !wait_until(seen, true);
        } else if (const wchar_t* gone = after(arg, L"gone=")) {
            late = late || !wait_until(gone, false);
        } else if (std::wcscmp(arg, L"ctrl-c") == 0) {
            if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) return 123;
        } else {
            return 120;
        }
    }
    if (!child.hProcess) return 120;
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 122;
    GetExitCodeProcess(child.hProcess, &code);
    if (late) return 124;
    return code == static_cast<DWORD>(STATUS_CONTROL_C_EXIT) ? 130 : static_cast<int>(code);
}
