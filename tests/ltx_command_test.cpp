// End-to-end tests of the ltx command: the built program on real files in a scratch
// folder, checking its exit status and every byte it prints on both streams.
#include "args.h"
#include "text_mode.h"
#include "tool_harness.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using files_t = std::map<std::string, std::string>;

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

const std::string USAGE = LTX_USAGE;
const std::string NO_FILE = "No such file or directory\n";

struct ltx_case_t {
    const char* name;
    files_t files;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err = "";
};

const ltx_case_t CASES[] = {
    {"show names the section whose own line holds each inherited value",
     {{"tree.ltx", TREE}},
     {"show", "leaf", "tree.ltx"},
     0,
     "[leaf]:mid,other\n"
     "class = AMMO  ; from root\n"
     "a = 8\n"
     "b = 3  ; from mid\n"
     "flag  ; from root\n"
     "x = 9  ; from other\n"
     "c = 5  ; from other\n"
     "e  ; from other\n"
     "d = 6\n"},
    {"show follows the last parent's line to where it is set",
     {{"tree.ltx", TREE}},
     {"show", "leaf2", "tree.ltx"},
     0,
     "[leaf2]:other,mid\n"
     "c = 4  ; from mid\n"
     "e  ; from other\n"
     "x = 0  ; from root\n"
     "class = AMMO  ; from root\n"
     "a = 1  ; from root\n"
     "b = 3  ; from mid\n"
     "flag  ; from root\n"},
    {"show as JSON names the section itself for its own lines",
     {{"tree.ltx", TREE}},
     {"show", "--json", "leaf", "tree.ltx"},
     0,
     "{\"section\":\"leaf\",\"parents\":[\"mid\",\"other\"],\"lines\":["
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
     "{\"section\":\"s\",\"parents\":[\"caf\\udce9\"],\"lines\":["
     "{\"name\":\"n\\udce9\",\"value\":\"\\udce9t\\udce9 \xc3\xa9 "
     "\\\"q\\\"\",\"from\":\"caf\\udce9\"}]}\n"},
    {"show of a section without parents or lines prints its header alone",
     {{"a.ltx", "[s]\n"}},
     {"show", "s", "a.ltx"},
     0,
     "[s]\n"},
    {"a parent that is not loaded is left out of the header and reported on standard error",
     {{"a.ltx", "[s]:zz\nk = 1\n"}},
     {"show", "s", "a.ltx"},
     0,
     "[s]\nk = 1\n",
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
     "ERROR: duplicate section 's' found while loading a.ltx\nError loading a.ltx\n"},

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
     "{\"section\":\"s\",\"parents\":[],\"lines\":[{\"name\":\"k\",\"value\":\"1\",\"from\":\"s\"}]"
     "}\n"},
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

void PrintTo(const ltx_case_t& c, std::ostream* os) {
    *os << c.name;
}

class ltx_cases : public testing::TestWithParam<ltx_case_t> {};

TEST_P(ltx_cases, prints_exactly_the_answer_and_its_status) {
    const ltx_case_t& c = GetParam();
    scratch_t scratch;
    for (const auto& [name, bytes] : c.files)
        scratch.write(name, bytes);
    const tool_run_t run = run_program(scratch, AMMO_LTX_PATH, c.args, {}, "ltx");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, as_written(c.out));
    EXPECT_EQ(run.err, as_written(c.err));
}

std::string case_name(const testing::TestParamInfo<ltx_case_t>& info) {
    return test_name_of(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(e2e, ltx_cases, testing::ValuesIn(CASES), case_name);

#ifndef _WIN32
// An answer that cannot be written is no answer: status 2, and the reason on standard
// error. /dev/full takes no byte.
TEST(ltx_output, that_cannot_be_written_ends_with_status_2_and_says_why) {
    const std::vector<std::string> commands[] = {
        {"sections", "a.ltx"}, {"show", "--json", "s", "a.ltx"}, {"get", "s", "k", "a.ltx"}, {"--help"}};
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args[0]);
        scratch_t scratch;
        scratch.write("a.ltx", "[s]\nk = 1\n");
        run_options_t options;
        options.stdout_path = "/dev/full";
        const tool_run_t run = run_program(scratch, AMMO_LTX_PATH, args, options, "ltx");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "ERROR: cannot write the answerNo space left on device\n");
    }
}
#endif

} // namespace
