// End-to-end tests of the dry run: the real ammo_adjust with --dry-run prints what a run
// would print and leaves every byte and every modification time of the folder as it was.
#include "text_mode.h"
#include "tool_cases.h"
#include "tool_harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using times_t = std::map<std::string, fs::file_time_type>;

// Checks the dry run from two sides: against a real run on a second copy of the example files, and
// against exact texts for the small cases of a table. Both sides follow the same order: fill the
// folder, set the files' times back with age_all, run the tool, then compare with times_of.
// Writing to the folder after age_all would spoil the comparison. DONE is the one line that a dry
// run prints beyond what a real run does.
const std::string DONE = "Dry run: no file was changed\n";

// Compared as a whole, the map also shows an entry that was added or removed, not only one that
// was touched.
times_t times_of(const scratch_t& scratch) {
    times_t times;
    for (const auto& entry : fs::recursive_directory_iterator(scratch.dir))
        times[fs::relative(entry.path(), scratch.dir).generic_string()] = entry.last_write_time();
    // The iterator does not visit the folder it starts from. Its own time is needed too, as a
    // temporary file made and removed at the top would leave no other trace.
    times["."] = fs::last_write_time(scratch.dir);
    return times;
}

// Every entry of the folder, folders included, with its modification time, after setting
// those of the files to one moment long ago, so that any change shows. (Folders keep
// theirs: Windows sets no folder's time through a path.)
times_t age_all(const scratch_t& scratch) {
    // 24 * 400 hours is 400 days, so a write during the run cannot fall within the clock's
    // resolution of the old time.
    const fs::file_time_type long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    for (const auto& entry : fs::recursive_directory_iterator(scratch.dir))
        if (entry.is_regular_file()) fs::last_write_time(entry.path(), long_ago);
    // The times are read back instead of assumed, because a file system may round the one it was
    // given.
    return times_of(scratch);
}

TEST(dry_run, over_the_examples_changes_nothing_and_prints_what_a_run_prints) {
    const std::vector<std::string> named = {"configs/ammo_rifle.ltx", "configs/ammo_pistol.ltx"};
    // Two copies of the same files, as the real run changes its own and would spoil the preview's.
    scratch_t dry, real;
    dry.copy_from(AMMO_EXAMPLES);
    real.copy_from(AMMO_EXAMPLES);
    const files_t before = dry.files();
    const times_t times = age_all(dry);
    std::vector<std::string> args = {"--dry-run"};
    args.insert(args.end(), named.begin(), named.end());

    const tool_run_t preview = run_tool(dry, args);
    const tool_run_t run = run_tool(real, named);

    EXPECT_EQ(preview.status, 0);
    EXPECT_EQ(dry.files(), before);
    EXPECT_EQ(times_of(dry), times);
    // Without a real run that succeeded there is nothing to hold the preview against, so the test
    // stops here.
    ASSERT_EQ(run.status, 0);
    // Guards the comparison below, which would prove little if the examples gave the tool nothing
    // to change.
    EXPECT_NE(run.out.find("Changing"), std::string::npos) << "the examples changed nothing";
    EXPECT_NE(real.files(), before);
    // run.out already holds the bytes as the tool wrote them, so only the literal goes through
    // as_written.
    EXPECT_EQ(preview.out, run.out + as_written(DONE));
    EXPECT_EQ(preview.err, run.err);
}

// These strings must stay above CASES, which joins them when the program starts: within a file
// such constants are built from top to bottom.
const std::string CONFIG = "[setting_multipliers]\nk_hit = 1.5\n";
const std::string A = "[ammo_a]\nk_hit = 1\n";
const std::string B = "[ammo_b]\nk_hit = 2\n";
const std::string A_OUT = "Modifying a\nChanging [ammo_a]->k_hit from 1.0000 to 1.5000\n";
const std::string B_OUT = "Modifying b\nChanging [ammo_b]->k_hit from 2.0000 to 3.0000\n";
const std::string BOTH_CHANGED = "Changed 2 values in 2 sections of 2 files\n";

// A dry run changes no file: every case's `changed` is empty.
const tool_table_t TABLE = {CONFIG};

// In the second entry 1 * 1.5 already equals the stored 1.5000, so a.ltx needs no backup and the
// old one draws no warning. With missing.ltx no "Modifying a" appears, because loading fails
// before the first file is handled. The blank after \x1A is needed: a hex escape takes every hex
// digit that follows, so "\x1Ab" would be read as one number.
const tool_case_t CASES[] = {
    {"an existing backup gives a warning and the dry run goes on",
     {{"a.ltx", A}, {"a.ltx.bak", "earlier"}, {"b.ltx", B}},
     {"--dry-run", "a.ltx", "b.ltx"},
     0,
     "Modifying a\nWARNING: a.ltx.bak exists; a real run stops at this file\n"
     "Changing [ammo_a]->k_hit from 1.0000 to 1.5000\n" +
         B_OUT + BOTH_CHANGED + DONE,
     {}},

    {"an existing backup of a file that would not change gives no warning",
     {{"a.ltx", "[ammo_a]\nk_hit = 1.5000\nold_k_hit = 1\n"}, {"a.ltx.bak", "earlier"}, {"b.ltx", B}},
     {"--dry-run", "a.ltx", "b.ltx"},
     0,
     "Modifying a\n" + B_OUT + "Changed 1 value in 1 section of 1 file\n" + DONE,
     {}},

    {"the option may follow the files, and a wildcard names them",
     {{"a.ltx", A}, {"b.ltx", B}},
     {"?.ltx", "--dry-run"},
     0,
     A_OUT + B_OUT + BOTH_CHANGED + DONE,
     {}},

    {"a file that does not load ends the dry run as it ends a run",
     {{"a.ltx", A}},
     {"--dry-run", "a.ltx", "missing.ltx"},
     1,
     "Error opening file 'missing.ltx'Error loading missing.ltx\n",
     {},
     "No such file or directory\n"},

    {"warnings are printed as a run prints them",
     {{"a.ltx", "[ammo_a]\nk_hit = fast\n[ammo_c]:gone\nk_hit = 1\n"}},
     {"--dry-run", "a.ltx"},
     0,
     "ERROR: 'ammo_c' inherits from unknown section 'gone'\n"
     "Modifying a\nWARNING: k_hit in section [ammo_a] is not a number\n"
     "WARNING: [ammo_c] left unchanged: it has no class line and inherits from a section "
     "that is not loaded\nChanged 0 values in 0 sections of 0 files\n" + DONE,
     {}},

    {"a Ctrl-Z before the end is read like any other byte",
     {{"a.ltx", "[ammo_a]\nk_hit = 1\nnote = a\x1A b\n[ammo_c]\nk_hit = 2\n"}},
     {"--dry-run", "a.ltx"},
     0,
     "Modifying a\nChanging [ammo_a]->k_hit from 1.0000 to 1.5000\n"
     "Changing [ammo_c]->k_hit from 2.0000 to 3.0000\n"
     "Changed 2 values in 2 sections of 1 file\n" + DONE,
     {}},
};

class dry_cases : public testing::TestWithParam<tool_case_t> {};

// Calls the two halves of run_case itself, because the times must be taken between the set-up and
// the run.
TEST_P(dry_cases, print_exactly_and_leave_the_folder_as_it_was) {
    const tool_case_t& c = GetParam();
    scratch_t scratch;
    const files_t expected = set_up_case(scratch, c, TABLE);
    // Comes after set_up_case, whose writes would otherwise give the files fresh times.
    const times_t times = age_all(scratch);

    check_case(scratch, c, TABLE, expected);

    // Catches a file rewritten with the same bytes, which the comparison of contents in check_case
    // cannot see.
    EXPECT_EQ(times_of(scratch), times);
}

INSTANTIATE_TEST_SUITE_P(e2e, dry_cases, testing::ValuesIn(CASES), case_name);

} // namespace
