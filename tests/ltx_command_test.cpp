// End-to-end tests of the ltx command: the built program on real files in a scratch
// folder, checking its exit status and every byte it prints on both streams.
#include "args.h"
#include "ltx_cases.h"
#include "native_paths.h"
#include "text_mode.h"
#include "tool_harness.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Three levels (root, mid, leaf) and two parents that both give c and x: the later
// parent's value wins, and its source is followed through its own inheritance.
const std::string TREE = "[root]\n"
                         "class = AMMO\n"
                         "a = 1\n"
                         "b = 2\n"
                         "flag\n"
                         "x = 0\n"
                         "[mid]:root\n"
                         "b = 3\n"
                         "c = 4\n"
                         "[other]\n"
                         "c = 5\n"
                         "e\n"
                         "x = 9\n"
                         "[leaf]:mid,other\n"
                         "a = 8\n"
                         "d = 6\n"
                         "[leaf2]:other,mid\n";

// show of each section of TREE.
const std::string ROOT_SHOWN = "[root]\n"
                               "class = AMMO\n"
                               "a = 1\n"
                               "b = 2\n"
                               "flag\n"
                               "x = 0\n";
// Inherited lines come first, in the order of the parent, and a line that the section sets again
// keeps the inherited place: b = 3 stands third, where root has b = 2, and not at the end. It
// carries no "from" note because the value is mid's own. c is new in mid and so is appended.
const std::string MID_SHOWN = "[mid]:root\n"
                              "class = AMMO  ; from root\n"
                              "a = 1  ; from root\n"
                              "b = 3\n"
                              "flag  ; from root\n"
                              "x = 0  ; from root\n"
                              "c = 4\n";
// A section without parents shows its lines in file order and without notes. A line that has no
// value, like e, is printed as its bare name with no equals sign.
const std::string OTHER_SHOWN = "[other]\n"
                                "c = 5\n"
                                "e\n"
                                "x = 9\n";
// mid first brings class, a, b, flag, x and c. other then replaces x, 0 by 9, and c, 4 by 5, where
// they stand, and appends e. Last come leaf's own lines: a = 8 takes the place of the inherited a,
// and d is appended. That is why x and c stand before e although all three are noted as coming
// from other.
const std::string LEAF_SHOWN = "[leaf]:mid,other\n"
                               "class = AMMO  ; from root\n"
                               "a = 8\n"
                               "b = 3  ; from mid\n"
                               "flag  ; from root\n"
                               "x = 9  ; from other\n"
                               "c = 5  ; from other\n"
                               "e  ; from other\n"
                               "d = 6\n";
// The same parents in the other order, which changes both places and values. other brings c, e and
// x first; mid then sets c back to 4 and x to 0 in those places and appends class, a, b and flag.
// x is noted as from root and not from mid, since mid has no such line of its own and inherits it.
const std::string LEAF2_SHOWN = "[leaf2]:other,mid\n"
                                "c = 4  ; from mid\n"
                                "e  ; from other\n"
                                "x = 0  ; from root\n"
                                "class = AMMO  ; from root\n"
                                "a = 1  ; from root\n"
                                "b = 3  ; from mid\n"
                                "flag  ; from root\n";

// A std::string, because the rows join it to literals with + and two C strings cannot be added. It
// has to stay above the tables: objects of one file are built in the order of their definitions,
// and a table built earlier would copy text that does not exist yet. The same holds for TREE and
// the texts shown above.
const std::string USAGE = LTX_USAGE;
// The system's reason for a file that is not there, with the newline that ends the message; the
// rows put it after the loader's own text.
const std::string NO_FILE = "No such file or directory\n";

const ltx_case_t CASES[] = {
    {"show names the section whose own line holds each inherited value",
     {{"tree.ltx", TREE}},
     {"show", "leaf", "tree.ltx"},
     0,
     LEAF_SHOWN},
    {"show follows the last parent's line to where it is set",
     {{"tree.ltx", TREE}},
     {"show", "leaf2", "tree.ltx"},
     0,
     LEAF2_SHOWN},
    {"show as JSON names the section itself for its own lines",
     {{"tree.ltx", TREE}},
     {"show", "--json", "leaf", "tree.ltx"},
     0,
     "{\"section\":\"leaf\",\"file\":\"tree.ltx\",\"line\":14,\"parents\":[\"mid\",\"other\"],"
     "\"missing\":[],\"lines\":["
     "{\"name\":\"class\",\"value\":\"AMMO\",\"from\":\"root\"},"
     "{\"name\":\"a\",\"value\":\"8\",\"from\":\"leaf\"},"
     "{\"name\":\"b\",\"value\":\"3\",\"from\":\"mid\"},"
     "{\"name\":\"flag\",\"value\":null,\"from\":\"root\"},"
     "{\"name\":\"x\",\"value\":\"9\",\"from\":\"other\"},"
     "{\"name\":\"c\",\"value\":\"5\",\"from\":\"other\"},"
     "{\"name\":\"e\",\"value\":null,\"from\":\"other\"},"
     "{\"name\":\"d\",\"value\":\"6\",\"from\":\"leaf\"}]}\n"},
    // A Windows command line carries no bytes outside UTF-8, so the section asked for is
    // ASCII and its parent holds the other bytes.
    {"JSON writes bytes outside UTF-8 as lone surrogates",
     {{"a.ltx", "[caf\xe9]\nn\xe9 = \xe9t\xe9 \xc3\xa9 \"q\"\n[s]:caf\xe9\n"}},
     {"show", "--json", "s", "a.ltx"},
     0,
     "{\"section\":\"s\",\"file\":\"a.ltx\",\"line\":3,\"parents\":[\"caf\\udce9\"],"
     "\"missing\":[],\"lines\":["
     "{\"name\":\"n\\udce9\",\"value\":\"\\udce9t\\udce9 \xc3\xa9 "
     "\\\"q\\\"\",\"from\":\"caf\\udce9\"}]}\n"},
    {"show of a section without parents or lines prints its header alone",
     {{"a.ltx", "[s]\n"}},
     {"show", "s", "a.ltx"},
     0,
     "[s]\n"},
    {"a parent that is not loaded is left out of the header, named below it and reported on "
     "standard error",
     {{"a.ltx", "[s]:zz\nk = 1\n"}},
     {"show", "s", "a.ltx"},
     0,
     "[s]\n; missing parent: zz\nk = 1\n",
     "ERROR: 's' inherits from unknown section 'zz'\n"},

    {"sections lists every section in load order, over files and includes",
     {{"a.ltx", "g = 1\n[z]\n#include \"sub/b.ltx\"\n[y]\n"},
      {"sub/b.ltx", "[m]\n"},
      {"c.ltx", "[a]\n"}},
     {"sections", "a.ltx", "c.ltx"},
     0,
     "z\nm\ny\na\n"},
    {"sections keeps those whose class, own or inherited, is the one named",
     {{"tree.ltx", TREE + "[gun]\nclass = WEAPON\n"}},
     {"sections", "--class", "AMMO", "tree.ltx"},
     0,
     "root\nmid\nleaf\nleaf2\n"},
    {"sections keeps those that hold a line of that name, own or inherited",
     {{"tree.ltx", TREE}},
     {"sections", "--has=e", "tree.ltx"},
     0,
     "other\nleaf\nleaf2\n"},
    {"sections with both filters keeps those that pass both",
     {{"tree.ltx", TREE}},
     {"sections", "--has", "e", "--class=AMMO", "--json", "tree.ltx"},
     0,
     "[\"leaf\",\"leaf2\"]\n"},
    {"sections that keep nothing end with status 1",
     {{"tree.ltx", TREE}},
     {"sections", "--json", "--class", "WEAPON", "tree.ltx"},
     1,
     "[]\n"},

    {"get prints the value alone",
     {{"tree.ltx", TREE}},
     {"get", "leaf", "b", "tree.ltx"},
     0,
     "3\n"},
    {"get of a line without a value prints an empty line",
     {{"tree.ltx", TREE}},
     {"get", "leaf", "flag", "tree.ltx"},
     0,
     "\n"},
    {"get of a section that is not there",
     {{"tree.ltx", TREE}},
     {"get", "nope", "b", "tree.ltx"},
     1,
     "",
     "ERROR: no section 'nope'\n"},
    {"show of a section that is not there",
     {{"tree.ltx", TREE}},
     {"show", "GLOBAL", "tree.ltx"},
     1,
     "",
     "ERROR: no section 'GLOBAL'\n"},
    {"get of a line that is not there",
     {{"tree.ltx", TREE}},
     {"get", "leaf", "nope", "tree.ltx"},
     1,
     "",
     "ERROR: no line 'nope' in section [leaf]\n"},

    {"a file that fails to load ends with status 2 before any answer",
     {{"a.ltx", "[s]\n"}},
     {"sections", "a.ltx", "missing.ltx"},
     2,
     "",
     "Error opening file 'missing.ltx'" + NO_FILE + "Error loading missing.ltx\n"},
    {"a duplicate section is a failed load",
     {{"a.ltx", "[s]\n[s]\n"}},
     {"get", "s", "k", "a.ltx"},
     2,
     "",
     "ERROR: duplicate section 's' found while loading a.ltx\n"
     "NOTE: [s] was first defined in a.ltx:1\nError loading a.ltx\n"},
    {"a duplicate in an included file says where the first one is, by the path opened",
     {{"cfg/a.ltx", "; a\n[s]\n#include \"Sub\\b.ltx\"\n"},
      {"cfg/sub/b.ltx", "[t]\n[s]\n"},
      {"cfg/sub/c.ltx", "[s]\n"}},
     {"sections", "cfg/a.ltx", "cfg/sub/c.ltx"},
     2,
     "",
     "ERROR: duplicate section 's' found while loading cfg/Sub\\b.ltx\n"
     "NOTE: [s] was first defined in " + native("cfg/a.ltx") + ":2\n"
     "ERROR: duplicate section 's' found while loading cfg/sub/c.ltx\n"
     "NOTE: [s] was first defined in " + native("cfg/a.ltx") + ":2\n"
     "Error loading cfg/sub/c.ltx\n"},

    {"no arguments print the usage with status 2", {}, {}, 2, "", USAGE},
    {"help prints the usage and what each part does",
     {},
     {"show", "--help", "--bogus"},
     0,
     USAGE + LTX_HELP},
    {"an unknown option is a usage error",
     {{"a.ltx", "[s]\n"}},
     {"sections", "--bogus", "a.ltx"},
     2,
     "",
     "ERROR: unknown option '--bogus'\n" + USAGE},
    {"an option of another command is a usage error",
     {{"a.ltx", "[s]\n"}},
     {"get", "--json", "s", "k", "a.ltx"},
     2,
     "",
     "ERROR: 'get' takes no option '--json'\n" + USAGE},
    {"an option without its value is a usage error",
     {{"a.ltx", "[s]\n"}},
     {"sections", "a.ltx", "--has"},
     2,
     "",
     "ERROR: option '--has' needs a value\n" + USAGE},
    {"an unknown command is a usage error",
     {{"a.ltx", "[s]\n"}},
     {"list", "a.ltx"},
     2,
     "",
     "ERROR: unknown command 'list'\n" + USAGE},
    {"options alone name no command", {}, {"--json"}, 2, "", "ERROR: no command given\n" + USAGE},
    {"a command without its files is a usage error",
     {{"a.ltx", "[s]\n"}},
     {"get", "s", "a.ltx"},
     2,
     "",
     "ERROR: 'get' needs SECTION, KEY and at least one FILE\n" + USAGE},
    {"options may follow the names and files",
     {{"a.ltx", "[s]\nk = 1\n"}},
     {"show", "s", "a.ltx", "--json"},
     0,
     "{\"section\":\"s\",\"file\":\"a.ltx\",\"line\":1,\"parents\":[],\"missing\":[],"
     "\"lines\":[{\"name\":\"k\",\"value\":\"1\",\"from\":\"s\"}]}\n"},
    {"after -- an argument that begins with -- is a file",
     {{"--x.ltx", "[s]\n"}},
     {"sections", "--", "--x.ltx"},
     0,
     "s\n"},
    {"a file named -x is a file", {{"-x", "[s]\n"}}, {"sections", "-x"}, 0, "s\n"},
    {"wildcards in file arguments name the matching files in byte order",
     {{"cfg/b.ltx", "[b]\n"}, {"cfg/a.ltx", "[a]\n"}, {"cfg/c.txt", "[c]\n"}},
     {"sections", "cfg/*.ltx"},
     0,
     "a\nb\n"},
};

// a.ltx includes a file of a subfolder inside its section z; c.ltx has a section of its
// own named GLOBAL, which is not the database's built-in one.
const files_t PLACES = {{"a.ltx", "g = 1\n[z]\n#include \"sub/b.ltx\"\nk = 2\n[y]:m\n"},
                        {"sub/b.ltx", "; b\n\n[m]\nk = 1\n"},
                        {"c.ltx", "[GLOBAL]\nk = 3\n"}};

const ltx_case_t WHERE_CASES[] = {
    {"show where names the file and line of a header in an included file first",
     PLACES,
     {"show", "--where", "m", "a.ltx"},
     0,
     "; " + native("sub/b.ltx") + ":3\n[m]\nk = 1\n"},
    {"show where of a section inside which a file is included names its own header",
     PLACES,
     {"show", "--where", "z", "a.ltx"},
     0,
     "; a.ltx:2\n[z]\nk = 2\n"},
    {"show where of a file's section named GLOBAL names that file",
     PLACES,
     {"show", "GLOBAL", "--where", "a.ltx", "c.ltx"},
     0,
     "; c.ltx:1\n[GLOBAL]\nk = 3\n"},
    {"sections where follows each name with its file and line",
     PLACES,
     {"sections", "--where", "a.ltx", "c.ltx"},
     0,
     "z a.ltx:2\nm " + native("sub/b.ltx") + ":3\ny a.ltx:5\nGLOBAL c.ltx:1\n"},
    {"sections where as JSON gives an object for each section",
     PLACES,
     {"sections", "--where", "--json", "--has", "k", "a.ltx", "c.ltx"},
     0,
     "[{\"section\":\"z\",\"file\":\"a.ltx\",\"line\":2},"
     "{\"section\":\"m\",\"file\":\"" + native_json("sub/b.ltx") + "\",\"line\":3},"
     "{\"section\":\"y\",\"file\":\"a.ltx\",\"line\":5},"
     "{\"section\":\"GLOBAL\",\"file\":\"c.ltx\",\"line\":1}]\n"},
    {"show as JSON always carries the file and line",
     PLACES,
     {"show", "--json", "m", "a.ltx"},
     0,
     "{\"section\":\"m\",\"file\":\"" + native_json("sub/b.ltx") +
         "\",\"line\":3,\"parents\":[],\"missing\":[],"
     "\"lines\":[{\"name\":\"k\",\"value\":\"1\",\"from\":\"m\"}]}\n"},
    {"show where as JSON is the same JSON",
     PLACES,
     {"show", "--json", "--where", "m", "a.ltx"},
     0,
     "{\"section\":\"m\",\"file\":\"" + native_json("sub/b.ltx") +
         "\",\"line\":3,\"parents\":[],\"missing\":[],"
     "\"lines\":[{\"name\":\"k\",\"value\":\"1\",\"from\":\"m\"}]}\n"},
    {"the file is named by the path the loader opened, with the system's separator and its "
     "case on the disk",
     {{"cfg/a.ltx", "#include \"Sub\\b.ltx\"\n"}, {"cfg/sub/b.ltx", "\r\n[b]:zz\r\n"}},
     {"sections", "--where", "cfg/a.ltx"},
     0,
#ifdef _WIN32
     "b cfg\\Sub\\b.ltx:2\n",
#else
     "b cfg/sub/b.ltx:2\n",
#endif
     "ERROR: 'b' inherits from unknown section 'zz'\n"},
    {"a named file is named with the system's separator",
     {{"cfg/a.ltx", "[a]\n"}},
     {"show", "--where", "a", "./cfg/a.ltx"},
     0,
     "; " + native("./cfg/a.ltx") + ":1\n[a]\n"},
    {"the file that where names is one that get takes",
     {{"cfg/a.ltx", "#include \"items\\weapons\\w.ltx\"\n"},
      {"cfg/items/weapons/w.ltx", "[w]\nk = 7\n"}},
     {"get", "w", "k", native("cfg/items/weapons/w.ltx")},
     0,
     "7\n"},
    {"where is taken by sections and show only",
     PLACES,
     {"get", "--where", "m", "k", "a.ltx"},
     2,
     "",
     "ERROR: 'get' takes no option '--where'\n" + USAGE},
};

// Each shown text ends in its own newline, so a single "\n" between two gives the blank line, and
// none follows the last. In the row with both filters, other holds e but has no class, and gun
// inherits e but is a WEAPON, which leaves leaf and leaf2. With --all no word is read as a
// section: "leaf" is opened as a file and fails, with status 2. An empty result has status 1, and
// as JSON it still prints [].
const ltx_case_t SHOW_MANY_CASES[] = {
    {"show all prints every section in load order with a blank line between two",
     {{"tree.ltx", TREE}},
     {"show", "--all", "tree.ltx"},
     0,
     ROOT_SHOWN + "\n" + MID_SHOWN + "\n" + OTHER_SHOWN + "\n" + LEAF_SHOWN + "\n" + LEAF2_SHOWN},
    {"show with class and has prints the sections that pass both",
     {{"tree.ltx", TREE + "[gun]:other\nclass = WEAPON\n"}},
     {"show", "--class", "AMMO", "--has=e", "tree.ltx"},
     0,
     LEAF_SHOWN + "\n" + LEAF2_SHOWN},
    {"show all with a filter keeps those that pass it",
     {{"tree.ltx", TREE}},
     {"show", "--all", "--has", "d", "tree.ltx"},
     0,
     LEAF_SHOWN},
    {"show all where puts each section's place before its header",
     {{"a.ltx", "g = 1\n\n[a]\nk = 1\n[b]:a\n"}},
     {"show", "--all", "--where", "a.ltx"},
     0,
     "; a.ltx:3\n[a]\nk = 1\n\n; a.ltx:5\n[b]:a\nk = 1  ; from a\n"},
    {"show all as JSON is one array of the sections' objects",
     {{"a.ltx", "[a]\nk = 1\n[b]:a\n"}},
     {"show", "--all", "--json", "a.ltx"},
     0,
     "[{\"section\":\"a\",\"file\":\"a.ltx\",\"line\":1,\"parents\":[],\"missing\":[],"
     "\"lines\":[{\"name\":\"k\",\"value\":\"1\",\"from\":\"a\"}]},"
     "{\"section\":\"b\",\"file\":\"a.ltx\",\"line\":3,\"parents\":[\"a\"],\"missing\":[],"
     "\"lines\":[{\"name\":\"k\",\"value\":\"1\",\"from\":\"a\"}]}]\n"},
    {"show all leaves the lines before the first header out",
     {{"a.ltx", "g = 1\n"}, {"b.ltx", "h = 2\n[s]\n"}},
     {"show", "--all", "a.ltx", "b.ltx"},
     0,
     "[s]\n"},
    {"show that keeps nothing ends with status 1",
     {{"tree.ltx", TREE}},
     {"show", "--class", "WEAPON", "tree.ltx"},
     1,
     ""},
    {"show as JSON that keeps nothing prints an empty array with status 1",
     {{"tree.ltx", TREE}},
     {"show", "--json", "--class", "WEAPON", "tree.ltx"},
     1,
     "[]\n"},
    {"after show all every word is a file",
     {{"tree.ltx", TREE}},
     {"show", "--all", "leaf", "tree.ltx"},
     2,
     "",
     "Error opening file 'leaf'" + NO_FILE + "Error loading leaf\n"},
    {"show all without files is a usage error",
     {},
     {"show", "--all"},
     2,
     "",
     "ERROR: 'show' needs at least one FILE\n" + USAGE},
    {"all is taken by show only",
     {{"tree.ltx", TREE}},
     {"sections", "--all", "tree.ltx"},
     2,
     "",
     "ERROR: 'sections' takes no option '--all'\n" + USAGE},
};

// a.ltx includes sub\b.ltx and c.ltx; sub/b.ltx includes deep\d.ltx.
const files_t NESTED = {{"a.ltx", "[a]\n#include \"sub\\b.ltx\"\n\n#include \"c.ltx\"\n"},
                        {"sub/b.ltx", "; b\n#include \"deep\\d.ltx\"\n"},
                        {"sub/deep/d.ltx", "[d]\n"},
                        {"c.ltx", "[c]\n"},
                        {"e.ltx", "[e]\n"}};

const ltx_case_t FILES_CASES[] = {
    {"files of a file without includes is that file",
     {{"a.ltx", "[a]\n"}},
     {"files", "a.ltx"},
     0,
     "a.ltx -\n"},
    {"files lists nested includes in load order with the line that includes each",
     NESTED,
     {"files", "a.ltx", "e.ltx"},
     0,
     "a.ltx -\n" + native("sub/b.ltx") + " a.ltx:2\n" + native("sub/deep/d.ltx") + " " +
         native("sub/b.ltx") + ":2\nc.ltx a.ltx:4\ne.ltx -\n"},
    {"files as JSON is an array of objects, null where a named file has no include",
     NESTED,
     {"files", "--json", "a.ltx"},
     0,
     "[{\"file\":\"a.ltx\",\"included_from\":null,\"line\":null,\"missing\":false},"
     "{\"file\":\"" + native_json("sub/b.ltx") +
         "\",\"included_from\":\"a.ltx\",\"line\":2,\"missing\":false},"
         "{\"file\":\"" + native_json("sub/deep/d.ltx") + "\",\"included_from\":\"" +
         native_json("sub/b.ltx") + "\",\"line\":2,\"missing\":false},"
         "{\"file\":\"c.ltx\",\"included_from\":\"a.ltx\",\"line\":4,\"missing\":false}]\n"},
    {"a missing include is listed as missing and ends with status 2",
     {{"a.ltx", "[a]\n#include \"sub\\none.ltx\"\n#include \"c.ltx\"\n"}, {"c.ltx", "[c]\n"}},
     {"files", "a.ltx"},
     2,
     "a.ltx -\n" + native("sub/none.ltx") + " a.ltx:2 missing\nc.ltx a.ltx:3\n",
     "Error opening file 'sub\\none.ltx'" + NO_FILE},
    {"a missing include as JSON",
     {{"a.ltx", "#include \"none.ltx\"\n"}},
     {"files", "--json", "a.ltx"},
     2,
     "[{\"file\":\"a.ltx\",\"included_from\":null,\"line\":null,\"missing\":false},"
     "{\"file\":\"none.ltx\",\"included_from\":\"a.ltx\",\"line\":1,\"missing\":true}]\n",
     "Error opening file 'none.ltx'" + NO_FILE},
    {"a named file that is missing ends the load, and the list, with status 2",
     {{"a.ltx", "[a]\n"}, {"c.ltx", "[c]\n"}},
     {"files", "a.ltx", "none.ltx", "c.ltx"},
     2,
     "a.ltx -\nnone.ltx - missing\n",
     "Error opening file 'none.ltx'" + NO_FILE + "Error loading none.ltx\n"},
    {"a load that fails at a duplicate lists the files opened up to it with status 2",
     {{"a.ltx", "[a]\n"}, {"b.ltx", "#include \"c.ltx\"\n[a]\n"}, {"c.ltx", "[c]\n"}},
     {"files", "a.ltx", "b.ltx"},
     2,
     "a.ltx -\nb.ltx -\nc.ltx b.ltx:1\n",
     "ERROR: duplicate section 'a' found while loading b.ltx\n"
     "NOTE: [a] was first defined in a.ltx:1\nError loading b.ltx\n"},
    {"files needs a file",
     {},
     {"files", "--json"},
     2,
     "",
     "ERROR: 'files' needs at least one FILE\n" + USAGE},
    {"files takes no option of the other commands",
     {{"a.ltx", "[a]\n"}},
     {"files", "--where", "a.ltx"},
     2,
     "",
     "ERROR: 'files' takes no option '--where'\n" + USAGE},
};

// The shown header keeps just the parents that were loaded: [s]:x,b,y becomes [s]:b, with x and y
// named below it in the order of the header. A missing parent does not fail the command. The
// answer goes to standard output with status 0, while the loader's message goes to standard error,
// once for each missing parent. In the row of the grandparent, c inherits k from m but says
// nothing of zz, because zz is not a parent of its own.
const ltx_case_t MISSING_CASES[] = {
    {"each missing parent is named after the header in the order the header names them",
     {{"a.ltx", "[b]\nj = 2\n[s]:x,b,y\n"}},
     {"show", "s", "a.ltx"},
     0,
     "[s]:b\n; missing parent: x\n; missing parent: y\nj = 2  ; from b\n",
     "ERROR: 's' inherits from unknown section 'x'\n"
     "ERROR: 's' inherits from unknown section 'y'\n"},
    {"a missing grandparent is named on its own child only",
     {{"a.ltx", "[m]:zz\nk = 1\n[c]:m\n"}},
     {"show", "--all", "a.ltx"},
     0,
     "[m]\n; missing parent: zz\nk = 1\n\n[c]:m\nk = 1  ; from m\n",
     "ERROR: 'm' inherits from unknown section 'zz'\n"},
    {"with where the place comes first, then the header, then the missing parents",
     {{"a.ltx", "[s]:zz\nk = 1\n"}},
     {"show", "--where", "s", "a.ltx"},
     0,
     "; a.ltx:1\n[s]\n; missing parent: zz\nk = 1\n",
     "ERROR: 's' inherits from unknown section 'zz'\n"},
    {"missing parents as JSON",
     {{"a.ltx", "[b]\n[s]:x,b,y\n"}},
     {"show", "--json", "s", "a.ltx"},
     0,
     "{\"section\":\"s\",\"file\":\"a.ltx\",\"line\":2,\"parents\":[\"b\"],\"missing\":[\"x\","
     "\"y\"],"
     "\"lines\":[]}\n",
     "ERROR: 's' inherits from unknown section 'x'\n"
     "ERROR: 's' inherits from unknown section 'y'\n"},
};

// One line for each row of the condition-list parser's table of edge cases; the null
// text cannot come from a file, since a line without a value reads as the empty text.
const files_t CONDS = {{"cond.ltx", "[c]\n"
                                    "empty =\n"
                                    "flag\n"
                                    "three = {+a} x , {+b} y, z\n"
                                    "no_comma = {+a} x, {+b} y\n"
                                    "trailing = {+a} x,\n"
                                    "spaced = { +a } x, y\n"
                                    "bare = {+a}, y\n"
                                    "braces = {} x, y\n"
                                    "padded =    z   \n"
                                    "inner = {a,b} x, y\n"
                                    "nested = {a {b} x, y\n"
                                    "skipped = a, {+b} c, d\n"
                                    "tail = {+a} x, y, z\n"}};

// An entry runs from an opening brace to the next comma after its closing one; what remains
// without such an entry is the unconditional value, whole. "{+a} x, {+b} y" thus gives +a with x
// and the plain value "{+b} y", and --when +b prints that text, braces included. "a, {+b} c, d"
// loses its "a, " for standing before a brace, and "{+a} x, y, z" keeps "y, z" together. In
// arguments such as {"--when", "c", "c", "empty"} the first c is the condition and the second the
// section.
const ltx_case_t CONDLIST_CASES[] = {
    {"the empty text is one unconditional empty value",
     CONDS,
     {"condlist", "c", "empty", "cond.ltx"},
     0,
     "\n"},
    {"a line without a value reads as the empty text",
     CONDS,
     {"condlist", "--json", "c", "flag", "cond.ltx"},
     0,
     "[{\"condition\":null,\"value\":\"\"}]\n"},
    {"any condition picks the empty value of the empty text",
     CONDS,
     {"condlist", "--when", "c", "c", "empty", "cond.ltx"},
     0,
     "\n"},
    {"entries print one a line, the unconditional value alone",
     CONDS,
     {"condlist", "c", "three", "cond.ltx"},
     0,
     "{+a} x\n{+b} y\nz\n"},
    {"entries as JSON carry a null condition for the unconditional one",
     CONDS,
     {"condlist", "--json", "c", "three", "cond.ltx"},
     0,
     "[{\"condition\":\"+a\",\"value\":\"x\"},{\"condition\":\"+b\",\"value\":\"y\"},"
     "{\"condition\":null,\"value\":\"z\"}]\n"},
    {"when picks the value of the first condition that matches",
     CONDS,
     {"condlist", "--when", "+b", "c", "three", "cond.ltx"},
     0,
     "y\n"},
    {"when picks the unconditional value for a condition that is not there",
     CONDS,
     {"condlist", "--when=c", "c", "three", "cond.ltx"},
     0,
     "z\n"},
    {"when as JSON gives the value in an object",
     CONDS,
     {"condlist", "--json", "--when", "+b", "c", "three", "cond.ltx"},
     0,
     "{\"value\":\"y\"}\n"},
    {"a last entry without a comma is the unconditional value, braces and all",
     CONDS,
     {"condlist", "--json", "c", "no_comma", "cond.ltx"},
     0,
     "[{\"condition\":\"+a\",\"value\":\"x\"},{\"condition\":null,\"value\":\"{+b} y\"}]\n"},
    {"the condition of a last entry without a comma picks the whole text",
     CONDS,
     {"condlist", "--when", "+b", "c", "no_comma", "cond.ltx"},
     0,
     "{+b} y\n"},
    {"a trailing comma leaves an empty unconditional value",
     CONDS,
     {"condlist", "c", "trailing", "cond.ltx"},
     0,
     "{+a} x\n\n"},
    {"the empty unconditional value is picked, not nothing",
     CONDS,
     {"condlist", "--when", "c", "c", "trailing", "cond.ltx"},
     0,
     "\n"},
    {"a condition keeps the spaces inside its braces",
     CONDS,
     {"condlist", "c", "spaced", "cond.ltx"},
     0,
     "{ +a } x\ny\n"},
    {"a condition without its spaces does not match",
     CONDS,
     {"condlist", "--when", "+a", "c", "spaced", "cond.ltx"},
     0,
     "y\n"},
    {"a condition with its spaces matches",
     CONDS,
     {"condlist", "--when", " +a ", "c", "spaced", "cond.ltx"},
     0,
     "x\n"},
    {"a conditional entry may have an empty value",
     CONDS,
     {"condlist", "--json", "--when", "+a", "c", "bare", "cond.ltx"},
     0,
     "{\"value\":\"\"}\n"},
    {"an empty value prints after its condition and blank",
     CONDS,
     {"condlist", "c", "bare", "cond.ltx"},
     0,
     "{+a} \ny\n"},
    {"the empty condition is matched by the empty name only",
     CONDS,
     {"condlist", "--when=", "c", "braces", "cond.ltx"},
     0,
     "x\n"},
    {"the empty condition prints as empty braces",
     CONDS,
     {"condlist", "c", "braces", "cond.ltx"},
     0,
     "{} x\ny\n"},
    {"the loader has cut the trailing spaces of a value already",
     CONDS,
     {"condlist", "--json", "c", "padded", "cond.ltx"},
     0,
     "[{\"condition\":null,\"value\":\"z\"}]\n"},
    {"a comma inside the braces belongs to the condition",
     CONDS,
     {"condlist", "--when", "a,b", "c", "inner", "cond.ltx"},
     0,
     "x\n"},
    {"the first closing brace after the first opening one ends the condition",
     CONDS,
     {"condlist", "--json", "c", "nested", "cond.ltx"},
     0,
     "[{\"condition\":\"a {b\",\"value\":\"x\"},{\"condition\":null,\"value\":\"y\"}]\n"},
    {"conditions compare case sensitively",
     CONDS,
     {"condlist", "--when", "+A", "c", "tail", "cond.ltx"},
     0,
     "y, z\n"},
    {"text before the first brace forms no entry",
     CONDS,
     {"condlist", "c", "skipped", "cond.ltx"},
     0,
     "{+b} c\nd\n"},
    {"the unconditional tail is not split further",
     CONDS,
     {"condlist", "c", "tail", "cond.ltx"},
     0,
     "{+a} x\ny, z\n"},
    {"condlist of a section that is not there",
     CONDS,
     {"condlist", "nope", "three", "cond.ltx"},
     1,
     "",
     "ERROR: no section 'nope'\n"},
    {"condlist of a line that is not there",
     CONDS,
     {"condlist", "--when", "+a", "c", "nope", "cond.ltx"},
     1,
     "",
     "ERROR: no line 'nope' in section [c]\n"},
    {"when is taken by condlist only",
     CONDS,
     {"get", "--when", "+a", "c", "three", "cond.ltx"},
     2,
     "",
     "ERROR: 'get' takes no option '--when'\n" + USAGE},
    {"condlist without its key is a usage error",
     CONDS,
     {"condlist", "c", "cond.ltx"},
     2,
     "",
     "ERROR: 'condlist' needs SECTION, KEY and at least one FILE\n" + USAGE},
};

// 70,000 sections s0, s1, ... in one file, and their names in that order.
ltx_case_t many_sections_case() {
    // Both texts grow in the same loop, so the expected order is by construction the order in the
    // file.
    std::string file;
    std::string names;
    // Numbers run from 0, so s65535 is the 65,536th section. A position kept in 16 bits would
    // begin again at 0 with s65536, and the 4,464 sections from there on would come out in the
    // wrong place or not at all.
    for (int i = 0; i < 70000; ++i) {
        // Each section is a header alone; with no lines and no parents, nothing but the number of
        // sections is put to the test.
        file += "[s" + std::to_string(i) + "]\n";
        names += "s" + std::to_string(i) + "\n";
    }
    // The braces fill the members in the order of ltx_case_t: name, files, args, status and out.
    // err is left to its default, the empty text, so the run must also print nothing on standard
    // error. The name is a pointer that the case does not own; a literal lives as long as the
    // program, which a string built in this function would not.
    return {"sections lists past 65535 sections in load order",
            {{"big.ltx", file}},
            {"sections", "big.ltx"},
            0,
            names};
}

// The function runs while the test program starts, before main, so its two texts are built even
// when a filter leaves this case out. They come to 618,890 bytes for the file and 478,890 for the
// names.
const ltx_case_t ORDER_CASES[] = {many_sections_case()};

// Files are read as bytes on every system: a CR LF ends a line as an LF does, and a
// Ctrl-Z is a byte of its line, with the lines after it read too.
const std::string MARKED = "[a]\r\nk = x\x1A y\r\n\x1A\r\n[b]\r\nj = 1 ; c\r\n";

// MARKED has five lines: [a], the value with Ctrl-Z, a line that holds just Ctrl-Z, [b] and j. A
// reader that stopped at the first Ctrl-Z would never reach b, and one that dropped the third line
// would place it at 3 and not 4. The value of j is 1, without the comment, the blank before it or
// the carriage return. In the literals a hexadecimal escape takes in every hexadecimal digit that
// follows, so "\x1A y" is right just because a blank comes next.
const ltx_case_t BYTES_CASES[] = {
    {"lines after a Ctrl-Z are read, and counted", {{"f.ltx", MARKED}}, {"sections", "--where", "f.ltx"}, 0,
     "a f.ltx:1\nb f.ltx:4\n"},
    {"a Ctrl-Z in a value is part of it", {{"f.ltx", MARKED}}, {"get", "a", "k", "f.ltx"}, 0, "x\x1A y\n"},
    {"a CR LF is no part of the value before it", {{"f.ltx", MARKED}}, {"get", "b", "j", "f.ltx"}, 0, "1\n"},
};

// A table runs only once it is instantiated, so a new one needs a line here. case_name turns what
// is not an ASCII letter or digit into '_', which means that names within a table must differ in
// more than punctuation: "a b" and "a-b" would both become a_b, and GoogleTest refuses a repeated
// name.
INSTANTIATE_TEST_SUITE_P(e2e, ltx_cases, testing::ValuesIn(CASES), case_name);
// The first argument becomes the front part of the test's full name, as in where/ltx_cases, and
// lets a filter pick one table. The macro also builds identifiers from it, so no two
// instantiations of ltx_cases in this file may share it.
INSTANTIATE_TEST_SUITE_P(where, ltx_cases, testing::ValuesIn(WHERE_CASES), case_name);
INSTANTIATE_TEST_SUITE_P(show_many, ltx_cases, testing::ValuesIn(SHOW_MANY_CASES), case_name);
INSTANTIATE_TEST_SUITE_P(files, ltx_cases, testing::ValuesIn(FILES_CASES), case_name);
INSTANTIATE_TEST_SUITE_P(missing, ltx_cases, testing::ValuesIn(MISSING_CASES), case_name);
INSTANTIATE_TEST_SUITE_P(condlist, ltx_cases, testing::ValuesIn(CONDLIST_CASES), case_name);
// One case, but a large one. PrintTo in the shared header writes just the name of a case, which
// keeps the big file out of the parameter's printed form.
INSTANTIATE_TEST_SUITE_P(order, ltx_cases, testing::ValuesIn(ORDER_CASES), case_name);
INSTANTIATE_TEST_SUITE_P(bytes, ltx_cases, testing::ValuesIn(BYTES_CASES), case_name);

// A path that --where prints is one that the ltx command takes back, whatever the
// include line wrote: its separators and its case.
TEST(ltx_where, names_a_file_that_loads_again) {
    // One folder serves both runs, since the second has to open the file that the first one named.
    scratch_t scratch;
    scratch.write("cfg/a.ltx", "#include \"Items\\weapons\\w.ltx\"\n");
    scratch.write("cfg/items/weapons/w.ltx", "; w\n[w]\nk = 7\n");
    const tool_run_t where = run_program(scratch, AMMO_LTX_PATH, {"sections", "--where", "cfg/a.ltx"}, {}, "ltx");
    // ASSERT and not EXPECT, because everything below takes the output of this run apart, which
    // makes no sense after a failed load.
    ASSERT_EQ(where.status, 0);
    // Cutting at the first CR or LF takes off either kind of line end; a CR left behind would
    // become part of the line number's text. Without a line end the whole output is taken.
    const std::string line = where.out.substr(0, where.out.find_first_of("\r\n"));
    // Checks that the line begins with the name and one blank, which also proves that it has the
    // two characters skipped below.
    ASSERT_EQ(line.compare(0, 2, "w "), 0) << line;
    // The last colon is the one before the line number; searching from the front could stop at a
    // colon inside the path, such as the one after a drive letter.
    const size_t colon = line.rfind(':');
    // Compares everything from the colon on, so text after the number fails too.
    EXPECT_EQ(line.substr(colon), ":2");
    // The path starts at index 2, so its length is the colon's index less 2. In "w
    // cfg/items/weapons/w.ltx:2" the colon is at 25, which leaves the 23 characters of
    // cfg/items/weapons/w.ltx.
    const std::string path = line.substr(2, colon - 2);
    // The path is handed back unchanged and names the included file itself, not cfg/a.ltx. The
    // section is thus found just when the path opens from the folder the command runs in, without
    // the help of an include.
    const tool_run_t get = run_program(scratch, AMMO_LTX_PATH, {"get", "w", "k", path}, {}, "ltx");
    // The path is added to the message because it is read from output and appears nowhere else in
    // a failure.
    EXPECT_EQ(get.status, 0) << path;
    EXPECT_EQ(get.out, as_written("7\n"));
    // Nothing on standard error means that the file loaded without a complaint, and not merely
    // that the value was found.
    EXPECT_EQ(get.err, "");
}

#ifndef _WIN32
// An answer that cannot be written is no answer: status 2, and the reason on standard
// error. /dev/full takes no byte.
TEST(ltx_output, that_cannot_be_written_ends_with_status_2_and_says_why) {
    // One command for each kind of answer: a list, JSON, a single value and the help text, which
    // reads no file. All four would end with status 0 if their output could be written.
    const std::vector<std::string> commands[] = {
        {"sections", "a.ltx"}, {"show", "--json", "s", "a.ltx"}, {"get", "s", "k", "a.ltx"}, {"--help"}};
    for (const std::vector<std::string>& args : commands) {
        // Names the command in a failure; for the last row that is --help, the first word of its
        // arguments.
        SCOPED_TRACE(args[0]);
        scratch_t scratch;
        // The answers made from this file are short: "s" or "1" and a newline. Where output is
        // buffered, so few bytes reach the device no earlier than the flush, which makes a check
        // of the single writes insufficient to pass here.
        scratch.write("a.ltx", "[s]\nk = 1\n");
        run_options_t options;
        // Standard output goes straight to the device, so there is no captured answer to compare;
        // the status and standard error carry the whole result.
        options.stdout_path = "/dev/full";
        const tool_run_t run = run_program(scratch, AMMO_LTX_PATH, args, options, "ltx");
        // The same status as for a failed load, so a script that goes by the status does not take
        // a lost answer for a given one, not even for --help.
        EXPECT_EQ(run.status, 2);
        // The comparison is exact, so the reason must be told once and with no other message
        // beside it. Its end is the system's text for ENOSPC, the error with which /dev/full
        // answers a write.
        EXPECT_EQ(run.err, "ERROR: cannot write the answerNo space left on device\n");
    }
}
#endif

} // namespace
