// args.h - the command line of the ltx command, read into one record.
//
//   ltx sections [--class C] [--has KEY] [--json] FILE...
//   ltx show [--json] SECTION FILE...
//   ltx get SECTION KEY FILE...
//
// Before a lone "--", an argument that begins with "--" is an option, wherever it
// stands; "--class" and "--has" take the next argument (or "--class=C"). Every other
// argument, "-x" and everything after "--" included, is the command, a name or a file.
#pragma once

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
    std::string command;                 // "sections", "show" or "get"
    bool json = false;                   // --json
    std::optional<std::string> class_is; // --class C
    std::optional<std::string> has_key;  // --has KEY
    std::string section;                 // show, get
    std::string key;                     // get
    std::vector<std::string> files;      // at least one, in command-line order
};

// Reads the arguments that follow the program's name into `line`. Returns 0, or 1 with
// `error` set to the message line that says what is wrong ("ERROR: unknown option
// '--x'"), or empty when there were no arguments at all. With --help, reading stops there.
int parse_command_line(const std::vector<std::string>& args, command_line_t& line,
                       std::string& error);
