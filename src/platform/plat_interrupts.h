// plat_interrupts.h - the process's interruptions and its output: what a first
// interruption notes, and what a second one removes before it ends the process. The
// module owns the registry of what the run made for that (guard.h): plat_make_backup and
// plat_create_temp add to it, and the calls that put a file in place or remove it free
// what they are done with; callers hold nothing of it.
#pragma once

// Prepares the process's output. Call once at start-up.
// Makes a write beyond the process's file-size limit fail with an error (EFBIG) instead
// of ending the process, so that a rewrite cut short can still be undone. On Windows,
// when standard output is a console, sets the console to show UTF-8 (its code page is
// restored at exit); output to a pipe or a file gets the bytes unchanged.
void plat_prepare_writes();

// Makes standard output write its bytes unchanged from here on, for an answer whose line
// ends are its own (CSV's CR LF). On Windows it is a text stream otherwise, which writes
// each LF as CR LF; elsewhere it always writes bytes as they are, and this does nothing.
void plat_stdout_as_bytes();

// From this call on, an interruption (SIGINT, SIGTERM and SIGHUP; on Windows Ctrl+C,
// Ctrl+Break and closing the console window) no longer ends the process: it is noted for
// plat_interrupted. A second one, of any kind, ends the process at once, as the signal
// would (on Windows with the status of Ctrl+C), once what this run made and has not put
// in place is removed: every temporary file of plat_create_temp not yet in place or
// removed, and every backup of plat_make_backup not yet removed whose file is not yet
// replaced. Each registers itself as it is made, its names prepared then, since a signal
// handler may not allocate; the handler walks that registry with async-signal-safe calls
// only. On Windows it runs on a thread of its own once the main thread is suspended, and
// takes no lock that thread may hold: the names are the system's own, for its own calls.
// Closing the console window gives the process a few seconds to return from main.
// A write to a closed pipe fails with EPIPE instead of ending the process.
void plat_catch_interrupts();

// Whether an interruption was noted since plat_catch_interrupts.
bool plat_interrupted();
