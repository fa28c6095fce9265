// plat_interrupts.h - the process's interruptions and its output: what a first
// interruption notes, and what a second one removes before it ends the process.
#pragma once

#include <string>
#include <vector>

// Prepares the process's output. Call once at start-up.
// Makes a write beyond the process's file-size limit fail with an error (EFBIG) instead
// of ending the process, so that a rewrite cut short can still be undone. On Windows,
// when standard output is a console, sets the console to show UTF-8 (its code page is
// restored at exit); output to a pipe or a file gets the bytes unchanged.
void plat_prepare_writes();

// From this call on, an interruption (SIGINT, SIGTERM and SIGHUP; on Windows Ctrl+C,
// Ctrl+Break and closing the console window) no longer ends the process: it is noted for
// plat_interrupted. A second one, of any kind, ends the process at once, as the signal
// would (on Windows with the status of Ctrl+C), once the files of plat_guard_files that
// are not in place are removed. Closing the console window gives the process a few
// seconds to return from main. A write to a closed pipe fails with EPIPE instead of
// ending the process.
void plat_catch_interrupts();

// Prepares what a second interruption removes before it ends the process: for each of
// the files `paths`, its temporary file and, while the file is not yet replaced, its
// backup (path + ".bak"). The names are made here, before the rewrite starts, since a
// signal handler may not allocate; the handler itself makes async-signal-safe calls
// only. From here on plat_make_backup, plat_create_temp, plat_replace_file,
// plat_remove_made and plat_remove_temp note what they make and remove for these files,
// which they must be given by the paths given here. A later call replaces the list; an
// empty one ends the guard.
void plat_guard_files(const std::vector<std::string>& paths);

// Whether an interruption was noted since plat_catch_interrupts.
bool plat_interrupted();
