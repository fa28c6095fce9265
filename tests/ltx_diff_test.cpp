// End-to-end tests of ltx diff: two trees on real files in a scratch folder, each row,
// filter and status exactly; and --backups after a real run of ammo_adjust on the
// examples, which must list the run's changes as the game reads them, and nothing else.
#include "args.h"
#include "ltx_cases.h"
#include "native_paths.h"
#include "text_mode.h"
#include "tool_harness.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string NO_FILE = "No such file or directory\n";

// Two trees: a parent in a file of its own whose k_ap changes, an own change in [a],
// [b] gaining a parent and a line and losing one, [gone] removed, [fresh] added, and a
// weapon beside the ammunition for the filters.
const files_t TREES = {
    {"old/base.ltx", "[base]\nclass = AMMO\nk_hit = 1\nk_ap = 0.1\n"},
    {"old/root.ltx", "#include \"base.ltx\"\n"
                     "[mark]\ntracer = on\n"
                     "[a]:base\nk_hit = 2\n"
                     "[b]:base\nk_old = 4\n"
                     "[gone]:base\n"
                     "[w]\nclass = WEAPON\nk_hit = 5\n"},
    {"new/base.ltx", "[base]\nclass = AMMO\nk_hit = 1\nk_ap = 0.2\n"},
    {"new/root.ltx", "#include \"base.ltx\"\n"
                     "[mark]\ntracer = on\n"
                     "[a]:base\nk_hit = 3\n"
                     "[b]:base,mark\nk_new = 7\n"
                     "[w]\nclass = WEAPON\nk_hit = 6\n"
                     "[fresh]:base\n"},
};

const std::vector<std::string> OLD_NEW = {"old/root.ltx", "new/root.ltx"};

std::vector<std::string> diff_args(std::vector<std::string> options) {
    options.insert(options.begin(), "diff");
    options.insert(options.end(), OLD_NEW.begin(), OLD_NEW.end());
    return options;
}

const std::string B_ROWS = "[b] parents: base -> base, mark\n"
                           "[b] k_ap: 0.1 -> 0.2  ; from base\n"
                           "[b] +tracer = on  ; from mark\n"
                           "[b] +k_new = 7\n"
                           "[b] -k_old = 4\n";

const ltx_case_t DIFF_CASES[] = {
    {"every kind of row in new load order then the sections only old has",
     TREES,
     diff_args({}),
     1,
     "[base] k_ap: 0.1 -> 0.2\n"
     "[a] k_hit: 2 -> 3\n"
     "[a] k_ap: 0.1 -> 0.2  ; from base\n" +
         B_ROWS +
         "[w] k_hit: 5 -> 6\n"
         "+[fresh] " +
         native("new/root.ltx") + ":11\n-[gone] " + native("old/root.ltx") + ":8\n"},
    {"class keeps the sections of that class", TREES, diff_args({"--class", "WEAPON"}), 1,
     "[w] k_hit: 5 -> 6\n"},
    {"has keeps a section that holds the line on the old side alone",
     TREES,
     diff_args({"--has", "k_old"}),
     1,
     B_ROWS},
    {"a filter that no section passes lists nothing", TREES, diff_args({"--class", "NONE"}), 0,
     ""},
    {"keys keeps the lines named and the rows of sections",
     TREES,
     diff_args({"--keys", "k_hit,,k_new"}),
     1,
     "[a] k_hit: 2 -> 3\n"
     "[b] parents: base -> base, mark\n"
     "[b] +k_new = 7\n"
     "[w] k_hit: 5 -> 6\n"
     "+[fresh] " +
         native("new/root.ltx") + ":11\n-[gone] " + native("old/root.ltx") + ":8\n"},
    {"json rows with null where a side has none",
     TREES,
     diff_args({"--json", "--keys", "k_ap,tracer,k_old"}),
     1,
     "[{\"section\":\"base\",\"key\":\"k_ap\",\"old\":\"0.1\",\"new\":\"0.2\",\"from\":null,"
     "\"file\":\"" + native_json("new/base.ltx") + "\",\"line\":1},"
     "{\"section\":\"a\",\"key\":\"k_ap\",\"old\":\"0.1\",\"new\":\"0.2\",\"from\":\"base\","
     "\"file\":\"" + native_json("new/root.ltx") + "\",\"line\":4},"
     "{\"section\":\"b\",\"key\":null,\"old\":\"base\",\"new\":\"base, mark\",\"from\":null,"
     "\"file\":\"" + native_json("new/root.ltx") + "\",\"line\":6},"
     "{\"section\":\"b\",\"key\":\"k_ap\",\"old\":\"0.1\",\"new\":\"0.2\",\"from\":\"base\","
     "\"file\":\"" + native_json("new/root.ltx") + "\",\"line\":6},"
     "{\"section\":\"b\",\"key\":\"tracer\",\"old\":null,\"new\":\"on\",\"from\":\"mark\","
     "\"file\":\"" + native_json("new/root.ltx") + "\",\"line\":6},"
     "{\"section\":\"b\",\"key\":\"k_old\",\"old\":\"4\",\"new\":null,\"from\":null,"
     "\"file\":\"" + native_json("new/root.ltx") + "\",\"line\":6},"
     "{\"section\":\"fresh\",\"key\":null,\"old\":null,\"new\":\"base\",\"from\":null,"
     "\"file\":\"" + native_json("new/root.ltx") + "\",\"line\":11},"
     "{\"section\":\"gone\",\"key\":null,\"old\":\"base\",\"new\":null,\"from\":null,"
     "\"file\":\"" + native_json("old/root.ltx") + "\",\"line\":8}]\n"},
    {"json of no difference is an empty array",
     TREES,
     {"diff", "--json", "new/root.ltx", "new/root.ltx"},
     0,
     "[]\n"},
    {"a tree against itself differs in nothing", TREES, {"diff", "old/root.ltx", "old/root.ltx"},
     0, ""},
    {"values compare as bytes: a trailing zero and a case differ",
     {{"a.ltx", "[s]\nk = 1\nname = Ab\nflag\n"}, {"b.ltx", "[s]\nk = 1.0\nname = ab\nflag = 1\n"}},
     {"diff", "a.ltx", "b.ltx"},
     1,
     "[s] k: 1 -> 1.0\n[s] name: Ab -> ab\n[s] flag:  -> 1\n"},
    {"parents that go away entirely read as -",
     {{"a.ltx", "[p]\n[s]:p\n"}, {"b.ltx", "[p]\n[s]\n"}},
     {"diff", "a.ltx", "b.ltx"},
     1,
     "[s] parents: p -> -\n"},
    {"an old file that fails to load is trouble",
     TREES,
     {"diff", "none.ltx", "new/root.ltx"},
     2,
     "",
     "Error opening file 'none.ltx'" + NO_FILE + "Error loading none.ltx\n"},
    {"a new file that fails to load is trouble",
     TREES,
     {"diff", "old/root.ltx", "none.ltx"},
     2,
     "",
     "Error opening file 'none.ltx'" + NO_FILE + "Error loading none.ltx\n"},
    {"one file without backups is a usage error",
     TREES,
     {"diff", "new/root.ltx"},
     2,
     "",
     std::string("ERROR: 'diff' needs OLD and NEW, two files, or --backups\n") + LTX_USAGE},
};

INSTANTIATE_TEST_SUITE_P(diff, ltx_cases, testing::ValuesIn(DIFF_CASES), case_name);

// A named file and an include with backups, and an include without one: the old side
// reads each backup in place of its file, and the rows name the files themselves.
const files_t BACKED_UP = {
    {"root.ltx", "#include \"sub/a.ltx\"\n#include \"sub/c.ltx\"\n[r]\nk = 2\n"},
    {"root.ltx.bak", "#include \"sub/a.ltx\"\n#include \"sub/c.ltx\"\n[r]\nk = 1\n"},
    {"sub/a.ltx", "[a]\nk = 20\n"},
    {"sub/a.ltx.bak", "[a]\nk = 10\n[old_only]\n"},
    {"sub/c.ltx", "[c]:a\n"},
};

const ltx_case_t BACKUPS_CASES[] = {
    {"backups of the named file and of an include, inherited in a file without one",
     BACKED_UP,
     {"diff", "--backups", "root.ltx"},
     1,
     "[a] k: 10 -> 20\n[c] k: 10 -> 20  ; from a\n[r] k: 1 -> 2\n-[old_only] " +
         native("sub/a.ltx") + ":3\n"},
    {"files without backups differ in nothing",
     {{"a.ltx", "[a]\nk = 1\n"}},
     {"diff", "--backups", "a.ltx"},
     0,
     ""},
};

INSTANTIATE_TEST_SUITE_P(backups, ltx_cases, testing::ValuesIn(BACKUPS_CASES), case_name);

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.empty() || line.back() != '\r' ? line : line.substr(0, line.size() - 1));
    return lines;
}

// After a run on the examples, diff --backups lists each value the run changed as its
// "Changing" line says, each section that inherits one of them, and the old_ lines the
// run added; nothing else.
TEST(diff_backups, after_a_run_on_the_examples_lists_what_the_run_changed) {
    scratch_t scratch;
    scratch.copy_from(AMMO_EXAMPLES);
    const tool_run_t run = run_tool(scratch, {"--tree", "root.ltx"});
    ASSERT_EQ(run.status, 0);
    const tool_run_t diff = run_program(scratch, AMMO_LTX_PATH, {"diff", "--backups", "root.ltx"},
                                        {}, "ltx");
    EXPECT_EQ(diff.status, 1);
    EXPECT_EQ(diff.err, "");

    // "Changing [S]->K from A to B" for each own change: "[S] K: ... -> B" must match it.
    const std::regex changing(R"(Changing \[([^\]]+)\]->(\S+) from \S+ to (\S+))");
    std::set<std::string> changed;
    for (const std::string& line : lines_of(run.out)) {
        std::smatch m;
        if (std::regex_match(line, m, changing))
            changed.insert("[" + m[1].str() + "] " + m[2].str() + " -> " + m[3].str());
    }
    ASSERT_FALSE(changed.empty());
    const std::regex value_row(R"((\[[^\]]+\]) (\S+): \S+ -> (\S+)(  ; from (\S+))?)");
    const std::regex old_row(R"(\[[^\]]+\] \+old_\S+ = \S+(  ; from \S+)?)");
    std::set<std::string> own;
    std::set<std::string> inherited_from;
    for (const std::string& line : lines_of(diff.out)) {
        SCOPED_TRACE(line);
        std::smatch m;
        if (std::regex_match(line, old_row))
            continue;
        ASSERT_TRUE(std::regex_match(line, m, value_row));
        const std::string row = m[1].str() + " " + m[2].str() + " -> " + m[3].str();
        if (m[4].matched)
            inherited_from.insert("[" + m[5].str() + "] " + m[2].str() + " -> " + m[3].str());
        else
            own.insert(row);
    }
    EXPECT_EQ(own, changed);
    // Each inherited row carries a value that the run changed in the section it names.
    for (const std::string& row : inherited_from)
        EXPECT_EQ(changed.count(row), 1u) << row;
    // The base's k_hit reaches sections that the run never named.
    EXPECT_NE(diff.out.find("[ammo_rifle_fmj] k_dist: 1 -> 1.1000  ; from ammo_base"),
              std::string::npos);
}

} // namespace
