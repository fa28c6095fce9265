// Interruptions and the output at start-up on Windows: console events, and the console's
// code page; see plat_interrupts.h. What a second interruption removes is the guard's
// (guard.cpp).
#include "guard.h"
#include "plat_interrupts.h"
#include "windows_system.h"

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <io.h>

namespace {

// The main thread, stopped by a second interruption while the handler's thread cleans up.
HANDLE main_thread = nullptr;

// Stops the main thread where it is. SuspendThread only asks; reading the thread's
// registers waits until it is stopped.
void stop_main_thread() {
    if (!main_thread || SuspendThread(main_thread) == static_cast<DWORD>(-1)) return;
    CONTEXT registers{};
    registers.ContextFlags = CONTEXT_CONTROL;
    GetThreadContext(main_thread, &registers);
}

// Runs on a thread of its own for each event. The second one ends the process, once what
// is not in place is gone: with the main thread stopped, perhaps holding a lock of the
// heap or of the process, so with the system's own calls alone (windows_native.cpp).
BOOL WINAPI note_interruption(DWORD event) {
    if (noted_again()) {
        stop_main_thread();
        remove_unfinished();
        TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
        return TRUE;
    }
    // After a close, logoff or shutdown event the system ends the process once this
    // returns: wait here while the main thread puts the file back and returns from main.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(10000);
    return TRUE;
}

UINT saved_output_cp = 0;

void restore_output_cp() { SetConsoleOutputCP(saved_output_cp); }

} // namespace

void plat_prepare_writes() {
    DWORD mode = 0;
    if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
        return buffer_stdout_device(); // a pipe, a file, a device (NUL)
    saved_output_cp = GetConsoleOutputCP();
    if (saved_output_cp != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) std::atexit(restore_output_cp);
}

void plat_stdout_as_bytes() {
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

void plat_catch_interrupts() {
    if (!main_thread)
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &main_thread,
                        THREAD_SUSPEND_RESUME, FALSE, 0);
    SetConsoleCtrlHandler(note_interruption, TRUE);
}
