// platform.h - the few operating-system services the project needs, in one place: the
// one include for callers, gathering the headers of each subject.
//
// On Windows they call the wide-character API, so that any path works whatever its
// characters and its length; elsewhere they are the project's own code that behaves the
// way Windows does, so that modders' trees written on Windows load and rewrite the same
// on every system. Nothing outside this module tests which system it runs on.
//
// Each system's bodies are in files of their own, chosen by the build (CMakeLists.txt
// here): windows_*.cpp, posix_*.cpp, and memory_platform.cpp for the fuzz build's files
// in memory in place of posix_files.cpp; what is the same everywhere is in
// command_line.cpp, guard.cpp, paths.cpp and replace.cpp.
#pragma once

#include "plat_args.h"       // the program's arguments and their wildcards
#include "plat_files.h"      // opening files, and replacing a file in one step
#include "plat_heap.h"       // the heap's pages while a database loads
#include "plat_interrupts.h" // interruptions, and the output at start-up
#include "plat_output.h"     // an answer to standard output in one piece
#include "plat_paths.h"      // paths and file identity
