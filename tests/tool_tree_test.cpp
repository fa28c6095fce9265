// End-to-end tests of a whole tree rewritten from its root, --tree, and put back with
// --restore --tree, on the bundled examples: root.ltx includes every file of configs/,
// two of which are called ammo_base.ltx.
#include "native_paths.h"
#include "text_mode.h"
#include "tool_harness.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using files_t = std::map<std::string, std::string>;

// Ends the expected output of both usage-error cases, after their own ERROR line.
const std::string USAGE = "USAGE: ammo_adjust file1 [file2 ...]\n";
// Comes last in the output of each dry-run case, after the summary, the NOTE or the Restoring
// lines. Those earlier lines match a real run, so this line is how the two are told apart.
const std::string DONE = "Dry run: no file was changed\n";

// Every file the root loads, in load order: naming them all with the root as context is
// what a tree run saves a modder.
const std::vector<std::string> TREE = {"root.ltx", "configs/ammo_rifle.ltx", "configs/weapons/ammo_base.ltx",
                                       "configs/ammo_pistol.ltx", "configs/shotguns/ammo_base.ltx",
                                       "configs/grenades.ltx", "configs/weather.ltx"};

// What a tree run over the examples prints: only the four files that change are named.
std::string run_out() {
    // The expected text is traced by key: k_impulse grows by 1.5, k_dist by 1.1, k_disp shrinks by
    // 0.9, and k_hit grows by 1.25 except in ammo_marksman, where 1.8 becomes 1.8750. The summary
    // must agree with the lines above it: 6 + 5 + 5 + 2 Changing lines give 18 values, spread over
    // 3 + 2 + 2 + 1 = 8 sections. A changed example file means changing both.
    return "Modifying " + native("configs/ammo_rifle.ltx") + "\n"
           "Changing [ammo_rifle_fmj]->k_hit from 1.1000 to 1.3750\n"
           "Changing [ammo_rifle_fmj]->k_impulse from 1.2000 to 1.8000\n"
           "Changing [ammo_rifle_ap]->k_hit from 0.9500 to 1.1875\n"
           "Changing [ammo_marksman]->k_dist from 1.3000 to 1.4300\n"
           "Changing [ammo_marksman]->k_hit from 1.8000 to 1.8750\n"
           "Changing [ammo_marksman]->k_impulse from 2.0000 to 3.0000\n"
           "Modifying " + native("configs/weapons/ammo_base.ltx") + "\n"
           "Changing [ammo_base]->k_dist from 1.0000 to 1.1000\n"
           "Changing [ammo_base]->k_disp from 1.0000 to 0.9000\n"
           "Changing [ammo_base]->k_hit from 1.0000 to 1.2500\n"
           "Changing [ammo_base]->k_impulse from 1.0000 to 1.5000\n"
           "Changing [ammo_buck_base]->k_disp from 3.5000 to 3.1500\n"
           "Modifying " + native("configs/ammo_pistol.ltx") + "\n"
           "Changing [ammo_pistol_fmj]->k_dist from 0.9000 to 0.9900\n"
           "Changing [ammo_pistol_fmj]->k_hit from 0.8000 to 1.0000\n"
           "Changing [ammo_shotgun_buck]->k_disp from 3.5000 to 3.1500\n"
           "Changing [ammo_shotgun_buck]->k_hit from 0.9000 to 1.1250\n"
           "Changing [ammo_shotgun_buck]->k_impulse from 1.0000 to 1.5000\n"
           "Modifying " + native("configs/shotguns/ammo_base.ltx") + "\n"
           "Changing [ammo_slug]->k_disp from 0.8000 to 0.7200\n"
           "Changing [ammo_slug]->k_hit from 2.5000 to 3.1250\n"
           "Changed 18 values in 8 sections of 4 files\n"
           "NOTE: left alone: 1 section of class WEAPON that set these keys; "
           "add WEAPON to classes in [setting_scope] to scale them\n";
}

// The same four files as in run_out, in the same order, since a file gets a backup when a run
// rewrites it.
std::string restore_out() {
    return "Restoring " + native("configs/ammo_rifle.ltx") + "\n" +
           "Restoring " + native("configs/weapons/ammo_base.ltx") + "\n" +
           "Restoring " + native("configs/ammo_pistol.ltx") + "\n" +
           "Restoring " + native("configs/shotguns/ammo_base.ltx") + "\n";
}

// How the folder ends.
enum class ends_t { as_copied, as_run };

// Cases fill this struct by position, so a new field or a new order has to be carried through each
// entry of cases().
struct tree_case_t {
    const char* name;
    bool run_first;                // a tree run over the copy comes first
    // The arguments of the run under test; the earlier run asked for by run_first has its own
    // fixed arguments.
    std::vector<std::string> args;
    int status;
    std::string out;               // as on Linux: as_written makes the line ends
    // Covers the whole folder, backups included: as_copied after a restore also means that no
    // backup stays behind.
    ends_t ends;
};

// The files go after the options in `args`. With {"--context", "root.ltx"} the root therefore
// appears twice: once as the value of the option and once as the first of the seven named files.
std::vector<std::string> with_tree(std::vector<std::string> args) {
    args.insert(args.end(), TREE.begin(), TREE.end());
    return args;
}

// Each entry states output, status and final folder together, so an error case also proves that
// nothing was written. The names go through test_name_of to become test names, and googletest
// demands that those differ within a suite.
std::vector<tree_case_t> cases() {
    // In the restore by name, seven files are named and four have a backup, which leaves the 3 of
    // its NOTE. That run prints bare names, so ammo_base appears twice, where restore_out has two
    // distinct paths.
    return {
        {"a tree run rewrites the files that change and names only them, by path",
         false, {"--tree", "root.ltx"}, 0, run_out(), ends_t::as_run},

        {"a dry run of a tree prints what the run prints and changes nothing",
         false, {"--dry-run", "--tree=root.ltx"}, 0, run_out() + DONE, ends_t::as_copied},

        {"a dry run over a tree run names no file, since nothing is left to change",
         true, {"--dry-run", "--tree", "root.ltx"}, 0,
         "Changed 0 values in 0 sections of 0 files\n"
         "NOTE: left alone: 1 section of class WEAPON that set these keys; "
         "add WEAPON to classes in [setting_scope] to scale them\n" + DONE,
         ends_t::as_run},

        {"the restore of a tree puts back each file that has a backup",
         true, {"--restore", "--tree", "root.ltx"}, 0, restore_out(), ends_t::as_copied},

        {"a dry run of the restore of a tree changes nothing",
         true, {"--dry-run", "--restore", "--tree", "root.ltx"}, 0, restore_out() + DONE, ends_t::as_run},

        {"the restore of a tree that has no backup at all is an error",
         false, {"--restore", "--tree", "root.ltx"}, 1, "ERROR: no backup for any file of root.ltx\n",
         ends_t::as_copied},

        {"the restore of every file of a tree run by name counts those left as they are",
         true, with_tree({"--restore"}), 0,
         "Restoring ammo_rifle\nRestoring ammo_base\nRestoring ammo_pistol\nRestoring ammo_base\n"
         "NOTE: 3 named files have no backup and are left as they are\n",
         ends_t::as_copied},

        {"a tree with files named as well is a usage error",
         false, {"--tree", "root.ltx", "configs/ammo_rifle.ltx"}, 1,
         "ERROR: '--tree' takes no files; name files with '--context' instead\n" + USAGE, ends_t::as_copied},

        {"a tree without a root is a usage error",
         false, {"--tree"}, 1, "ERROR: option '--tree' needs a file\n" + USAGE, ends_t::as_copied},

        {"a root named twice stops the run before anything is loaded",
         false, {"--tree", "root.ltx", "--tree", "./root.ltx"}, 1,
         "ERROR: 'root.ltx' and './root.ltx' are the same file\n", ends_t::as_copied},

        {"a root named twice stops the restore",
         true, {"--restore", "--tree", "root.ltx", "--tree", "./root.ltx"}, 1,
         "ERROR: 'root.ltx' and './root.ltx' are the same file\n", ends_t::as_run},
    };
}

// Googletest finds this through argument-dependent lookup, so it has to stay in the namespace of
// tree_case_t. Without it a failure would show the raw bytes of the struct.
void PrintTo(const tree_case_t& c, std::ostream* os) { *os << c.name; }

class tree_cases : public testing::TestWithParam<tree_case_t> {};

// The examples as copied and as a tree run leaves them.
files_t copied_files() {
    // The result holds the contents by value, so it stays usable after the scratch folder object
    // is gone.
    scratch_t scratch;
    scratch.copy_from(AMMO_EXAMPLES);
    return scratch.files();
}

files_t run_files() {
    scratch_t scratch;
    scratch.copy_from(AMMO_EXAMPLES);
    // EXPECT rather than ASSERT: a failing ASSERT does a plain return, which does not compile in a
    // function that returns a value.
    EXPECT_EQ(run_tool(scratch, {"--tree", "root.ltx"}).status, 0);
    return scratch.files();
}

TEST_P(tree_cases, prints_and_leaves_exactly_what_is_expected) {
    const tree_case_t& c = GetParam();
    scratch_t scratch;
    scratch.copy_from(AMMO_EXAMPLES);
    if (c.run_first) {
        // Stops here on failure, since a restore or a second run would otherwise be judged on a
        // folder that was never rewritten.
        ASSERT_EQ(run_tool(scratch, {"--tree", "root.ltx"}).status, 0);
    }

    const tool_run_t run = run_tool(scratch, c.args);

    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, as_written(c.out));
    // Holds for the failing cases too: their ERROR lines are expected in run.out.
    EXPECT_EQ(run.err, "");
    // The expected folder is built afresh by the same copy, and for as_run by one tree run. A case
    // with run_first that ends as_run thus shows that its second command altered nothing. The
    // exact bytes of a rewritten file are spelled out in the small cases below.
    EXPECT_EQ(scratch.files(), c.ends == ends_t::as_run ? run_files() : copied_files());
}

INSTANTIATE_TEST_SUITE_P(e2e, tree_cases, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<tree_case_t>& info) { return test_name_of(info.param.name); });

// The lines of `text` that begin with `start`.
std::string lines_starting(const std::string& text, const std::string& start) {
    std::istringstream in(text);
    std::string kept;
    // rfind with position 0 can match only at the start of the line, so `start` further along does
    // not count. Each kept line gets a newline back, even a last one that had none.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) kept += line + "\n";
    return kept;
}

TEST(tree, a_tree_run_gives_what_naming_every_file_it_loads_with_the_root_as_context_gives) {
    scratch_t tree, named;
    tree.copy_from(AMMO_EXAMPLES);
    named.copy_from(AMMO_EXAMPLES);

    const tool_run_t by_tree = run_tool(tree, {"--tree", "root.ltx"});
    // Here the root is both the context and a named file, the way a modder would have to spell out
    // what --tree does.
    const tool_run_t by_name = run_tool(named, with_tree({"--context", "root.ltx"}));

    ASSERT_EQ(by_tree.status, 0);
    ASSERT_EQ(by_name.status, 0);
    EXPECT_EQ(tree.files(), named.files());
    // Guards the comparison above, which two runs that did nothing would also pass.
    EXPECT_NE(tree.files(), copied_files());
    // Modifying lines are left out of the comparison because they differ by design: a path in the
    // tree run, a bare name in the other.
    EXPECT_EQ(lines_starting(by_tree.out, "Changing"), lines_starting(by_name.out, "Changing"));
    EXPECT_EQ(lines_starting(by_tree.out, "Changed"), lines_starting(by_name.out, "Changed"));
    // Named, the two ammo_base.ltx share one line each; the tree tells them apart.
    EXPECT_EQ(lines_starting(by_name.out, "Modifying ammo_base").size(), 2 * as_written("Modifying ammo_base\n").size());
}

// A small tree of its own, beside a context file that defines the parent of its section.
struct small_case_t {
    const char* name;
    std::vector<std::string> args;
    int status;
    // Paths are written with forward slashes here; the test passes them through with_loaded_paths.
    std::string out;
    // The complete folder, so a new backup must be listed and an untouched file must still be
    // there.
    files_t after;
};

const std::string CONFIG = "[setting_multipliers]\nk_hit = 1.5\n";
// Its k_hit shows whether the file was treated as part of a tree: 2 becomes 3.0000 when it is a
// root and stays 2 when it is context.
const std::string PARENT = "[ammo_parent]\nclass = AMMO\nk_hit = 2\n";
// Does not include parent.ltx, so ammo_a finds its parent only if the command line brings that
// file in, as context or as an earlier root.
const std::string ROOT = "#include \"mod/a.ltx\"\n#include \"mod/kit.ltx\"\n";
// Has no class line, so its class must come from ammo_parent.
const std::string A_OLD = "[ammo_a]:ammo_parent\nk_hit = 1\n";
// 1 * 1.5 gives 1.5000, and the former value is kept beside it under old_k_hit.
const std::string A_NEW = "[ammo_a]:ammo_parent\nk_hit = 1.5000\nold_k_hit       = 1.0000\n";
// Sets a key that has a multiplier but is of class ITEM, which makes it the one section counted in
// the NOTE.
const std::string KIT = "[kit]\nclass = ITEM\nk_hit = 4\n";
// Built from the strings above, which must stay defined before it: globals of one source file are
// initialised in order of definition.
const files_t SMALL = {{"ammo_adjust.ltx", CONFIG}, {"parent.ltx", PARENT}, {"r.ltx", ROOT},
                       {"mod/a.ltx", A_OLD}, {"mod/kit.ltx", KIT}};

// Entries of `changes` replace or add files but cannot remove one. With a new mod/a.ltx and its
// .bak, the five files of SMALL become six.
files_t small_with(const files_t& changes) {
    files_t files = SMALL;
    for (const auto& [name, bytes] : changes) files[name] = bytes;
    return files;
}

void PrintTo(const small_case_t& c, std::ostream* os) { *os << c.name; }

// `out` with the path of each "Modifying PATH" line as the loader opened it (loaded).
std::string with_loaded_paths(const std::string& out) {
    std::string result;
    for (size_t at = 0; at < out.size();) {
        // find gives npos when the last line has no newline; min turns that into the end of the
        // text.
        const size_t end = std::min(out.find('\n', at), out.size());
        std::string line = out.substr(at, end - at);
        // "Modifying " is 10 characters long, so the path starts at index 10. Other lines pass
        // through unchanged.
        if (line.compare(0, 10, "Modifying ") == 0) line = "Modifying " + native(line.substr(10));
        result += line;
        if (end < out.size()) result += '\n';
        // Steps over the newline; after a last line without one, `at` lands past the size and the
        // loop ends.
        at = end + 1;
    }
    return result;
}

class small_tree_cases : public testing::TestWithParam<small_case_t> {};

// As context, r.ltx brings neither changes nor the NOTE about ITEM. As roots, mod/a.ltx is reached
// twice, through r.ltx and by itself, and its k_hit must still go from 1 to 1.5000, not on to
// 2.25. The missing parent prints an ERROR line, yet the status is 0 and no backup appears.
std::vector<small_case_t> small_cases() {
    return {
        {"a context file gives the tree its parents and is never rewritten",
         {"--context", "parent.ltx", "--tree", "r.ltx"}, 0,
         "Modifying mod/a.ltx\nChanging [ammo_a]->k_hit from 1.0000 to 1.5000\n"
         "Changed 1 value in 1 section of 1 file\n"
         "NOTE: left alone: 1 section of class ITEM that set these keys; "
         "add ITEM to classes in [setting_scope] to scale them\n",
         small_with({{"mod/a.ltx", A_NEW}, {"mod/a.ltx.bak", A_OLD}})},

        {"a root that a context file loaded is not loaded again, and none of its files is rewritten",
         {"--context", "parent.ltx", "--context", "r.ltx", "--tree", "r.ltx"}, 0,
         "Changed 0 values in 0 sections of 0 files\n", SMALL},

        {"two roots are loaded in order and each of their files is rewritten once",
         {"--tree", "parent.ltx", "--tree", "r.ltx", "--tree", "mod/a.ltx"}, 0,
         "Modifying parent.ltx\nChanging [ammo_parent]->k_hit from 2.0000 to 3.0000\n"
         "Modifying mod/a.ltx\nChanging [ammo_a]->k_hit from 1.0000 to 1.5000\n"
         "Changed 2 values in 2 sections of 2 files\n"
         "NOTE: left alone: 1 section of class ITEM that set these keys; "
         "add ITEM to classes in [setting_scope] to scale them\n",
         small_with({{"parent.ltx", "[ammo_parent]\nclass = AMMO\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
                     {"parent.ltx.bak", PARENT}, {"mod/a.ltx", A_NEW}, {"mod/a.ltx.bak", A_OLD}})},

        {"a file whose section lacks its parent is named for its warning, and left as it is",
         {"--tree", "r.ltx"}, 0,
         "ERROR: 'ammo_a' inherits from unknown section 'ammo_parent'\n"
         "Modifying mod/a.ltx\n"
         "WARNING: [ammo_a] left unchanged: it has no class line and inherits from a section that is not loaded\n"
         "Changed 0 values in 0 sections of 0 files\n"
         "NOTE: left alone: 1 section of class ITEM that set these keys; "
         "add ITEM to classes in [setting_scope] to scale them\n",
         SMALL},
    };
}

TEST_P(small_tree_cases, prints_and_leaves_exactly_what_is_expected) {
    const small_case_t& c = GetParam();
    scratch_t scratch;
    for (const auto& [name, bytes] : SMALL) scratch.write(name, bytes);

    const tool_run_t run = run_tool(scratch, c.args);

    EXPECT_EQ(run.status, c.status);
    // Paths are converted first, while each line still ends in a plain '\n', the only line end
    // with_loaded_paths splits at.
    EXPECT_EQ(run.out, as_written(with_loaded_paths(c.out)));
    EXPECT_EQ(scratch.files(), c.after);
}

INSTANTIATE_TEST_SUITE_P(e2e, small_tree_cases, testing::ValuesIn(small_cases()),
                         [](const testing::TestParamInfo<small_case_t>& info) { return test_name_of(info.param.name); });

} // namespace
