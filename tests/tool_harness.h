// tool_harness.h - runs the built ammo_adjust as a child process in a scratch folder,
// the way a user runs it, and reads back what it printed and every file it left.
#pragma once

#include "case_names.h"
#include "scratch_dir.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A scratch folder with the tool copied in as "ammo_adjust" (".exe" on Windows), so that
// its configuration file is the folder's ammo_adjust.ltx.
struct scratch_t : scratch_dir_t {
    scratch_t();
    // Every file below the folder except the tool, by relative path with '/' separators.
    // On Windows, paths within the old limit only.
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
    std::string stdout_path;              // standard output goes to this file, not captured
    std::string close_out_at;             // once the output shows this text, the test closes
                                          // its end of the pipe, as `head` does; "": never
    // The child's user, group and supplementary groups, set before it starts (the test
    // must be allowed to: see can_run_as); -1: the test's own.
    long long user = -1;
    long long group = -1;
    std::vector<long long> groups;
};

// `text` with "{dir}" replaced by the full path of the scratch folder as the tool sees
// its own (links resolved) and "{tmp}" by the folder above it: the places that a message
// names for a configuration ("{dir}/bin/ammo_adjust.ltx").
std::string in_scratch(const scratch_t& scratch, const std::string& text);

// Whether this test may run children as another user (POSIX, as root, with no wrapper).
bool can_run_as();

// Runs the tool in `scratch.dir` with argv[0] = `argv0` and the given arguments.
// On POSIX systems the child's HOME is the scratch folder ("{dir}") and XDG_CONFIG_HOME
// is unset, unless the options' environment sets them: no user's configuration reaches
// a test, and a case puts one in .config/ammo_adjust/ of its folder.
// The arguments are UTF-8. On Windows they form the child's UTF-16 command line, quoted
// where needed, as a user's console passes them; there options other than the defaults
// fail the test. On POSIX systems, when the environment
// variable AMMO_TOOL_WRAPPER is set (for example to "valgrind -q --error-exitcode=99"),
// its words run first, with the tool's full path after them, or the path `argv0` when it
// has a folder.
tool_run_t run_tool(const scratch_t& scratch, const std::vector<std::string>& args,
                    const run_options_t& options = {}, const std::string& argv0 = "ammo_adjust");

// run_tool for another program, started from `program` (its own path, not copied into
// the scratch folder) in `scratch.dir`, with argv[0] = `argv0`.
tool_run_t run_program(const scratch_t& scratch, const std::filesystem::path& program,
                       const std::vector<std::string>& args, const run_options_t& options,
                       const std::string& argv0);
