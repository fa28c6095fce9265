// The ltx command line. See args.h.
#include "args.h"

#include <cstddef>

// Turns the command line's arguments into a filled command_line_t, or into an error text and a
// return of 1. Control runs in two passes: the options are first split from the plain words, then
// the first word is taken as the command and decides which options are allowed and how many words
// come before the files. Options are therefore accepted anywhere on the line, and whether they
// suit the command is judged only once the whole line has been read. The usage and help texts are
// plain constants that the parser does not consult, so an option added or renamed has to be
// changed in both places.
const char* const LTX_USAGE =
    "USAGE: ltx sections [--class C] [--has KEY] [--where] [--json] FILE...\n"
    "       ltx show [--where] [--json] SECTION FILE...\n"
    "       ltx show --all|--class C|--has KEY [--where] [--json] FILE...\n"
    "       ltx get SECTION KEY FILE...\n"
    "       ltx condlist [--when CONDITION] [--json] SECTION KEY FILE...\n"
    "       ltx sky [--json] [--svg FILE] [--cycle SECTION] FILE...\n"
    "       ltx sky --match RRGGBB\n";

// Starts with a newline, so printed straight after LTX_USAGE it leaves a blank line between the
// two.
const char* const LTX_HELP =
    "\n"
    "Loads the files in order into one database, with their includes and inheritance,\n"
    "as ammo_adjust loads them, and answers from it. Loader messages go to standard error.\n"
    "\n"
    "  sections    the sections in load order, one a line\n"
    "    --class C   only those whose class, own or inherited, is C\n"
    "    --has KEY   only those that hold a line KEY, own or inherited\n"
    "    --where     each name followed by FILE:LINE, where its header is\n"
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
    "  sky         each section with a sky_texture line, one a line, with its colours from\n"
    "              the sky palette: \"LABEL SECTION SKY_TEXTURE #RRGGBB #RRGGBB\n"
    "              CLOUDS_TEXTURE #AARRGGBB\", sky above and below, then the clouds;\n"
    "              \"-\" for a line or a colour there is none of\n"
    "    --cycle S   the sections that the lines of S name, labelled with the lines' names\n"
    "    --svg FILE  also draws the rows, one column each, into FILE, written whole\n"
    "    --match RRGGBB  instead, the palette's sky textures from the nearest to that\n"
    "                colour to the farthest: \"TEXTURE #RRGGBB DISTANCE\"\n"
    "  --json      one JSON document; bytes that are not UTF-8 come as \\udcXX\n"
    "  --          ends the options: every later argument is a name or a file\n"
    "\n"
    "Exit status: 0 found; 1 no such section or line, or no section or row listed;\n"
    "2 a usage error, a file that failed to load or a picture that was not written.\n";

namespace {

// The value of the option `name` at args[i]: "--name=V" or "--name V" (i moves on).
// False when the argument is not that option; `missing` when it lacks its value.
bool option_value(const std::vector<std::string>& args, size_t& i, const std::string& name,
                  std::optional<std::string>& value, bool& missing) {
    const std::string& arg = args[i];
    if (arg == name) {
        // Only the separate form can lack its value, when the name is the last argument. The next
        // argument is taken whatever it looks like: "--class --json" gives the class "--json".
        missing = i + 1 >= args.size();
        if (!missing)
            value = args[++i];
        return true;
    }
    // Comparing the "=" along with the name keeps "--classes" from passing as "--class". An
    // argument shorter than that simply compares unequal. "--class=" is accepted, with an empty
    // value that still counts as given.
    if (arg.compare(0, name.size() + 1, name + "=") == 0) {
        value = arg.substr(name.size() + 1);
        return true;
    }
    return false;
}

// The colour of "RRGGBB" or "#RRGGBB", six hexadecimal digits in either case.
bool read_rgb(const std::string& text, uint32_t& color) {
    const size_t start = !text.empty() && text[0] == '#' ? 1 : 0;
    // Settles the length before any digit is read: six characters, or seven with the "#". An empty
    // text and a lone "#" fail here.
    if (text.size() != start + 6)
        return false;
    color = 0;
    for (size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return false;
        // Each digit pushes the earlier ones up four bits, so "FF8000" grows through 0xF, 0xFF,
        // 0xFF8 to 0xFF8000. Six digits fill 24 bits and cannot overflow. A bad digit later in the
        // text leaves a partial colour behind, so the result counts only when true is returned.
        color = color << 4 | static_cast<uint32_t>(digit);
    }
    return true;
}

// --match COLOR at args[i], read as option_value reads it. False when the argument is not
// --match; `error` set when its value is missing or no colour.
bool match_value(const std::vector<std::string>& args, size_t& i, command_line_t& line,
                 std::string& error) {
    std::optional<std::string> text;
    bool missing = false;
    if (!option_value(args, i, "--match", text, missing))
        return false;
    uint32_t color = 0;
    if (missing)
        error = "ERROR: option '--match' needs a value";
    else if (!read_rgb(*text, color))
        error = "ERROR: '--match' takes a colour RRGGBB, not '" + *text + "'";
    else
        line.match = color;
    // True means that the argument was --match, even when its value was bad; the caller has to
    // look at `error` to tell the two apart.
    return true;
}

// The options' part of parse_command_line: sets them and gathers the other arguments.
int read_options(const std::vector<std::string>& args, command_line_t& line,
                 std::vector<std::string>& words, std::string& error) {
    bool options = true;
    for (size_t i = 0; i < args.size(); ++i) {
        // A reference to the option itself, which stays on it when option_value moves i to the
        // value, so the messages below name the option.
        const std::string& arg = args[i];
        // After "--" everything is a word. Before it, only two dashes make an option, so "-" or
        // "-x" is a word too.
        if (!options || arg.compare(0, 2, "--") != 0) {
            words.push_back(arg);
            continue;
        }
        bool missing = false;
        if (arg == "--") {
            options = false;
        } else if (arg == "--help") {
            // Ends the reading at once: later arguments are not checked, but a mistake before
            // --help is still reported.
            line.help = true;
            return 0;
        } else if (arg == "--json") {
            line.json = true;
        } else if (arg == "--all") {
            line.all = true;
        } else if (arg == "--where") {
            line.where = true;
        } else if (match_value(args, i, line, error)) {
            // Relies on `error` being empty when the loop starts, which parse_command_line sees
            // to; old text there would make a good --match fail.
            if (!error.empty())
                return 1;
        } else if (!option_value(args, i, "--class", line.class_is, missing) &&
                   !option_value(args, i, "--has", line.has_key, missing) &&
                   !option_value(args, i, "--when", line.when, missing) &&
                   !option_value(args, i, "--svg", line.svg, missing) &&
                   !option_value(args, i, "--cycle", line.cycle, missing)) {
            // Reached only when every option_value call has returned false. The && chain stops at
            // the first match, so no later call sees an i that has already moved. An option given
            // twice keeps its last value.
            error = "ERROR: unknown option '" + arg + "'";
            return 1;
        }
        if (missing) {
            error = "ERROR: option '" + arg + "' needs a value";
            return 1;
        }
    }
    return 0;
}

// The name of an option that `line` holds but its command does not take, or null.
const char* misplaced_option(const command_line_t& line) {
    const bool lists = line.command == "sections" || line.command == "show";
    // Tests whether the option was given, not what it holds, so an empty "--class=" is refused as
    // well.
    if (!lists && line.class_is)
        return "--class";
    if (!lists && line.has_key)
        return "--has";
    if (!lists && line.where)
        return "--where";
    if (line.command != "show" && line.all)
        return "--all";
    if (line.command != "condlist" && line.when)
        return "--when";
    if (line.command == "get" && line.json)
        return "--json";
    if (line.command != "sky" && line.svg)
        return "--svg";
    if (line.command != "sky" && line.cycle)
        return "--cycle";
    if (line.command != "sky" && line.match)
        return "--match";
    return nullptr;
}

// The option that sky --match, which reads no file, does not take alongside it, or null.
const char* misplaced_beside_match(const command_line_t& line) {
    // Only these three need a look: misplaced_option runs first and has already refused the other
    // options for sky.
    if (line.json)
        return "--json";
    if (line.svg)
        return "--svg";
    if (line.cycle)
        return "--cycle";
    return nullptr;
}

// The check of sky --match: no other option and no file.
int check_match(const command_line_t& line, size_t words, std::string& error) {
    if (const char* option = misplaced_beside_match(line)) {
        error = std::string("ERROR: 'sky --match' takes no option '") + option + "'";
        return 1;
    }
    // The count includes the command word, so 1 means "sky" alone.
    if (words > 1) {
        error = "ERROR: 'sky --match' takes no FILE";
        return 1;
    }
    return 0;
}

} // namespace

bool selects_sections(const command_line_t& line) {
    // For show, any of --all, --class and --has replaces the SECTION argument, so no section name
    // is then expected.
    return line.command == "sections" || line.all || line.class_is || line.has_key;
}

int parse_command_line(const std::vector<std::string>& args, command_line_t& line,
                       std::string& error) {
    error.clear();
    // The one failure that leaves `error` empty, which lets a caller tell a bare call from a
    // mistake.
    if (args.empty())
        return 1;
    std::vector<std::string> words;
    if (read_options(args, line, words, error) != 0)
        return 1;
    if (line.help)
        return 0;
    if (words.empty()) {
        error = "ERROR: no command given";
        return 1;
    }
    line.command = words[0];
    // How many words stand between the command and the first file.
    size_t names = 0;
    if (line.command == "show")
        names = 1;
    else if (line.command == "get" || line.command == "condlist")
        names = 2;
    else if (line.command != "sections" && line.command != "sky") {
        error = "ERROR: unknown command '" + line.command + "'";
        return 1;
    }
    if (const char* option = misplaced_option(line)) {
        error = "ERROR: '" + line.command + "' takes no option '" + option + "'";
        return 1;
    }
    // Has to come after the count is set by command: "show --all a.ltx" drops from one name to
    // none, and a.ltx is read as a file instead of a section.
    if (selects_sections(line))
        names = 0;
    // Comes before the count of files, since --match needs none and would fail that check.
    if (line.match)
        return check_match(line, words.size(), error);
    // The command, its names and one file at least: two words for sections, three for show with a
    // SECTION, four for get.
    if (words.size() < 2 + names) {
        error = "ERROR: '" + line.command + "' needs " +
                (names == 0   ? ""
                 : names == 1 ? "SECTION and "
                              : "SECTION, KEY and ") +
                "at least one FILE";
        return 1;
    }
    if (names >= 1)
        line.section = words[1];
    if (names == 2)
        line.key = words[2];
    // Skips the command and its names: "get S K a.ltx b.ltx" starts at word 3 and keeps both files
    // in the order given. The check above ensures that this start lies inside the list.
    line.files.assign(words.begin() + static_cast<std::ptrdiff_t>(1 + names), words.end());
    return 0;
}
