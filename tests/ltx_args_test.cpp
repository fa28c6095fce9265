// The command line of the ltx command, read in process: the record that each valid line
// gives, every usage error's message, "--", "--name=V" and --help; and the usage text
// that the commands' rows compose.
#include "args.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// Every member of `line` in one text: the command, section, key and files, then each
// option that it holds, values after "=" and the colour of --match in hexadecimal.
std::string describe(const command_line_t& line) {
    // With --help the expected rows hold no command, not even one that stood before it: {"list",
    // "--help"} reads as "--help  section= key= files=". The two blanks there are the one that
    // ends "--help " and the one that begins " section=", with the empty command between them.
    std::string text = line.help ? "--help " : "";
    // These labels are written even when their members are empty, so a word that lands in the
    // wrong member shows up as a difference. For {"show", "--all", "a.ltx", "b.ltx"} the text must
    // read section= with nothing after it, which proves that a.ltx was taken as a file and not as
    // the section.
    text += line.command + " section=" + line.section + " key=" + line.key + " files=";
    // The brackets mark where each name begins and ends, so [s][a.ltx] cannot be mistaken for one
    // name, and the order of the files is compared too.
    for (const std::string& file : line.files)
        text += "[" + file + "]";
    // The label appears just when there are keys, so rows of the other commands need not mention
    // them, and a key that strays into such a record makes its text differ.
    if (!line.table_keys.empty())
        text += " keys=";
    // A blank inside a name stays visible between the brackets: the KEYS text "cost,k_hit,k ap"
    // must give [cost][k_hit][k ap], three names in the order given.
    for (const std::string& key : line.table_keys)
        text += "[" + key + "]";
    // Both lambdas hold text by reference and append to it at once, so the order of the calls
    // below is the order in the result. Each piece brings its own leading blank, and an option
    // that is off leaves no trace.
    const auto flag = [&](bool on, const char* name) {
        if (on)
            text += std::string(" ") + name;
    };
    // What counts is whether a value is held, not whether it has characters. "--class=" must give
    // " --class=" with nothing after it, while a line without the option gives no text at all;
    // testing for an empty string instead would make the two look alike.
    const auto value = [&](const std::optional<std::string>& held, const char* name) {
        if (held)
            text += std::string(" ") + name + "=" + *held;
    };
    // From here on the text follows the order of these calls and not that of the command line, so
    // the expected texts in VALID must keep to it. {"--json", "--where", "show", "s", "a.ltx"} is
    // therefore expected to end in "--where --json". Moving a call here means rewriting the rows
    // that hold both options.
    value(line.class_is, "--class");
    value(line.has_key, "--has");
    flag(line.where, "--where");
    flag(line.all, "--all");
    value(line.when, "--when");
    flag(line.json, "--json");
    value(line.svg, "--svg");
    value(line.cycle, "--cycle");
    // This is the text of --keys as it was given, commas included, unlike table_keys above, which
    // are split into names. The diff row with --keys=k_hit,k_ap expects that text back in one
    // piece.
    value(line.keys, "--keys");
    flag(line.backups, "--backups");
    // The old file is a plain string, so an empty one stands for none. For {"diff",
    // "old/root.ltx", "root.ltx"} the first name must be here and the second alone in files; with
    // --backups both a.ltx and b.ltx stay in files and this part is missing.
    if (!line.old_file.empty())
        text += " old=" + line.old_file;
    // The test is for a colour being held and not for its number, so black, 000000, would be
    // printed like any other and not be taken for a missing option.
    if (line.match) {
        // Six digits and the closing null need seven bytes. Even a 32-bit number with its top bits
        // set gives eight digits, which still fits, so a wrong colour is shown whole and not cut.
        char hex[16];
        // The zeros and the capitals make one spelling of each colour, however it was typed:
        // #000001 comes back as 000001 and #a0Bf0c as A0BF0C. The cast gives %X the unsigned
        // argument that it requires.
        std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(*line.match));
        text += std::string(" --match=") + hex;
    }
    return text;
}

// One row of either table. VALID and ERRORS share the type but not the meaning of the last member,
// so a row moved from one table to the other needs a new text there as well as a new place.
struct args_case_t {
    // Shown by SCOPED_TRACE when a check of the row fails, which is how a failure inside the loops
    // below is traced to its row.
    const char* what;
    // The words after the program's name: the first element is already the command or an option.
    // An empty list stands for a command line without arguments, which differs from a list that
    // holds one empty word; the latter is read as an unknown command ''.
    std::vector<std::string> args;
    std::string line; // describe() of the line read; the error when reading fails
};

// Lines that read: what the record holds.
const args_case_t VALID[] = {
    {"sections of two files",
     {"sections", "a.ltx", "b.ltx"},
     "sections section= key= files=[a.ltx][b.ltx]"},
    {"sections with every option it takes",
     {"sections", "--class", "AMMO", "--has", "k_hit", "--where", "--json", "a.ltx"},
     "sections section= key= files=[a.ltx] --class=AMMO --has=k_hit --where --json"},
    {"show of one section",
     {"show", "s", "a.ltx", "b.ltx"},
     "show section=s key= files=[a.ltx][b.ltx]"},
    {"show with --where and --json",
     {"show", "--where", "--json", "s", "a.ltx"},
     "show section=s key= files=[a.ltx] --where --json"},
    {"show --all names no section",
     {"show", "--all", "a.ltx", "b.ltx"},
     "show section= key= files=[a.ltx][b.ltx] --all"},
    {"show --class names no section",
     {"show", "--class", "C", "a.ltx"},
     "show section= key= files=[a.ltx] --class=C"},
    {"show --has names no section",
     {"show", "--has", "k", "--where", "a.ltx"},
     "show section= key= files=[a.ltx] --has=k --where"},
    {"get", {"get", "s", "k", "a.ltx", "b.ltx"}, "get section=s key=k files=[a.ltx][b.ltx]"},
    {"condlist with --when and --json",
     {"condlist", "--when", "+a", "--json", "s", "k", "a.ltx"},
     "condlist section=s key=k files=[a.ltx] --when=+a --json"},
    {"sky", {"sky", "a.ltx"}, "sky section= key= files=[a.ltx]"},
    {"sky with every option but --match",
     {"sky", "--json", "--svg", "day.svg", "--cycle", "c", "a.ltx"},
     "sky section= key= files=[a.ltx] --json --svg=day.svg --cycle=c"},
    {"sky --match reads no file",
     {"sky", "--match", "4C4B4D"},
     "sky section= key= files= --match=4C4B4D"},
    {"a colour may lead with # and take either case",
     {"sky", "--match", "#a0Bf0c"},
     "sky section= key= files= --match=A0BF0C"},
    {"table of one key", {"table", "k_hit", "a.ltx"}, "table section= key= files=[a.ltx] keys=[k_hit]"},
    {"table splits KEYS at each comma and keeps their order",
     {"table", "cost,k_hit,k ap", "a.ltx", "b.ltx"},
     "table section= key= files=[a.ltx][b.ltx] keys=[cost][k_hit][k ap]"},
    {"table with every option it takes",
     {"table", "--json", "--class", "AMMO", "--has=k_hit", "--all", "k_hit", "a.ltx"},
     "table section= key= files=[a.ltx] keys=[k_hit] --class=AMMO --has=k_hit --all --json"},
    {"a filter does not stand for table's KEYS",
     {"table", "--all", "a.ltx", "b.ltx"},
     "table section= key= files=[b.ltx] keys=[a.ltx] --all"},
    {"a KEYS after -- may begin with --",
     {"table", "--", "--k", "a.ltx"},
     "table section= key= files=[a.ltx] keys=[--k]"},
    {"options may stand anywhere, after the files too",
     {"--json", "show", "s", "--where", "a.ltx", "--all"},
     "show section= key= files=[s][a.ltx] --where --all --json"},
    {"options before the command",
     {"--json", "--where", "show", "s", "a.ltx"},
     "show section=s key= files=[a.ltx] --where --json"},
    {"a filter given after show's first word makes it a file",
     {"show", "s", "a.ltx", "--class=C"},
     "show section= key= files=[s][a.ltx] --class=C"},
    {"--class=C is the value after the first =",
     {"sections", "--class=A=B", "a.ltx"},
     "sections section= key= files=[a.ltx] --class=A=B"},
    {"--class= is the empty value",
     {"sections", "--class=", "a.ltx"},
     "sections section= key= files=[a.ltx] --class="},
    {"each option with a value takes it after =",
     {"condlist", "--when=+b", "s", "k", "a.ltx"},
     "condlist section=s key=k files=[a.ltx] --when=+b"},
    {"--svg= and --cycle= too",
     {"sky", "--svg=d.svg", "--cycle=c", "a.ltx"},
     "sky section= key= files=[a.ltx] --svg=d.svg --cycle=c"},
    {"--match=COLOUR", {"sky", "--match=#000001"}, "sky section= key= files= --match=000001"},
    {"the value of an option may begin with --",
     {"sections", "--has", "--json", "a.ltx"},
     "sections section= key= files=[a.ltx] --has=--json"},
    {"a value of -- is not the end of the options",
     {"sections", "--class", "--", "--json", "a.ltx"},
     "sections section= key= files=[a.ltx] --class=-- --json"},
    {"the last of an option given twice holds",
     {"sections", "--has=a", "--has", "b", "a.ltx"},
     "sections section= key= files=[a.ltx] --has=b"},
    {"after -- an argument that begins with -- is a file",
     {"sections", "--", "--json", "--x.ltx"},
     "sections section= key= files=[--json][--x.ltx]"},
    {"options before -- count, names after it are names",
     {"show", "--json", "--", "--s", "a.ltx"},
     "show section=--s key= files=[a.ltx] --json"},
    {"a second -- is a file", {"sections", "--", "--"}, "sections section= key= files=[--]"},
    {"an argument with one dash is a word",
     {"get", "-s", "-k", "-"},
     "get section=-s key=-k files=[-]"},
    {"diff of OLD and NEW keeps OLD apart from the file it loads",
     {"diff", "old/root.ltx", "root.ltx"},
     "diff section= key= files=[root.ltx] old=old/root.ltx"},
    {"diff with every option it takes",
     {"diff", "--json", "--class", "AMMO", "--has", "k_hit", "--keys=k_hit,k_ap", "a", "b"},
     "diff section= key= files=[b] --class=AMMO --has=k_hit --json --keys=k_hit,k_ap old=a"},
    {"diff --backups of several files has no OLD",
     {"diff", "--backups", "--keys", "k_hit", "a.ltx", "b.ltx"},
     "diff section= key= files=[a.ltx][b.ltx] --keys=k_hit --backups"},
    {"--help alone", {"--help"}, "--help  section= key= files="},
    {"--help stops reading: what follows is not read, not even an unknown option",
     {"show", "--help", "--bogus", "s"},
     "--help  section= key= files="},
    {"--help after an unknown command", {"list", "--help"}, "--help  section= key= files="},
    {"--help keeps the options before it",
     {"--json", "--help", "--class"},
     "--help  section= key= files= --json"},
    {"--help is the value of an option that takes one",
     {"sections", "--class", "--help", "a.ltx"},
     "sections section= key= files=[a.ltx] --class=--help"},
};

// Each row goes through the parser and then through describe(), so one comparison covers the whole
// record, including members that the row should have left alone. The checks are EXPECT and not
// ASSERT: a row that fails does not keep the later ones from being read.
TEST(LtxArgs, ValidLinesGiveTheirRecord) {
    for (const args_case_t& c : VALID) {
        SCOPED_TRACE(c.what);
        // A new record for each row. With one record for the whole loop, a flag set by an earlier
        // row, such as --json, could show up in the text of a later one.
        command_line_t line;
        // The text is there to be cleared. Had the string begun empty, the check that a line which
        // reads leaves no message would pass even if the parser never touched it.
        std::string error = "left over";
        // The rows with --help also expect 0: asking for help counts as a line that reads, and the
        // help member of the record is what tells it apart.
        EXPECT_EQ(parse_command_line(c.args, line, error), 0);
        EXPECT_EQ(error, "");
        EXPECT_EQ(describe(line), c.line);
    }
}

// Lines that do not read: the message line, exactly.
const args_case_t ERRORS[] = {
    {"no arguments at all give no message", {}, ""},
    {"options alone name no command", {"--json"}, "ERROR: no command given"},
    {"-- alone names no command", {"--"}, "ERROR: no command given"},
    {"an unknown command", {"list", "a.ltx"}, "ERROR: unknown command 'list'"},
    {"the empty command", {"", "a.ltx"}, "ERROR: unknown command ''"},
    {"--help after -- is a command", {"--", "--help"}, "ERROR: unknown command '--help'"},
    {"the case of a command counts", {"Show", "s", "a.ltx"}, "ERROR: unknown command 'Show'"},
    {"an unknown option", {"sections", "--bogus", "a.ltx"}, "ERROR: unknown option '--bogus'"},
    {"an unknown option is told before an unknown command",
     {"list", "a.ltx", "--x"},
     "ERROR: unknown option '--x'"},
    {"a flag takes no value after =",
     {"sections", "--json=1", "a.ltx"},
     "ERROR: unknown option '--json=1'"},
    {"an option's name is whole",
     {"sections", "--classes", "C", "a.ltx"},
     "ERROR: unknown option '--classes'"},
    {"-- followed by = is no option",
     {"sections", "--=x", "a.ltx"},
     "ERROR: unknown option '--=x'"},
    {"--help= is no --help", {"--help=1"}, "ERROR: unknown option '--help=1'"},
    {"--class without its value",
     {"sections", "a.ltx", "--class"},
     "ERROR: option '--class' needs a value"},
    {"--has without its value",
     {"sections", "a.ltx", "--has"},
     "ERROR: option '--has' needs a value"},
    {"--when without its value",
     {"condlist", "s", "k", "a.ltx", "--when"},
     "ERROR: option '--when' needs a value"},
    {"--svg without its value", {"sky", "a.ltx", "--svg"}, "ERROR: option '--svg' needs a value"},
    {"--cycle without its value",
     {"sky", "a.ltx", "--cycle"},
     "ERROR: option '--cycle' needs a value"},
    {"--match without its value", {"sky", "--match"}, "ERROR: option '--match' needs a value"},
    {"a missing value is told before an unknown command",
     {"list", "--has"},
     "ERROR: option '--has' needs a value"},
    {"--match of five digits",
     {"sky", "--match", "12345"},
     "ERROR: '--match' takes a colour RRGGBB, not '12345'"},
    {"--match of seven digits",
     {"sky", "--match", "1234567"},
     "ERROR: '--match' takes a colour RRGGBB, not '1234567'"},
    {"--match of a letter beyond F",
     {"sky", "--match=#12345G"},
     "ERROR: '--match' takes a colour RRGGBB, not '#12345G'"},
    {"--match of two #",
     {"sky", "--match", "##12345"},
     "ERROR: '--match' takes a colour RRGGBB, not '##12345'"},
    {"--match= of nothing", {"sky", "--match="}, "ERROR: '--match' takes a colour RRGGBB, not ''"},
    {"a colour that is none is told before a later unknown option",
     {"sky", "--match", "x", "--bogus"},
     "ERROR: '--match' takes a colour RRGGBB, not 'x'"},
    {"get takes no --json",
     {"get", "--json", "s", "k", "a.ltx"},
     "ERROR: 'get' takes no option '--json'"},
    {"get takes no --where",
     {"get", "--where", "s", "k", "a.ltx"},
     "ERROR: 'get' takes no option '--where'"},
    {"get takes no --when",
     {"get", "--when", "+a", "s", "k", "a.ltx"},
     "ERROR: 'get' takes no option '--when'"},
    {"condlist takes no --class",
     {"condlist", "--class", "C", "s", "k", "a.ltx"},
     "ERROR: 'condlist' takes no option '--class'"},
    {"condlist takes no --has",
     {"condlist", "--has", "x", "s", "k", "a.ltx"},
     "ERROR: 'condlist' takes no option '--has'"},
    {"sections takes no --all",
     {"sections", "--all", "a.ltx"},
     "ERROR: 'sections' takes no option '--all'"},
    {"show takes no --when",
     {"show", "--when", "+a", "s", "a.ltx"},
     "ERROR: 'show' takes no option '--when'"},
    {"sections takes no --svg",
     {"sections", "--svg", "x.svg", "a.ltx"},
     "ERROR: 'sections' takes no option '--svg'"},
    {"condlist takes no --cycle",
     {"condlist", "--cycle", "c", "s", "k", "a.ltx"},
     "ERROR: 'condlist' takes no option '--cycle'"},
    {"show takes no --match",
     {"show", "--match", "000000", "s", "a.ltx"},
     "ERROR: 'show' takes no option '--match'"},
    {"sky takes no --where", {"sky", "--where", "a.ltx"}, "ERROR: 'sky' takes no option '--where'"},
    {"sky takes no --all", {"sky", "--all", "a.ltx"}, "ERROR: 'sky' takes no option '--all'"},
    {"of two options a command does not take, the first in order is told",
     {"get", "--json", "--where", "s", "k", "a.ltx"},
     "ERROR: 'get' takes no option '--where'"},
    {"that order is not the order given",
     {"get", "--match", "000000", "--class", "C"},
     "ERROR: 'get' takes no option '--class'"},
    {"an option the command does not take is told before missing files",
     {"get", "--json"},
     "ERROR: 'get' takes no option '--json'"},
    {"sky --match takes no --json",
     {"sky", "--match", "000000", "--json"},
     "ERROR: 'sky --match' takes no option '--json'"},
    {"sky --match takes no --svg",
     {"sky", "--svg", "d.svg", "--match", "000000"},
     "ERROR: 'sky --match' takes no option '--svg'"},
    {"sky --match takes no --cycle",
     {"sky", "--match", "000000", "--cycle", "c"},
     "ERROR: 'sky --match' takes no option '--cycle'"},
    {"beside --match, --json is told before --cycle",
     {"sky", "--cycle", "c", "--json", "--match", "000000"},
     "ERROR: 'sky --match' takes no option '--json'"},
    {"sky --match takes no file",
     {"sky", "--match", "000000", "a.ltx"},
     "ERROR: 'sky --match' takes no FILE"},
    {"an option beside --match is told before a file",
     {"sky", "--match=000000", "--json", "a.ltx"},
     "ERROR: 'sky --match' takes no option '--json'"},
    {"sections without a file",
     {"sections", "--json"},
     "ERROR: 'sections' needs at least one FILE"},
    {"show without a file", {"show", "s"}, "ERROR: 'show' needs SECTION and at least one FILE"},
    {"show alone", {"show"}, "ERROR: 'show' needs SECTION and at least one FILE"},
    {"show --all without a file", {"show", "--all"}, "ERROR: 'show' needs at least one FILE"},
    {"show --has without a file", {"show", "--has", "k"}, "ERROR: 'show' needs at least one FILE"},
    {"get without a file",
     {"get", "s", "k"},
     "ERROR: 'get' needs SECTION, KEY and at least one FILE"},
    {"condlist without its key",
     {"condlist", "s", "a.ltx"},
     "ERROR: 'condlist' needs SECTION, KEY and at least one FILE"},
    {"sky without a file",
     {"sky", "--json", "--cycle", "c"},
     "ERROR: 'sky' needs at least one FILE"},
    {"diff of one file without --backups", {"diff", "a.ltx"},
     "ERROR: 'diff' needs OLD and NEW, two files, or --backups"},
    {"diff of three files", {"diff", "a.ltx", "b.ltx", "c.ltx"},
     "ERROR: 'diff' needs OLD and NEW, two files, or --backups"},
    {"diff without files", {"diff", "--backups"}, "ERROR: 'diff' needs at least one FILE"},
    {"diff takes no --where", {"diff", "--where", "a", "b"},
     "ERROR: 'diff' takes no option '--where'"},
    {"--keys without its value", {"diff", "a", "b", "--keys"},
     "ERROR: option '--keys' needs a value"},
    {"--backups is diff's alone", {"sections", "--backups", "a.ltx"},
     "ERROR: 'sections' takes no option '--backups'"},
    {"--keys is diff's alone", {"show", "--all", "--keys", "k", "a.ltx"},
     "ERROR: 'show' takes no option '--keys'"},
    {"table takes no --where",
     {"table", "--where", "k", "a.ltx"},
     "ERROR: 'table' takes no option '--where'"},
    {"table takes no --svg",
     {"table", "--svg", "t.svg", "k", "a.ltx"},
     "ERROR: 'table' takes no option '--svg'"},
    {"table alone", {"table"}, "ERROR: 'table' needs KEYS and at least one FILE"},
    {"table without a file", {"table", "k"}, "ERROR: 'table' needs KEYS and at least one FILE"},
    {"table with a filter still needs KEYS",
     {"table", "--class", "AMMO", "a.ltx"},
     "ERROR: 'table' needs KEYS and at least one FILE"},
    {"an empty KEYS", {"table", "", "a.ltx"}, "ERROR: 'table' KEYS holds an empty name: ''"},
    {"KEYS with an empty name between two commas",
     {"table", "a,,b", "a.ltx"},
     "ERROR: 'table' KEYS holds an empty name: 'a,,b'"},
    {"KEYS ending in a comma",
     {"table", "a,", "a.ltx"},
     "ERROR: 'table' KEYS holds an empty name: 'a,'"},
    {"KEYS naming a line twice",
     {"table", "cost,k_hit,cost", "a.ltx"},
     "ERROR: 'table' KEYS names 'cost' twice"},
    {"KEYS naming a fixed column",
     {"table", "k_hit,class", "a.ltx"},
     "ERROR: 'table' has a column 'class' of its own; KEYS may not name it"},
    {"KEYS naming the line column",
     {"table", "line", "a.ltx"},
     "ERROR: 'table' has a column 'line' of its own; KEYS may not name it"},
    {"the files after -- count as files only",
     {"show", "--", "s"},
     "ERROR: 'show' needs SECTION and at least one FILE"},
};

// Many rows hold two mistakes at once and so fix which one is told. An unknown option comes before
// an unknown command, and an option that the command does not take comes before missing files.
// Among several such options the order is a set one: {"get", "--match", "000000", "--class", "C"}
// must name --class although --match was given first.
TEST(LtxArgs, EachUsageErrorSaysWhatIsWrong) {
    for (const args_case_t& c : ERRORS) {
        SCOPED_TRACE(c.what);
        // What the record holds after a failed reading is not checked, so these rows promise
        // nothing about its members.
        command_line_t line;
        // This matters most for the row without arguments, whose expected message is empty: it
        // passes just when the parser clears the string, since "left over" would otherwise remain.
        std::string error = "left over";
        // The row without arguments must give 1 as well, with no message to go with it. A caller
        // has to go by this status, because an empty message does not mean that the line was read.
        EXPECT_EQ(parse_command_line(c.args, line, error), 1);
        // The message is compared whole and has no newline at its end; the rows of usage errors in
        // the command's end-to-end tests expect it with a newline and the usage text after it.
        EXPECT_EQ(error, c.line);
    }
}

// The usage that the commands' rows compose is the text that users have always read.
TEST(LtxArgs, UsageLinesStandInTheOrderOfTheCommands) {
    // EXPECT_STREQ compares the characters, where EXPECT_EQ on two C strings would compare their
    // addresses. Lines after the first begin with seven blanks, the width of "USAGE: ", so that
    // the commands stand below each other. show, sky and diff have two lines each, one for each
    // way to call them, and the second one of diff shortens K1,K2,... to K1,... The text ends in a
    // newline, which lets other output follow it directly.
    EXPECT_STREQ(LTX_USAGE,
                 "USAGE: ltx sections [--class C] [--has KEY] [--where] [--json] FILE...\n"
                 "       ltx show [--where] [--json] SECTION FILE...\n"
                 "       ltx show --all|--class C|--has KEY [--where] [--json] FILE...\n"
                 "       ltx get SECTION KEY FILE...\n"
                 "       ltx condlist [--when CONDITION] [--json] SECTION KEY FILE...\n"
                 "       ltx files [--json] FILE...\n"
                 "       ltx sky [--json] [--svg FILE] [--cycle SECTION] FILE...\n"
                 "       ltx sky --match RRGGBB\n"
                 "       ltx diff [--json] [--class C] [--has KEY] [--keys K1,K2,...] OLD NEW\n"
                 "       ltx diff --backups [--json] [--class C] [--has KEY] [--keys K1,...] FILE...\n"
                 "       ltx table [--json] [--class C] [--has KEY] [--all] KEYS FILE...\n");
}

} // namespace
