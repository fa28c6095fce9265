// tool_harness.h - runs the built ammo_adjust as a child process in a scratch folder,
// the way a user runs it, and reads back what it printed and every file it left.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it
// when the object goes. The tool is copied in as "ammo_adjust" (".exe" on Windows), so
// that its configuration file is the folder's ammo_adjust.ltx.
struct scratch_t {
    std::filesystem::path dir;
    scratch_t();
    ~scratch_t();
    scratch_t(const scratch_t&) = delete;
    scratch_t& operator=(const scratch_t&) = delete;

    // Writes `bytes` exactly to the relative path `name`, creating its folders.
    void write(const std::string& name, const std::string& bytes) const;
    // The bytes of the relative path `name`; "<missing>" when it does not exist.
    std::string read(const std::string& name) const;
    // Every file below the folder except the tool, by relative path with '/' separators.
    std::map<std::string, std::string> files() const;
};

// What one run did.
struct tool_run_t {
    int status = -1;   // exit status; -1 when the tool did not exit normally
    std::string out;   // standard output, byte for byte
    std::string err;   // standard error, byte for byte
};

// Limits and extras for the child process (POSIX only).
struct run_options_t {
    long long file_size_limit = -1;       // RLIMIT_FSIZE in bytes; -1: none
    std::vector<std::string> environment; // extra NAME=VALUE entries
    long long kill_after_us = -1;         // SIGKILL this long after the start; -1: never
};

// A test name made of a case's sentence: every character but ASCII letters and digits
// becomes '_'. "a value, scaled" -> "a_value__scaled"
std::string test_name_of(const char* sentence);

// Runs the tool in `scratch.dir` with argv[0] = `argv0` and the given arguments.
// On Windows the arguments form the child's command line, quoted
// where needed, so the child's runtime expands wildcards as for a user's command; there
// options other than the defaults fail the test. On POSIX systems, when the environment
// variable AMMO_TOOL_WRAPPER is set (for example to "valgrind -q --error-exitcode=99"),
// its words run first, with the tool's path after them.
tool_run_t run_tool(const scratch_t& scratch, const std::vector<std::string>& args,
                    const run_options_t& options = {}, const std::string& argv0 = "ammo_adjust");
