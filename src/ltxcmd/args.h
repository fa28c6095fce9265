// args.h - the command line of the ltx command, read into one record.
//
// The commands, the options each takes and their usage are the rows of LTX_COMMANDS
// (commands.h). Before a lone "--", an argument that begins with "--" is an option,
// wherever it stands; "--class", "--has", "--when", "--svg", "--cycle", "--match" and "--keys" take
// the next argument (or "--class=C"). Every other argument, "-x" and everything after
// "--" included, is the command, a name or a file.
#pragma once

#include "help.h" // LTX_USAGE, which follows a usage error

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the command line asks for.
struct command_line_t {
    bool help = false;                   // --help: print LTX_USAGE and LTX_HELP, nothing else
    std::string command;                 // "sections", "show", "get", "condlist", "files", "sky"
    bool json = false;                   // --json
    std::optional<std::string> class_is; // --class C
    std::optional<std::string> has_key;  // --has KEY
    bool all = false;                    // --all
    bool where = false;                  // --where
    std::optional<std::string> when;     // --when CONDITION
    std::optional<std::string> svg;      // --svg FILE: sky also draws its rows there
    std::optional<std::string> cycle;    // --cycle SECTION: sky's rows are its hours
    std::optional<uint32_t> match;       // --match RRGGBB as 0x00RRGGBB: sky lists textures
    std::optional<std::string> keys;     // --keys K1,K2,...: diff's rows of those lines alone
    bool backups = false;                // --backups: diff's OLD is FILE... read from backups
    std::string old_file;                // diff OLD NEW: OLD; `files` holds NEW
    std::string section;                 // show of one section, get, condlist
    std::string key;                     // get, condlist
    std::vector<std::string> table_keys; // table: the line names of KEYS, in order
    std::vector<std::string> files;      // at least one (none for sky --match), in order
};

// The options, one bit each, for the set of them that a command takes (--help and "--"
// are every command's and have none).
inline constexpr unsigned OPTION_CLASS = 1u << 0;
inline constexpr unsigned OPTION_HAS = 1u << 1;
inline constexpr unsigned OPTION_WHERE = 1u << 2;
inline constexpr unsigned OPTION_ALL = 1u << 3;
inline constexpr unsigned OPTION_WHEN = 1u << 4;
inline constexpr unsigned OPTION_JSON = 1u << 5;
inline constexpr unsigned OPTION_SVG = 1u << 6;
inline constexpr unsigned OPTION_CYCLE = 1u << 7;
inline constexpr unsigned OPTION_MATCH = 1u << 8;
inline constexpr unsigned OPTION_KEYS = 1u << 9;
inline constexpr unsigned OPTION_BACKUPS = 1u << 10;

// Whether `line` filters the sections (--all, --class, --has) and so names no section:
// show with a filter lists the sections that pass, as sections does.
bool filters_sections(const command_line_t& line);

// The entries of a list of names separated by commas, as written, empty ones kept:
//   "k_hit,,k_ap" -> {"k_hit", "", "k_ap"};  "" -> {""}
std::vector<std::string> comma_entries(const std::string& list);

// Reads the arguments that follow the program's name into `line`. Returns 0, or 1 with
// `error` set to the message line that says what is wrong ("ERROR: unknown option
// '--x'"), or empty when there were no arguments at all. With --help, reading stops there.
int parse_command_line(const std::vector<std::string>& args, command_line_t& line,
                       std::string& error);
