// Interruptions and the output at start-up on POSIX systems, and in the fuzz build; see
// plat_interrupts.h. What a second interruption removes is the guard's (guard.cpp).
#include "guard.h"
#include "plat_interrupts.h"

#include <csignal>
#include <unistd.h>

namespace {

// The first interruption is noted; a second one, of any kind, removes what is not in
// place and ends the process as its signal does.
void note_interruption(int sig) {
    if (!noted_again()) return;
    remove_unfinished();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, sig);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(sig);
    _exit(128 + sig); // not reached: the signal's default action ends the process
}

} // namespace

void plat_prepare_writes() { std::signal(SIGXFSZ, SIG_IGN); }

void plat_stdout_as_bytes() {}

void plat_catch_interrupts() {
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction action {};
    action.sa_handler = note_interruption;
    sigemptyset(&action.sa_mask);
    for (const int sig : signals) sigaddset(&action.sa_mask, sig); // one handler at a time
    // Slow calls go on after the handler.
    action.sa_flags = SA_RESTART;
    for (const int sig : signals) sigaction(sig, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}
