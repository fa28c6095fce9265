// options.h - the command line of ammo_adjust.
//
// Before a lone "--", an argument that begins with "--" is an option; every other
// argument, and everything after "--", names a file. Options may stand anywhere before
// "--". Wildcards in file names are expanded by the caller, never in options.
//   ammo_adjust --dry-run --context configs/root.ltx configs/items/ammo.ltx -- --odd.ltx
#pragma once

#include <string>
#include <vector>

struct options_t {
    bool dry_run = false;              // --dry-run: render and report, change nothing
    bool help = false;                 // --help
    bool version = false;              // --version
    bool restore = false;              // --restore: put the named files back from FILE.bak
    std::string config;                // --config FILE / --config=FILE, the last; empty: none
    std::vector<std::string> contexts; // --context FILE / --context=FILE, in order
    std::vector<std::string> trees;    // --tree ROOT / --tree=ROOT, in order: the roots whose
                                       // files are rewritten (restored with --restore)
    std::vector<std::string> files;    // the named files, in order
    std::string error;                 // the first problem, as its message; empty when none
};

// Parses `args`, the arguments after the program's name. A problem is reported in
// `error` ("ERROR: unknown option '--x'", "ERROR: option '--context' needs a file",
// "ERROR: '--restore' and '--context' cannot be combined", "ERROR: '--tree' takes no
// files; name files with '--context' instead"); parsing stops there.
options_t parse_options(const std::vector<std::string>& args);
