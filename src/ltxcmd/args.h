// args.h - the command line of the ltx command, read into one record.
//
//   ltx sections [--class C] [--has KEY] [--where] [--json] FILE...
//   ltx show [--where] [--json] SECTION FILE...
//   ltx show --all|--class C|--has KEY [--where] [--json] FILE...
//   ltx get SECTION KEY FILE...
//   ltx condlist [--when CONDITION] [--json] SECTION KEY FILE...
//   ltx sky [--json] [--svg FILE] [--cycle SECTION] FILE...
//   ltx sky --match RRGGBB
//
// Before a lone "--", an argument that begins with "--" is an option, wherever it
// stands; "--class", "--has", "--when", "--svg", "--cycle" and "--match" take the next
// argument (or "--class=C"). Every other argument, "-x" and everything after "--"
// included, is the command, a name or a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The usage lines, each ending in a line end.
extern const char* const LTX_USAGE;

// What --help prints after LTX_USAGE: what each part does and the exit statuses.
extern const char* const LTX_HELP;

// What the command line asks for.
struct command_line_t {
    bool help = false;                   // --help: print LTX_USAGE and LTX_HELP, nothing else
    std::string command;                 // "sections", "show", "get", "condlist" or "sky"
    bool json = false;                   // --json
    std::optional<std::string> class_is; // --class C
    std::optional<std::string> has_key;  // --has KEY
    bool all = false;                    // --all
    bool where = false;                  // --where
    std::optional<std::string> when;     // --when CONDITION
    std::optional<std::string> svg;      // --svg FILE: sky also draws its rows there
    std::optional<std::string> cycle;    // --cycle SECTION: sky's rows are its hours
    std::optional<uint32_t> match;       // --match RRGGBB as 0x00RRGGBB: sky lists textures
    std::string section;                 // show of one section, get, condlist
    std::string key;                     // get, condlist
    std::vector<std::string> files;      // at least one (none for sky --match), in order
};

// Whether `line` asks for the sections that pass its filters (--class, --has, --all)
// rather than for one named section: `sections` always, `show` with a filter.
bool selects_sections(const command_line_t& line);

// Reads the arguments that follow the program's name into `line`. Returns 0, or 1 with
// `error` set to the message line that says what is wrong ("ERROR: unknown option
// '--x'"), or empty when there were no arguments at all. With --help, reading stops there.
int parse_command_line(const std::vector<std::string>& args, command_line_t& line,
                       std::string& error);
