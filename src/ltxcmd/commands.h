// commands.h - the table of the ltx commands: for each its name, the options it takes,
// the names before its files, what answers it and its usage lines.
#pragma once

#include "args.h"
#include "diff.h"
#include "ltx.h"
#include "sky_command.h"
#include "table.h"

#include <string>
#include <vector>

// One command. Its answer runs over the database of the line's files, loaded and
// completed: it sets `out` to the text to print and returns the exit status, 0 found, 1
// not there (standard error says what was not), 2 trouble. After a load that failed,
// only a command that answers from what was loaded runs (`after_failure`), over the
// database as the failed load left it, not completed; its status is then 2.
struct ltx_command_t {
    const char* name; // "sections"
    unsigned options; // the OPTION_ bits of the options it takes
    int names;        // the names before the files: 1 SECTION, 2 SECTION and KEY, or
                      // NAMES_KEYS
    int (*answer)(const command_line_t& line, ltx_data_t* data, std::string& out);
    const char* usage; // "ltx sections ... FILE...\n", a line for each form
    bool after_failure; // answers also after a failed load, from what was loaded
};

// Loads the files into `data` in order, as every command loads its files, and completes
// it; false after the first file that fails, with "Error loading FILE" on standard error.
bool load_files(ltx_data_t* data, const std::vector<std::string>& files);

// The names of table: KEYS alone, which its filters do not take the place of.
inline constexpr int NAMES_KEYS = -1;

// The answers of the commands but sky and table, whose are sky_answer (sky_command.h)
// and answer_table (table.h).
int answer_sections(const command_line_t& line, ltx_data_t* data, std::string& out);
int answer_show(const command_line_t& line, ltx_data_t* data, std::string& out);
int answer_get(const command_line_t& line, ltx_data_t* data, std::string& out);
int answer_condlist(const command_line_t& line, ltx_data_t* data, std::string& out);
int answer_files(const command_line_t& line, ltx_data_t* data, std::string& out);

// The commands in the order of their usage lines. A filter of show names no section
// (filters_sections); sky --match reads no file and is answered without a database.
inline constexpr ltx_command_t LTX_COMMANDS[] = {
    {"sections", OPTION_CLASS | OPTION_HAS | OPTION_WHERE | OPTION_JSON, 0, answer_sections,
     "ltx sections [--class C] [--has KEY] [--where] [--json] FILE...\n", false},
    {"show", OPTION_CLASS | OPTION_HAS | OPTION_WHERE | OPTION_ALL | OPTION_JSON, 1, answer_show,
     "ltx show [--where] [--json] SECTION FILE...\n"
     "ltx show --all|--class C|--has KEY [--where] [--json] FILE...\n", false},
    {"get", 0, 2, answer_get, "ltx get SECTION KEY FILE...\n", false},
    {"condlist", OPTION_WHEN | OPTION_JSON, 2, answer_condlist,
     "ltx condlist [--when CONDITION] [--json] SECTION KEY FILE...\n", false},
    {"files", OPTION_JSON, 0, answer_files, "ltx files [--json] FILE...\n", true},
    {"sky", OPTION_JSON | OPTION_SVG | OPTION_CYCLE | OPTION_MATCH, 0, sky_answer,
     "ltx sky [--json] [--svg FILE] [--cycle SECTION] FILE...\n"
     "ltx sky --match RRGGBB\n", false},
    {"diff", OPTION_JSON | OPTION_CLASS | OPTION_HAS | OPTION_KEYS | OPTION_BACKUPS, 0,
     answer_diff,
     "ltx diff [--json] [--class C] [--has KEY] [--keys K1,K2,...] OLD NEW\n"
     "ltx diff --backups [--json] [--class C] [--has KEY] [--keys K1,...] FILE...\n", false},
    {"table", OPTION_CLASS | OPTION_HAS | OPTION_ALL | OPTION_JSON, NAMES_KEYS, answer_table,
     "ltx table [--json] [--class C] [--has KEY] [--all] KEYS FILE...\n", false},
};

// The row of the command `name`, or null when there is no such command.
const ltx_command_t* find_command(const std::string& name);
