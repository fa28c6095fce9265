// tool_cases.h - the record of one end-to-end case of ammo_adjust that every table of the
// tool's tests uses, and its runner: the files a case starts with, its arguments, its
// status, every byte it prints and every file it changes or removes. A test file defines
// its table and its settings (tool_table_t), a parameterised test that calls run_case,
// and instantiates it with its cases (using case_name).
#pragma once

#include "tool_harness.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

using files_t = std::map<std::string, std::string>;

// A file that must not exist: in `before`, a file of the table's that this case does not
// have; in `changed`, a file that the run removes.
inline const std::string GONE = "<missing>";

struct tool_case_t {
    const char* name;
    files_t before;                 // ammo_adjust.ltx is the table's configuration unless given
    std::vector<std::string> args;
    int status;
    std::string out;
    files_t changed;                // the files that differ afterwards (GONE: removed)
    std::string err = "";
    run_options_t options = {};
    files_t links = {};             // hard links made after the files: new name -> a file
};

// What every case of one table shares.
struct tool_table_t {
    std::string config = "";    // ammo_adjust.ltx of a case that gives none; empty: none
    // A case that made a backup is run again, its new backups removed: with the same
    // factors, the rerun must change nothing.
    bool rerun = false;
    // A case's `changed` is the whole folder afterwards, not what differs.
    bool whole_folder = false;
};

inline void PrintTo(const tool_case_t& c, std::ostream* os) {
    *os << c.name;
}

inline std::string case_name(const testing::TestParamInfo<tool_case_t>& info) {
    return test_name_of(info.param.name);
}

// Writes the table's files and the case's into `scratch`; returns the folder that the run
// must leave.
files_t set_up_case(const scratch_t& scratch, const tool_case_t& c, const tool_table_t& table);

// Runs the case in `scratch`, set up by set_up_case, and checks its status, its output and
// `expected`, the whole folder afterwards; then the rerun, when the table asks for one.
void check_case(const scratch_t& scratch, const tool_case_t& c, const tool_table_t& table,
                files_t expected);

// Both, in a scratch folder of the case's own.
void run_case(const tool_case_t& c, const tool_table_t& table);
