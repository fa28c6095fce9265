// The texts that the ltx command prints about itself. See help.h.
#include "help.h"

#include "commands.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

// What leads each usage line: the first's, and the others', as long so they line up.
constexpr std::string_view USAGE_LEAD = "USAGE: ";
constexpr std::string_view USAGE_INDENT = "       ";
// usage_size counts USAGE_LEAD.size() for every line, while compose_usage puts USAGE_INDENT before
// all lines but the first. With unequal lengths the array would be too short for the text or would
// end in surplus NULs.
static_assert(USAGE_LEAD.size() == USAGE_INDENT.size());

// The bytes of LTX_USAGE, without its closing NUL.
constexpr size_t usage_size() {
    // Must count exactly what compose_usage writes, since the result is the length of its array. A
    // line end counts for itself and for the lead of the line it closes, so a line without one
    // would get no room for its lead. For "a\nbc\n": 1 + 8 + 2 + 8 = 19, which is the two leads of
    // 7 and the 5 bytes of text.
    size_t size = 0;
    for (const ltx_command_t& command : LTX_COMMANDS)
        for (const char c : std::string_view(command.usage))
            size += c == '\n' ? 1 + USAGE_LEAD.size() : 1;
    return size;
}

// Appends `text` to `usage` at `at`.
constexpr void append(std::array<char, usage_size() + 1>& usage, size_t& at,
                      std::string_view text) {
    // There is no check against the end of the array here: the room comes from usage_size. `at` is
    // the caller's, and is left just past the last byte written, where the next call goes on.
    for (const char c : text)
        usage[at++] = c;
}

// LTX_USAGE, composed from the usage lines of the commands when the program is built.
constexpr std::array<char, usage_size() + 1> compose_usage() {
    // The braces zero every byte. The text fills all but the last one, which stays 0 and is the
    // closing NUL that readers of LTX_USAGE as a C string need.
    std::array<char, usage_size() + 1> usage{};
    size_t at = 0;
    for (const ltx_command_t& command : LTX_COMMANDS) {
        // A view that shrinks from the front, one line a turn. A command whose usage is empty adds
        // nothing here and counts nothing in usage_size.
        std::string_view rest = command.usage;
        while (!rest.empty()) {
            // The + 1 takes the line end along: for "get A\nget B\n" the first `end` is 6. Every
            // usage must close with a line end. Without one, npos + 1 wraps to 0, `rest` never
            // gets shorter and the loop doesn't end; as this runs in the compiler, that stops the
            // build and not the program.
            const size_t end = rest.find('\n') + 1;
            // `at` is 0 only before the very first line of the first command, so later commands
            // get the indent for their first line too.
            append(usage, at, at == 0 ? USAGE_LEAD : USAGE_INDENT);
            append(usage, at, rest.substr(0, end));
            rest.remove_prefix(end);
        }
    }
    return usage;
}

// Being constexpr, this makes the compiler run compose_usage, so a mismatch that writes outside
// the array is a build error. It has static storage, so the pointer that LTX_USAGE takes from it
// holds for the whole run.
constexpr std::array<char, usage_size() + 1> USAGE = compose_usage();

} // namespace

// Constant, so that it is set before any code runs, that of other files included.
constinit const char* const LTX_USAGE = USAGE.data();

const char* const LTX_HELP =
    "\n"
    "Loads the files in order into one database, with their includes and inheritance,\n"
    "as ammo_adjust loads them, and answers from it. Loader messages go to standard error.\n"
    "\n"
    "  sections    the sections in load order, one a line\n"
    "    --class C   only those whose class, own or inherited, is C\n"
    "    --has KEY   only those that hold a line KEY, own or inherited\n"
    "    --where     each name followed by FILE:LINE, where its header is; FILE is the\n"
    "                path the loader opened, to give back to ltx, ammo_adjust or an editor\n"
    "  show        the section after inheritance: [name]:parents, then name = value;\n"
    "              an inherited value ends in \"  ; from S\", S the section that sets it,\n"
    "              and \"; missing parent: P\" follows the header for each parent not found\n"
    "    --all       every section in load order instead of one, a blank line between;\n"
    "                --class and --has keep those that pass, as for sections\n"
    "    --where     \"; FILE:LINE\" first, where the header is\n"
    "  get         the value of one line alone\n"
    "  condlist    the line's value as a condition list: \"{CONDITION} VALUE\" a line,\n"
    "              the unconditional value alone last\n"
    "    --when C    only the value that the list picks for condition C\n"
    "  files       every file that the load opens, in load order, one a line: its path,\n"
    "              then FILE:LINE of the #include that opened it, or \"-\" for a file\n"
    "              named here; \" missing\" ends the line of a file that could not be opened\n"
    "  sky         each section with a sky_texture line, one a line, with its colours from\n"
    "              the sky palette: \"LABEL SECTION SKY_TEXTURE #RRGGBB #RRGGBB\n"
    "              CLOUDS_TEXTURE #AARRGGBB\", sky above and below, then the clouds;\n"
    "              \"-\" for a line or a colour there is none of\n"
    "    --cycle S   the sections that the lines of S name, labelled with the lines' names\n"
    "    --svg FILE  also draws the rows, one column each, into FILE, written whole\n"
    "    --match RRGGBB  instead, the palette's sky textures from the nearest to that\n"
    "                colour to the farthest: \"TEXTURE #RRGGBB DISTANCE\"\n"
    "  diff        how each section reads in NEW against OLD after inheritance, a row\n"
    "              for each difference: \"+[S] FILE:LINE\", \"-[S] FILE:LINE\",\n"
    "              \"[S] parents: A -> B\", \"[S] KEY: OLD -> NEW\" (\"  ; from P\" after an\n"
    "              inherited value), \"[S] +KEY = V\", \"[S] -KEY = V\"; status 1 when any;\n"
    "              --class and --has keep a section that passes on either side\n"
    "    --keys K1,K2  only the rows of the lines named, and those of sections\n"
    "    --backups   OLD is FILE... with each file that has a FILE.bak read from it\n"
    "  table       a row per section in load order, as CSV for a spreadsheet: section,\n"
    "              class, file, line, then the value after inheritance of each line that\n"
    "              KEYS names (k_hit,cost), empty where the section has none; CR LF ends\n"
    "              each row; --json: an array of objects of the same names, null for none\n"
    "    --all, --class C, --has KEY  the sections kept, as for show; all without them\n"
    "  --json      one JSON document; bytes that are not UTF-8 come as \\udcXX\n"
    "  --          ends the options: every later argument is a name or a file\n"
    "\n"
    "Exit status: 0 found; 1 no such section or line, or no section or row listed;\n"
    "2 a usage error, a file that failed to load, a file that files lists as missing\n"
    "(after the files it could list) or a picture that was not written.\n";
