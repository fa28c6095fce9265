// The ltx command line, read by the table of commands. See args.h.
#include "args.h"

#include "commands.h"
#include "table.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// One option: a flag, or one that takes a value ("--class C" or "--class=C"). Each sets
// one member of the line; --match, whose value is a colour, has neither.
struct option_t {
    const char* name;
    unsigned bit;                                      // its OPTION_ bit
    bool command_line_t::*flag;                        // a flag's member, or null
    std::optional<std::string> command_line_t::*value; // a value's member, or null
};

// The options in the order in which one that a command does not take is reported.
const option_t OPTIONS[] = {
    {"--class", OPTION_CLASS, nullptr, &command_line_t::class_is},
    {"--has", OPTION_HAS, nullptr, &command_line_t::has_key},
    {"--where", OPTION_WHERE, &command_line_t::where, nullptr},
    {"--all", OPTION_ALL, &command_line_t::all, nullptr},
    {"--when", OPTION_WHEN, nullptr, &command_line_t::when},
    {"--json", OPTION_JSON, &command_line_t::json, nullptr},
    {"--svg", OPTION_SVG, nullptr, &command_line_t::svg},
    {"--cycle", OPTION_CYCLE, nullptr, &command_line_t::cycle},
    {"--match", OPTION_MATCH, nullptr, nullptr},
    {"--keys", OPTION_KEYS, nullptr, &command_line_t::keys},
    {"--backups", OPTION_BACKUPS, &command_line_t::backups, nullptr},
};

// The option that the argument `arg` is: a flag's name alone, a value's name alone or
// followed by "=". Null when it is none.
const option_t* find_option(const std::string& arg) {
    for (const option_t& option : OPTIONS) {
        const size_t size = std::strlen(option.name);
        if (arg.compare(0, size, option.name) == 0 &&
            (arg.size() == size || (!option.flag && arg[size] == '=')))
            return &option;
    }
    return nullptr;
}

// Whether `line` holds `option`.
bool holds(const command_line_t& line, const option_t& option) {
    if (option.flag)
        return line.*option.flag;
    if (option.value)
        return (line.*option.value).has_value();
    return line.match.has_value();
}

// The first option that `line` holds beyond those of `taken` (OPTION_ bits), or null.
const option_t* option_beyond(const command_line_t& line, unsigned taken) {
    for (const option_t& option : OPTIONS)
        if ((option.bit & taken) == 0 && holds(line, option))
            return &option;
    return nullptr;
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

// Sets line.match to the colour `text`; false, with `error` set, when it is none.
bool keep_match(const std::string& text, command_line_t& line, std::string& error) {
    uint32_t color = 0;
    if (!read_rgb(text, color)) {
        error = "ERROR: '--match' takes a colour RRGGBB, not '" + text + "'";
        return false;
    }
    line.match = color;
    return true;
}

// Sets `option`, which args[i] names, in `line`: a flag alone, else its value after "="
// or the next argument, which i moves on to. False, with `error` set, when the value is
// missing or is not one.
bool keep_option(const option_t& option, const std::vector<std::string>& args, size_t& i,
                 command_line_t& line, std::string& error) {
    if (option.flag) {
        line.*option.flag = true;
        return true;
    }
    const std::string& arg = args[i];
    const size_t size = std::strlen(option.name);
    std::string value;
    if (arg.size() > size) {
        value = arg.substr(size + 1);
    } else if (i + 1 < args.size()) {
        value = args[++i];
    } else {
        error = "ERROR: option '" + arg + "' needs a value";
        return false;
    }
    if (!option.value)
        return keep_match(value, line, error);
    line.*option.value = value;
    return true;
}

// The options' part of parse_command_line: sets them and gathers the other arguments.
int read_options(const std::vector<std::string>& args, command_line_t& line,
                 std::vector<std::string>& words, std::string& error) {
    bool options = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!options || arg.compare(0, 2, "--") != 0) {
            words.push_back(arg);
        } else if (arg == "--") {
            options = false;
        } else if (arg == "--help") {
            line.help = true;
            return 0;
        } else if (const option_t* option = find_option(arg)) {
            if (!keep_option(*option, args, i, line, error))
                return 1;
        } else {
            error = "ERROR: unknown option '" + arg + "'";
            return 1;
        }
    }
    return 0;
}

// The check of sky --match: no other option and no file.
int check_match(const command_line_t& line, size_t words, std::string& error) {
    if (const option_t* option = option_beyond(line, OPTION_MATCH)) {
        error = std::string("ERROR: 'sky --match' takes no option '") + option->name + "'";
        return 1;
    }
    if (words > 1) {
        error = "ERROR: 'sky --match' takes no FILE";
        return 1;
    }
    return 0;
}

// take_words of table: KEYS, which every form of it names, then the files.
int take_table_words(const std::vector<std::string>& words, command_line_t& line,
                     std::string& error) {
    if (words.size() < 3) {
        error = "ERROR: 'table' needs KEYS and at least one FILE";
        return 1;
    }
    if (!split_table_keys(words[1], line.table_keys, error))
        return 1;
    line.files.assign(words.begin() + 2, words.end());
    return 0;
}

// Sets the line's names and files from `words`, the command's name and what follows it.
int take_words(const ltx_command_t& command, const std::vector<std::string>& words,
               command_line_t& line, std::string& error) {
    if (command.names == NAMES_KEYS)
        return take_table_words(words, line, error);
    const size_t names = filters_sections(line) ? 0 : static_cast<size_t>(command.names);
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
    line.files.assign(words.begin() + static_cast<std::ptrdiff_t>(1 + names), words.end());
    return 0;
}

// The check of diff's files: exactly OLD and NEW, OLD kept apart from the files that
// the command loads; with --backups, the files alone.
int take_diff_files(command_line_t& line, std::string& error) {
    if (line.backups)
        return 0;
    if (line.files.size() != 2) {
        error = "ERROR: 'diff' needs OLD and NEW, two files, or --backups";
        return 1;
    }
    line.old_file = line.files.front();
    line.files.erase(line.files.begin());
    return 0;
}

} // namespace

std::vector<std::string> comma_entries(const std::string& list) {
    std::vector<std::string> entries;
    for (size_t start = 0;;) {
        const size_t end = std::min(list.find(',', start), list.size());
        entries.push_back(list.substr(start, end - start));
        if (end == list.size()) return entries;
        start = end + 1;
    }
}

bool filters_sections(const command_line_t& line) {
    return line.all || line.class_is || line.has_key;
}

int parse_command_line(const std::vector<std::string>& args, command_line_t& line,
                       std::string& error) {
    error.clear();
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
    const ltx_command_t* command = find_command(line.command);
    if (!command) {
        error = "ERROR: unknown command '" + line.command + "'";
        return 1;
    }
    if (const option_t* option = option_beyond(line, command->options)) {
        error = "ERROR: '" + line.command + "' takes no option '" + option->name + "'";
        return 1;
    }
    if (line.match)
        return check_match(line, words.size(), error);
    if (take_words(*command, words, line, error) != 0)
        return 1;
    return line.command == "diff" ? take_diff_files(line, error) : 0;
}
