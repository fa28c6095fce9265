// support.h - what the fuzz targets share: a scratch folder of their own, whole-file
// reads and writes, and checks that end the run with a message so that libFuzzer keeps
// the input that broke one.
#pragma once

#include <string>
#include <vector>

// Every target links support.cpp, whose LLVMFuzzerInitialize sends standard output
// (the messages of the code under test) to the null device and keeps a copy of standard
// error for check messages, so they stay visible when libFuzzer closes standard error
// (-close_fd_mask=2).

// Prints "CHECK FAILED: <what>" and aborts when `ok` is false.
void fuzz_check(bool ok, const char* what);

// This process's scratch folder, with a trailing '/'; made on first use among the fuzz
// build's files in memory (src/platform/memory_files.h), where the code under test finds
// it, and gone with the process.
const std::string& fuzz_scratch_dir();

// Writes `bytes` exactly to the file `name` of the scratch folder.
void fuzz_write_file(const std::string& name, const std::string& bytes);

// The bytes of the file `name` of the scratch folder; false when it cannot be read.
bool fuzz_read_file(const std::string& name, std::string& bytes);

// The names of the entries of the scratch folder, sorted.
std::vector<std::string> fuzz_list_files();

// Removes every entry of the scratch folder.
void fuzz_clear_scratch();
